// Whether the captions have their font. Without the window face or its
// stand-in the toolkit falls back to whatever fontconfig offers, which may
// have no glyph for the captions (every caption an empty box) or other
// widths (captions cut at their controls' edges); and with no font at all
// nothing says so.
#pragma once

#include <QFont>
#include <QString>
#include <optional>

namespace glasslate {

// The Debian package that holds the stand-in face.
inline constexpr const char* kCaptionFontPackage = "fonts-ipafont-gothic";

// Nothing when `face` or its stand-in is installed; else what is missing
// and the package to install, one line of English. GUI thread only, after
// the application object.
std::optional<QString> MissingCaptionFont(const QString& face);

// Whether every character of `text` has a glyph in `font` or in a face the
// toolkit falls back to: a message in a font that cannot draw it is a row
// of empty boxes.
bool CanDraw(const QFont& font, const QString& text);

}  // namespace glasslate
