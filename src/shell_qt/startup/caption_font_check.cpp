/*
 * Looks the captions' family up in the toolkit's font database and, only when it is absent, tests
 * a plain letter for a glyph to choose between two messages: no font at all, or another font drawn
 * in its place.
 */
#include "shell_qt/startup/caption_font_check.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QList>
#include <QStringList>

#include "shell_qt/canvas/font_face.h"

namespace glasslate {

std::optional<QString> MissingCaptionFont(const QString& face) {
  const QString use = InstalledFace(face);
  if (QFontDatabase::hasFamily(use)) return std::nullopt;
  const QString package = QString::fromLatin1(kCaptionFontPackage);
  // The toolkit lists its generic families even with no font behind them:
  // whether a plain letter has a glyph tells.
  if (!CanDraw(QFont(), QStringLiteral("A")))
    return QStringLiteral("No font is installed (fontconfig finds none): every caption shows as empty boxes. "
                          "Install the package %1, which holds the captions' font %2.")
        .arg(package, StandInFace());
  return QStringLiteral("The captions' font %1 is not installed: they are drawn in another font, in which they may "
                        "show as empty boxes or be cut. Install the package %2.")
      .arg(StandInFace(), package);
}

bool CanDraw(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  // The text is walked by code point, not by UTF-16 unit, so a character outside the basic plane
  // is one test. Spaces are skipped, and an empty text gives true.
  for (const char32_t ch : text.toUcs4())
    if (ch != U' ' && !metrics.inFontUcs4(ch)) return false;
  return true;
}

}  // namespace glasslate
