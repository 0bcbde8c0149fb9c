#include "shell_qt/portal_picture_file.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QUrl>

namespace glasslate {

namespace {

// Larger than any desktop; a header claiming more is not a screenshot.
constexpr int kMaxSide = 32768;
constexpr qint64 kMaxPixels = qint64{1} << 28;
// Enough for kMaxPixels at 4 bytes each; Qt's own default is far smaller.
constexpr int kAllocationLimitMb = 1024;
// A uri is quoted in an error text only this far.
constexpr int kQuotedUriLength = 200;

DesktopPicture Failure(const QString& error) { return {QImage(), error}; }

bool IsInside(const QString& folder, const QString& root) {
  if (root.isEmpty()) return false;
  return folder == root || folder.startsWith(root + QLatin1Char('/'));
}

QString CanonicalFolder(const QString& path) { return path.isEmpty() ? QString() : QDir(path).canonicalPath(); }

// The portal writes the picture into a file and leaves it there. Some
// desktops put it in the user's Pictures folder, a new file per request;
// a measuring tool that reads the desktop on every capture would fill that
// folder with files nobody asked for. So the file goes once read, but only
// when it is plainly the one written for this request: a regular file (not
// a link) of this user, last written no earlier than the request was sent
// (to the second, as some file systems keep no finer time), in the
// temporary folder or under the Pictures folder. Anything else, such as an
// older file or one in another place, is left alone.
bool WrittenForThisRequest(const QFileInfo& file, const QDateTime& requestStart) {
  if (file.isSymLink() || !file.isFile() || file.ownerId() != getuid()) return false;
  const QDateTime since = requestStart.addMSecs(-requestStart.time().msec());
  if (file.lastModified() < since) return false;
  const QString folder = file.canonicalPath();
  return IsInside(folder, CanonicalFolder(QDir::tempPath())) ||
         IsInside(folder, CanonicalFolder(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)));
}

DesktopPicture ReadPicture(const QString& path) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  reader.setAllocationLimit(kAllocationLimitMb);
  const QSize size = reader.size();
  if (!size.isValid()) {
    return Failure(QStringLiteral("The screenshot file %1 could not be read as a picture (%2).")
                       .arg(path, reader.errorString()));
  }
  if (size.width() > kMaxSide || size.height() > kMaxSide ||
      qint64{size.width()} * size.height() > kMaxPixels) {
    return Failure(QStringLiteral("The screenshot file %1 claims a picture too large for a desktop (%2 x %3 pixels).")
                       .arg(path)
                       .arg(size.width())
                       .arg(size.height()));
  }
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    return Failure(QStringLiteral("The screenshot file %1 could not be read as a picture (%2).")
                       .arg(path, reader.errorString()));
  }
  image = image.convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return Failure(QStringLiteral("There is not enough memory for the screenshot."));
  return {image, QString()};
}

}  // namespace

DesktopPicture ReadPortalPicture(const QVariant& uri, const QDateTime& requestStart) {
  const QString text = uri.metaType().id() == QMetaType::QString ? uri.toString() : QString();
  if (text.isEmpty()) return Failure(QStringLiteral("The screenshot portal did not say where it put the screenshot."));
  const QUrl url(text, QUrl::StrictMode);
  const bool localHost = url.host().isEmpty() || url.host() == QLatin1String("localhost");
  if (!url.isValid() || !url.isLocalFile() || !localHost) {
    QString quoted = text.left(kQuotedUriLength);
    if (text.size() > kQuotedUriLength) quoted += QStringLiteral("...");
    return Failure(QStringLiteral("The screenshot portal put the screenshot at \"%1\", which is not a local file.")
                       .arg(quoted));
  }
  const QString path = url.toLocalFile();
  const QFileInfo file(path);
  if (!file.exists()) {
    return Failure(QStringLiteral("The screenshot file %1 that the screenshot portal named does not exist.").arg(path));
  }
  DesktopPicture picture = ReadPicture(path);
  if (WrittenForThisRequest(file, requestStart)) QFile::remove(path);
  return picture;
}

}  // namespace glasslate
