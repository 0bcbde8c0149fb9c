// TakePortalScreenshot against the stand-in portal on a private bus: the
// picture it hands back, which file it removes, and what it says for each
// way the portal can fail to give one.
#include "shell_qt/portal/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include <QDBusConnection>
#include <QDBusError>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "pattern_picture.h"
#include "private_bus.h"
#include "stand_in_portal.h"

namespace glasslate::portal_test {
namespace {

// Long enough for a loaded machine; the cases that wait it out use less.
constexpr int kPatientMs = 20000;
// For the case that has to wait the whole time out, so it adds directly to the length of the test
// run.
constexpr int kImpatientMs = 300;

// The stand-in's arguments for a mode that answers with a picture.
QStringList PictureMode(const char* mode, int width, int height, const char* format = "rgb32") {
  // Option and value pairs: ("picture-first", 5, 4) becomes --mode picture-first --width 5
  // --height 4 --format rgb32. StartPortal appends the folder.
  return {QStringLiteral("--mode"),   QString::fromLatin1(mode),     QStringLiteral("--width"),
          QString::number(width),     QStringLiteral("--height"),    QString::number(height),
          QStringLiteral("--format"), QString::fromLatin1(format)};
}

// An environment variable set for one scope, then put back.
class ScopedEnvironment {
 public:
  // The initialisers run before the body, so the old value is read before it is overwritten. The
  // name is kept as a pointer and must outlive the object, as the string literals used here do.
  ScopedEnvironment(const char* name, const QString& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, value.toLocal8Bit());
  }
  ~ScopedEnvironment() {
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  // qgetenv returns empty bytes for an unset variable and for an empty one, so this tells the
  // destructor whether to restore or unset.
  bool had_;
  QByteArray old_;
};

class PortalScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.Error().isEmpty()) << "cannot start a private D-Bus bus: " << bus_.Error().toStdString();
    ASSERT_TRUE(files_.isValid());
    // The test's folder is the temporary folder, where the wlroots portal
    // leaves its file.
    temporary_ = std::make_unique<ScopedEnvironment>("TMPDIR", files_.path());
    static int count = 0;
    connectionName_ = QStringLiteral("portal-test-%1").arg(++count);
  }

  void TearDown() override {
    QDBusConnection::disconnectFromBus(connectionName_);
    temporary_.reset();
  }

  // Starts the stand-in portal, which writes its file `name` into `folder`
  // (the test's temporary folder when empty). Call under
  // ASSERT_NO_FATAL_FAILURE.
  void StartPortal(const QStringList& arguments, QString folder = QString(),
                   const QString& name = QStringLiteral("out.png")) {
    if (folder.isEmpty()) folder = files_.path();
    const QStringList withFile =
        arguments + QStringList{QStringLiteral("--folder"), folder, QStringLiteral("--name"), name};
    portal_ = std::make_unique<StandInPortal>(bus_.Address(), withFile);
    ASSERT_TRUE(portal_->Error().isEmpty()) << portal_->Error().toStdString();
  }

  DesktopPicture Take(int timeoutMs) {
    QDBusConnection connection = QDBusConnection::connectToBus(bus_.Address(), connectionName_);
    // EXPECT rather than ASSERT, because GoogleTest's fatal macros cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(connection.isConnected()) << connection.lastError().message().toStdString();
    return TakePortalScreenshot(connection, timeoutMs);
  }

  // Takes the screenshot on a thread of its own and waits for it at most
  // kPatientMs, so that a reader stuck on a file fails the test instead of
  // hanging it; `unstick` then lets the thread end. Empty when it was stuck.
  std::optional<DesktopPicture> TakeWithin(const std::function<void()>& unstick) {
    DesktopPicture picture;
    const QString address = bus_.Address();
    const QString name = connectionName_;
    std::unique_ptr<QThread> thread(QThread::create([&picture, address, name] {
      QDBusConnection connection = QDBusConnection::connectToBus(address, name);
      picture = connection.isConnected() ? TakePortalScreenshot(connection, kPatientMs)
                                         : DesktopPicture{QImage(), connection.lastError().message()};
    }));
    thread->start();
    if (thread->wait(QDeadlineTimer(kPatientMs))) return picture;
    unstick();
    // Still stuck: left running rather than destroyed while it runs.
    if (!thread->wait(QDeadlineTimer(kPatientMs))) thread.release();
    return std::nullopt;
  }

  QStringList FilesLeft() const { return QDir(files_.path()).entryList(QDir::Files); }

  PrivateBus bus_;
  // With a space, so that the file's uri needs percent-decoding.
  QTemporaryDir files_{QDir::tempPath() + QStringLiteral("/portal test-XXXXXX")};
  std::unique_ptr<ScopedEnvironment> temporary_;
  QString connectionName_;
  std::unique_ptr<StandInPortal> portal_;
};

struct PictureCase {
  const char* name;
  int width;
  int height;
  const char* format;
};

// GoogleTest finds this by the parameter's type when it prints a case; without it, the struct
// would be shown as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class PortalPictureTest : public PortalScreenshotTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PortalPictureTest, PictureHasThePngsPixelsAndItsFileIsRemoved) {
  const PictureCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartPortal(PictureMode("picture", c.width, c.height, c.format)));
  const DesktopPicture picture = Take(kPatientMs);
  ASSERT_TRUE(picture.error.isEmpty()) << picture.error.toStdString() << "\n" << portal_->Complaints().toStdString();
  EXPECT_EQ(picture.image.format(), QImage::Format_RGB32);
  // The pattern goes through the case's format first, since grey and palette pictures lose some of
  // its colours. Comparing with the untouched pattern would fail for those.
  const QImage png = PatternPicture(c.width, c.height, FormatNamed(QString::fromLatin1(c.format)));
  const QImage expected = png.convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(picture.image.size(), expected.size());
  EXPECT_TRUE(picture.image == expected) << "the pixels differ from the PNG's";
  // The wlroots portal's file, written for this request in the temporary
  // folder: not left behind.
  EXPECT_TRUE(FilesLeft().isEmpty()) << FilesLeft().join(QLatin1Char(' ')).toStdString();
}

// At one byte a pixel QImage pads rows to a multiple of four: 33 pixels take 36 bytes and 50 take
// 52, so these widths bring in padded rows as well.
INSTANTIATE_TEST_SUITE_P(Pictures, PortalPictureTest,
                         ::testing::Values(PictureCase{"OnePixel", 1, 1, "rgb32"},
                                           PictureCase{"OddSizeRgb", 37, 23, "rgb32"},
                                           PictureCase{"WithAlpha", 64, 48, "argb32"},
                                           PictureCase{"Grey", 50, 31, "gray8"},
                                           PictureCase{"Palette", 33, 17, "indexed8"},
                                           PictureCase{"SixteenBitChannels", 29, 41, "rgba64"},
                                           PictureCase{"DesktopSized", 1920, 1080, "rgb32"}),
                         [](const auto& test) { return std::string(test.param.name); });

// A signal sent this early is lost to a caller that begins to listen only after the call has
// returned, so the listener has to be in place before the call.
TEST_F(PortalScreenshotTest, AnswerSentBeforeTheCallReturnsIsHeard) {
  ASSERT_NO_FATAL_FAILURE(StartPortal(PictureMode("picture-first", 5, 4)));
  const DesktopPicture picture = Take(kPatientMs);
  ASSERT_TRUE(picture.error.isEmpty()) << picture.error.toStdString();
  EXPECT_TRUE(picture.image == PatternPicture(5, 4, QImage::Format_RGB32));
}

// A caller can work out the request's path from its token in advance. Listening on that path alone
// would miss this answer and run into the timeout.
TEST_F(PortalScreenshotTest, AnswerOnAnotherPathThanTheTokensIsHeard) {
  ASSERT_NO_FATAL_FAILURE(StartPortal(PictureMode("own-path", 6, 5)));
  const DesktopPicture picture = Take(kPatientMs);
  ASSERT_TRUE(picture.error.isEmpty()) << picture.error.toStdString() << "\n" << portal_->Complaints().toStdString();
  EXPECT_TRUE(picture.image == PatternPicture(6, 5, QImage::Format_RGB32));
}

TEST_F(PortalScreenshotTest, FileFromBeforeTheRequestIsReadButKept) {
  ASSERT_NO_FATAL_FAILURE(StartPortal(PictureMode("old-picture", 8, 6)));
  const DesktopPicture picture = Take(kPatientMs);
  ASSERT_TRUE(picture.error.isEmpty()) << picture.error.toStdString();
  EXPECT_TRUE(picture.image == PatternPicture(8, 6, QImage::Format_RGB32));
  // The one file left is the old picture: a file that was there before the request is not the
  // request's to delete.
  EXPECT_EQ(FilesLeft().size(), 1);
}

// What a portal's answer names: the stand-in's own picture, or a file of
// the user's that the test puts there.
enum class Made { kPortalPicture, kText, kPicture, kFifo, kLink, kHugeFile };

struct AnswerFileCase {
  const char* name;
  Made made;
  // Under a scratch folder that stands for the user's: tmp/ is the
  // temporary folder, home/ the home folder.
  const char* file;
  // For a link: the user's picture it points to, which must be kept.
  const char* target;
  // Pictures set to "$HOME/" in user-dirs.dirs, as xdg-user-dirs writes a
  // disabled folder; else the default, home/Pictures.
  bool picturesIsHome;
  // Words of the error, or null when the picture is read.
  const char* error;
  bool removed;
};

void PrintTo(const AnswerFileCase& c, std::ostream* out) { *out << c.file; }

class PortalAnswerFileTest : public PortalScreenshotTest, public ::testing::WithParamInterface<AnswerFileCase> {
 protected:
  // Puts the user's file `path` there. Call under ASSERT_NO_FATAL_FAILURE.
  static void Make(Made made, const QString& path, const QString& target) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    switch (made) {
      case Made::kPortalPicture:
        return;
      case Made::kText: {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("the user's own words\n") > 0);
        return;
      }
      case Made::kPicture:
        ASSERT_TRUE(PatternPicture(4, 3, QImage::Format_RGB32).save(path, "PNG"));
        return;
      case Made::kFifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << std::strerror(errno);
        return;
      case Made::kLink:
        ASSERT_NO_FATAL_FAILURE(Make(Made::kPicture, target, QString()));
        ASSERT_TRUE(QFile::link(target, path));
        return;
      case Made::kHugeFile: {
        // Sparse: larger than any screenshot without taking the space.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize((qint64{1} << 30) + 1));
        return;
      }
    }
  }

  // Whether `path` is still there (a link as a link).
  static bool Exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
  }

  // Lets a reader that waits on the pipe `path` for a writer go on: it
  // then reads an empty pipe.
  static void Unstick(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }
};

TEST_P(PortalAnswerFileTest, FileIsRemovedOnlyWhenReadAsThePortalsPictureDirectlyInItsFolder) {
  const AnswerFileCase& c = GetParam();
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const ScopedEnvironment temporary("TMPDIR", scratch.filePath(QStringLiteral("tmp")));
  const ScopedEnvironment home("HOME", scratch.filePath(QStringLiteral("home")));
  const ScopedEnvironment config("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")));
  ASSERT_TRUE(QDir().mkpath(scratch.filePath(QStringLiteral("tmp"))));
  ASSERT_TRUE(QDir().mkpath(scratch.filePath(QStringLiteral("home/Pictures"))));
  if (c.picturesIsHome) {
    ASSERT_TRUE(QDir().mkpath(scratch.filePath(QStringLiteral("config"))));
    QFile dirs(scratch.filePath(QStringLiteral("config/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly) && dirs.write("XDG_PICTURES_DIR=\"$HOME/\"\n") > 0);
  }
  const QString path = scratch.filePath(QString::fromLatin1(c.file));
  const QString target = c.target ? scratch.filePath(QString::fromLatin1(c.target)) : QString();
  ASSERT_NO_FATAL_FAILURE(Make(c.made, path, target));

  const char* mode = c.made == Made::kPortalPicture ? "picture" : "touched-file";
  ASSERT_NO_FATAL_FAILURE(StartPortal(PictureMode(mode, 4, 3), QFileInfo(path).path(), QFileInfo(path).fileName()));
  const std::optional<DesktopPicture> picture = TakeWithin([&] { Unstick(path); });
  ASSERT_TRUE(picture.has_value()) << "the screenshot request did not end within " << kPatientMs
                                   << " ms: the reader waited on the file";
  if (c.error) {
    EXPECT_TRUE(picture->image.isNull());
    EXPECT_TRUE(picture->error.contains(QString::fromLatin1(c.error))) << picture->error.toStdString();
  } else {
    EXPECT_TRUE(picture->error.isEmpty()) << picture->error.toStdString();
    EXPECT_TRUE(picture->image == PatternPicture(4, 3, QImage::Format_RGB32));
  }
  EXPECT_EQ(Exists(path), !c.removed) << (c.removed ? "the portal's file was left behind" : "the file was removed");
  if (!target.isEmpty()) {
    EXPECT_TRUE(Exists(target)) << "the link's target was removed";
  }
}

constexpr const char* kRead = nullptr;
constexpr const char* kNoLink = nullptr;

INSTANTIATE_TEST_SUITE_P(
    AnswerFiles, PortalAnswerFileTest,
    ::testing::Values(
        // The portals' own pictures, directly where each leaves them.
        AnswerFileCase{"WlrootsInTemporary", Made::kPortalPicture, "tmp/out.png", kNoLink, false, kRead, true},
        AnswerFileCase{"GnomeInPictures", Made::kPortalPicture, "home/Pictures/Screenshot.png", kNoLink, false, kRead,
                       true},
        AnswerFileCase{"GnomeNumberedInPictures", Made::kPortalPicture, "home/Pictures/Screenshot-12.png", kNoLink,
                       false, kRead, true},
        AnswerFileCase{"KdeInPictures", Made::kPortalPicture, "home/Pictures/Screenshot_20270104_172653.png", kNoLink,
                       false, kRead, true},
        // A picture elsewhere, or under another name: read and kept.
        AnswerFileCase{"UnderTemporary", Made::kPortalPicture, "tmp/portal/out.png", kNoLink, false, kRead, false},
        AnswerFileCase{"UnderPictures", Made::kPortalPicture, "home/Pictures/Screenshots/Screenshot.png", kNoLink,
                       false, kRead, false},
        AnswerFileCase{"Home", Made::kPortalPicture, "home/Screenshot.png", kNoLink, false, kRead, false},
        AnswerFileCase{"HomeAsPictures", Made::kPortalPicture, "home/Screenshot.png", kNoLink, true, kRead, false},
        AnswerFileCase{"UnderHomeAsPictures", Made::kPortalPicture, "home/Photos/Screenshot.png", kNoLink, true, kRead,
                       false},
        AnswerFileCase{"Elsewhere", Made::kPortalPicture, "elsewhere/Screenshot.png", kNoLink, false, kRead, false},
        AnswerFileCase{"NextToPictures", Made::kPortalPicture, "home/Pictures-old/Screenshot.png", kNoLink, false,
                       kRead, false},
        AnswerFileCase{"OtherNameInPictures", Made::kPortalPicture, "home/Pictures/holiday.png", kNoLink, false, kRead,
                       false},
        AnswerFileCase{"TemporaryNameInPictures", Made::kPortalPicture, "home/Pictures/out.png", kNoLink, false, kRead,
                       false},
        AnswerFileCase{"PicturesNameInTemporary", Made::kPortalPicture, "tmp/Screenshot.png", kNoLink, false, kRead,
                       false},
        // The user's files that are no picture: an error, and kept.
        AnswerFileCase{"TextInTemporary", Made::kText, "tmp/notes.txt", kNoLink, false,
                       "could not be read as a picture", false},
        AnswerFileCase{"TextUnderThePortalsName", Made::kText, "tmp/out.png", kNoLink, false,
                       "could not be read as a picture", false},
        AnswerFileCase{"TextInPictures", Made::kText, "home/Pictures/Screenshot.png", kNoLink, false,
                       "could not be read as a picture", false},
        AnswerFileCase{"TextUnderPictures", Made::kText, "home/Pictures/Letters/letter.txt", kNoLink, false,
                       "could not be read as a picture", false},
        AnswerFileCase{"HugeFile", Made::kHugeFile, "tmp/out.png", kNoLink, false, "larger than 1 GiB", false},
        // Never opened: a pipe would wait for a writer for ever.
        AnswerFileCase{"Fifo", Made::kFifo, "tmp/out.png", kNoLink, false, "not a regular file", false},
        // Not followed, so that removing it cannot hit what it points to.
        AnswerFileCase{"LinkToAUsersPicture", Made::kLink, "tmp/out.png", "home/Documents/plan.png", false,
                       "symbolic link", false},
        AnswerFileCase{"LinkToAPictureUnderThePortalsName", Made::kLink, "tmp/out.png", "home/Pictures/Screenshot.png",
                       false, "symbolic link", false},
        AnswerFileCase{"LinkInPictures", Made::kLink, "home/Pictures/Screenshot.png", "home/Documents/plan.png", false,
                       "symbolic link", false}),
    [](const auto& test) { return std::string(test.param.name); });

struct NoPictureCase {
  const char* mode;
  // Words the error text must hold to say what happened.
  const char* words;
};

void PrintTo(const NoPictureCase& c, std::ostream* out) { *out << c.mode; }

class PortalNoPictureTest : public PortalScreenshotTest, public ::testing::WithParamInterface<NoPictureCase> {};

TEST_P(PortalNoPictureTest, NoPictureAndTheErrorSaysWhy) {
  const NoPictureCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartPortal({QStringLiteral("--mode"), QString::fromLatin1(c.mode)}));
  const DesktopPicture picture = Take(kPatientMs);
  EXPECT_TRUE(picture.image.isNull());
  EXPECT_TRUE(picture.error.contains(QString::fromLatin1(c.words), Qt::CaseInsensitive))
      << "error: \"" << picture.error.toStdString() << "\"";
}

// The cases follow the request's stages: an answer code other than success, results without a
// usable address, an address that is no local file, a file that is missing or unreadable or too
// large, and a portal lacking the expected interface. An unknown code appears in the text, here 7.
INSTANTIATE_TEST_SUITE_P(
    Answers, PortalNoPictureTest,
    ::testing::Values(NoPictureCase{"refuse", "permission was refused"},
                      NoPictureCase{"fail", "failed to take the screenshot"},
                      NoPictureCase{"odd-code", "unexpected answer (7)"},
                      NoPictureCase{"empty-results", "did not say where"},
                      NoPictureCase{"no-uri", "did not say where"},
                      NoPictureCase{"empty-uri", "did not say where"},
                      NoPictureCase{"uri-not-text", "did not say where"},
                      NoPictureCase{"remote-uri", "not a local file"},
                      NoPictureCase{"garbled-uri", "not a local file"},
                      NoPictureCase{"missing-file", "does not exist"},
                      NoPictureCase{"not-png", "could not be read as a picture"},
                      NoPictureCase{"huge-png", "too large"},
                      NoPictureCase{"odd-signal", "does not understand"},
                      NoPictureCase{"no-interface", "does not offer screenshots"}),
    [](const auto& test) {
      // GoogleTest allows only letters, digits and underscores in these names, so "remote-uri"
      // becomes "remote_uri".
      std::string name = test.param.mode;
      for (char& ch : name) {
        if (ch == '-') ch = '_';
      }
      return name;
    });

// StartPortal is not called, so the bus has no portal service and portal_ is null; the failure
// message can use only the picture's own error.
TEST_F(PortalScreenshotTest, NoPortalOnTheBus) {
  const DesktopPicture picture = Take(kPatientMs);
  EXPECT_TRUE(picture.image.isNull());
  EXPECT_TRUE(picture.error.contains(QStringLiteral("No screenshot portal is running"))) << picture.error.toStdString();
}

TEST_F(PortalScreenshotTest, PortalThatNeverAnswersTimesOutAndTheRequestIsClosed) {
  ASSERT_NO_FATAL_FAILURE(StartPortal({QStringLiteral("--mode"), QStringLiteral("silent")}));
  const DesktopPicture picture = Take(kImpatientMs);
  EXPECT_TRUE(picture.image.isNull());
  EXPECT_TRUE(picture.error.contains(QStringLiteral("did not answer"))) << picture.error.toStdString();
  EXPECT_TRUE(portal_->WaitForLine(QStringLiteral("closed /org/freedesktop/portal/desktop/request/"), kPatientMs))
      << "the stand-in saw no Close on the request";
}

}  // namespace
}  // namespace glasslate::portal_test
