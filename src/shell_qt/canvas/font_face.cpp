#include "shell_qt/canvas/font_face.h"

#include <QFontDatabase>
#include <QHash>

namespace glasslate {

namespace {
// The window face is missing on Linux desktops; IPAPGothic (Debian's
// fonts-ipafont-gothic) has the same metrics.
const char* const kStandInFace = "IPAPGothic";
}  // namespace

QString StandInFace() { return QString::fromLatin1(kStandInFace); }

QString InstalledFace(const QString& face) {
  static QHash<QString, QString> resolved;
  const auto known = resolved.constFind(face);
  if (known != resolved.constEnd()) return *known;
  const QString standIn = StandInFace();
  const QString use = !QFontDatabase::hasFamily(face) && QFontDatabase::hasFamily(standIn) ? standIn : face;
  resolved.insert(face, use);
  return use;
}

}  // namespace glasslate
