#include "shell_qt/portal/leftover.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace glasslate {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool IsFolder(const struct stat& folder, const QString& path) {
  if (path.isEmpty()) return false;
  struct stat there {};
  // Followed: a Pictures folder that is a link to another disk is still
  // the Pictures folder.
  return ::stat(QFile::encodeName(path).constData(), &there) == 0 && S_ISDIR(there.st_mode) &&
         SameFile(folder, there);
}

}  // namespace

PortalFolder PortalFolderOf(const struct stat& folder) {
  // xdg-user-dirs writes a disabled folder as "$HOME/": then the portals
  // write into the home folder, where a file of that name may well be the
  // user's own.
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (IsFolder(folder, pictures) && !IsFolder(folder, QDir::homePath())) return PortalFolder::kPictures;
  // xdg-desktop-portal-wlr writes to /tmp whatever our TMPDIR says.
  if (IsFolder(folder, QDir::tempPath()) || IsFolder(folder, QStringLiteral("/tmp"))) return PortalFolder::kTemporary;
  return PortalFolder::kNone;
}

bool IsPortalFileName(PortalFolder folder, const QString& name) {
  // The GNOME and GTK portals have GNOME Shell save "Screenshot", which it
  // makes "Screenshot.png", or "Screenshot-1.png" and on when that exists;
  // the KDE portal saves "Screenshot_yyyyMMdd_hhmmss.png".
  // Anchored at the very end: "$" alone would let a final newline through.
  static const QRegularExpression pictures(QRegularExpression::anchoredPattern(
      QStringLiteral("(Screenshot(-[1-9][0-9]*)?|Screenshot_[0-9]{8}_[0-9]{6})\\.png")));
  // The wlroots portal has grim write one fixed file.
  static const QRegularExpression temporary(QRegularExpression::anchoredPattern(QStringLiteral("out\\.png")));
  switch (folder) {
    case PortalFolder::kPictures:
      return pictures.match(name).hasMatch();
    case PortalFolder::kTemporary:
      return temporary.match(name).hasMatch();
    case PortalFolder::kNone:
      break;
  }
  return false;
}

bool IsPortalLeftover(const struct stat& folder, const QString& name, const struct stat& file,
                      const QDateTime& requestStart) {
  if (!S_ISREG(file.st_mode) || file.st_uid != ::getuid()) return false;
  // To the second: some file systems keep no finer time.
  if (file.st_mtim.tv_sec < requestStart.toSecsSinceEpoch()) return false;
  return IsPortalFileName(PortalFolderOf(folder), name);
}

}  // namespace glasslate
