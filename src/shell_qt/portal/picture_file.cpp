#include "shell_qt/portal/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include "shell_qt/portal/leftover.h"

namespace glasslate {

namespace {

// Larger than any desktop; a header claiming more is not a screenshot.
constexpr int kMaxSide = 32768;
constexpr qint64 kMaxPixels = qint64{1} << 28;
// Enough for kMaxPixels at 4 bytes each; Qt's own default is far smaller.
constexpr int kAllocationLimitMb = 1024;
// A screenshot of the largest desktop, even stored uncompressed, is smaller.
constexpr qint64 kMaxFileBytes = qint64{1} << 30;
// A uri is quoted in an error text only this far.
constexpr int kQuotedUriLength = 200;

DesktopPicture Failure(const QString& error) { return {QImage(), error}; }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString NotThere(const QString& path) {
  return QStringLiteral("The screenshot file %1 that the screenshot portal named does not exist.").arg(path);
}

QString CannotOpen(const QString& path, int error) {
  if (error == ENOENT || error == ENOTDIR) return NotThere(path);
  if (error == ELOOP) {
    return QStringLiteral(
               "The screenshot file %1 that the screenshot portal named is a symbolic link; a portal writes the "
               "picture itself, so it is not read.")
        .arg(path);
  }
  return QStringLiteral("The screenshot file %1 could not be opened (%2).").arg(path, Reason(error));
}

QString NotRegular(const QString& path) {
  return QStringLiteral("The screenshot file %1 that the screenshot portal named is not a regular file.").arg(path);
}

DesktopPicture ReadPicture(QIODevice* device, const QString& path) {
  QImageReader reader(device);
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

// Removes `name` from `folder` only while it still is the file that was
// read: never a link or another file put in its place meanwhile.
void RemoveIfStill(int folder, const char* name, const struct stat& read) {
  struct stat now {};
  if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(now.st_mode)) return;
  if (now.st_dev != read.st_dev || now.st_ino != read.st_ino) return;
  ::unlinkat(folder, name, 0);
}

// The picture at the local `path`, opened only if it is a regular file and
// without waiting, so that a pipe or a device there can neither hang the
// program nor be acted on. Portals leave the file behind, some a new one in
// Pictures at every request, which a capture at every mode change would
// fill; so it goes once read as the picture, but only when it is plainly
// the portal's leftover. A picture saved anywhere else is read and kept.
DesktopPicture ReadLocalPicture(const QString& path, const QDateTime& requestStart) {
  const QFileInfo lexical(path);
  const QString name = lexical.fileName();
  if (name.isEmpty()) return Failure(NotRegular(path));
  const QByteArray nameBytes = QFile::encodeName(name);
  FileDescriptor folder(::open(QFile::encodeName(lexical.path()).constData(),
                               O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (folder.Get() < 0) return Failure(CannotOpen(path, errno));
  // Looked at before it is opened: opening a device can act on it.
  struct stat seen {};
  if (::fstatat(folder.Get(), nameBytes.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
    return Failure(CannotOpen(path, errno));
  }
  if (S_ISLNK(seen.st_mode)) return Failure(CannotOpen(path, ELOOP));
  if (!S_ISREG(seen.st_mode)) return Failure(NotRegular(path));
  FileDescriptor file(::openat(folder.Get(), nameBytes.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (file.Get() < 0) return Failure(CannotOpen(path, errno));
  // Again on what was opened, which may have been put there since.
  struct stat opened {};
  if (::fstat(file.Get(), &opened) != 0) return Failure(CannotOpen(path, errno));
  if (!S_ISREG(opened.st_mode)) return Failure(NotRegular(path));
  if (opened.st_size > kMaxFileBytes) {
    return Failure(QStringLiteral("The screenshot file %1 is larger than 1 GiB, far more than a screenshot of a "
                                  "desktop takes.")
                       .arg(path));
  }
  QFile device;
  if (!device.open(file.Get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    return Failure(QStringLiteral("The screenshot file %1 could not be opened (%2).").arg(path, device.errorString()));
  }
  DesktopPicture picture = ReadPicture(&device, path);
  device.close();
  struct stat folderStat {};
  if (picture.error.isEmpty() && ::fstat(folder.Get(), &folderStat) == 0 &&
      IsPortalLeftover(folderStat, name, opened, requestStart)) {
    RemoveIfStill(folder.Get(), nameBytes.constData(), opened);
  }
  return picture;
}

}  // namespace

DesktopPicture ReadPortalPicture(const QVariant& uri, const QDateTime& requestStart) {
  const QString text = uri.metaType().id() == QMetaType::QString ? uri.toString() : QString();
  if (text.isEmpty()) return Failure(QStringLiteral("The screenshot portal did not say where it put the screenshot."));
  const QUrl url(text, QUrl::StrictMode);
  const bool localHost = url.host().isEmpty() || url.host() == QLatin1String("localhost");
  const QString path = url.isValid() && url.isLocalFile() && localHost ? url.toLocalFile() : QString();
  if (!QDir::isAbsolutePath(path)) {
    QString quoted = text.left(kQuotedUriLength);
    if (text.size() > kQuotedUriLength) quoted += QStringLiteral("...");
    return Failure(QStringLiteral("The screenshot portal put the screenshot at \"%1\", which is not a local file.")
                       .arg(quoted));
  }
  return ReadLocalPicture(path, requestStart);
}

}  // namespace glasslate
