// TakePortalScreenshot against the stand-in portal on a private bus: the
// picture it hands back, and what it says for each way the portal can
// fail to give one.
#include "shell_qt/portal_screenshot.h"

#include <memory>
#include <ostream>

#include <QDBusConnection>
#include <QDBusError>
#include <QDir>
#include <QTemporaryDir>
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

class PortalScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.Error().isEmpty()) << "cannot start a private D-Bus bus: " << bus_.Error().toStdString();
    ASSERT_TRUE(files_.isValid());
    // Qt looks connections up by name, and connecting under a name in use hands back the existing
    // connection. Counting up (portal-test-1, portal-test-2) keeps a test from reaching another
    // test's bus.
    static int count = 0;
    connectionName_ = QStringLiteral("portal-test-%1").arg(++count);
  }

  // Qt keeps a named connection open until it is told to drop it, even when no QDBusConnection
  // object for it is left.
  void TearDown() override { QDBusConnection::disconnectFromBus(connectionName_); }

  // Starts the stand-in portal, which writes its files into `folder` (the
  // test's temporary folder when empty). Call under ASSERT_NO_FATAL_FAILURE.
  void StartPortal(const QStringList& arguments, QString folder = QString()) {
    if (folder.isEmpty()) folder = files_.path();
    const QStringList withFolder = arguments + QStringList{QStringLiteral("--folder"), folder};
    portal_ = std::make_unique<StandInPortal>(bus_.Address(), withFolder);
    ASSERT_TRUE(portal_->Error().isEmpty()) << portal_->Error().toStdString();
  }

  DesktopPicture Take(int timeoutMs) {
    QDBusConnection connection = QDBusConnection::connectToBus(bus_.Address(), connectionName_);
    // EXPECT rather than ASSERT, because GoogleTest's fatal macros cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(connection.isConnected()) << connection.lastError().message().toStdString();
    return TakePortalScreenshot(connection, timeoutMs);
  }

  QStringList FilesLeft() const { return QDir(files_.path()).entryList(QDir::Files); }

  PrivateBus bus_;
  QTemporaryDir files_;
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
  // Written for this request in the temporary folder: not left behind.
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

struct FolderCase {
  const char* name;
  // Where the portal writes, under a scratch folder that stands for the
  // user's: tmp/ is the temporary folder, home/ the home folder.
  const char* folder;
  bool removed;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.folder; }

class PortalFileFolderTest : public PortalScreenshotTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(PortalFileFolderTest, FreshFileIsRemovedOnlyFromTheTemporaryOrPicturesFolder) {
  const FolderCase& c = GetParam();
  // Made while TMPDIR still has its old value, thus inside the usual temporary folder. The
  // Elsewhere case therefore depends on TMPDIR being changed next: otherwise its folder would
  // itself count as temporary.
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const ScopedEnvironment temporary("TMPDIR", scratch.filePath(QStringLiteral("tmp")));
  const ScopedEnvironment home("HOME", scratch.filePath(QStringLiteral("home")));
  // No user-dirs.dirs there: the Pictures folder is home/Pictures.
  const ScopedEnvironment config("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")));
  const QString folder = scratch.filePath(QString::fromLatin1(c.folder));
  ASSERT_TRUE(QDir().mkpath(scratch.filePath(QStringLiteral("tmp"))));
  // The temporary and the Pictures folder exist in every case, so a file is kept because of where
  // it lies and not because a folder is missing.
  ASSERT_TRUE(QDir().mkpath(scratch.filePath(QStringLiteral("home/Pictures"))));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_NO_FATAL_FAILURE(StartPortal(PictureMode("picture", 4, 3), folder));
  const DesktopPicture picture = Take(kPatientMs);
  ASSERT_TRUE(picture.error.isEmpty()) << picture.error.toStdString();
  EXPECT_TRUE(picture.image == PatternPicture(4, 3, QImage::Format_RGB32));
  // Only files count: in the Home case the folder also holds the Pictures folder, which must not
  // look like a picture left behind.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).isEmpty(), c.removed);
}

// "home/Pictures-old" begins with the same characters as "home/Pictures", so comparing only the
// beginnings of the paths would remove its file too. The match has to end at a folder boundary.
// Home shows that the parent of Pictures does not qualify either.
INSTANTIATE_TEST_SUITE_P(Folders, PortalFileFolderTest,
                         ::testing::Values(FolderCase{"Temporary", "tmp", true},
                                           FolderCase{"UnderTemporary", "tmp/portal", true},
                                           FolderCase{"Pictures", "home/Pictures", true},
                                           FolderCase{"UnderPictures", "home/Pictures/Screenshots", true},
                                           FolderCase{"Home", "home", false},
                                           FolderCase{"Elsewhere", "elsewhere", false},
                                           FolderCase{"NextToPictures", "home/Pictures-old", false}),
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
