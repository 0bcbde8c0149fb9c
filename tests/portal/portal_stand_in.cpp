// A stand-in for the desktop portal, for the tests: owns
// org.freedesktop.portal.Desktop on the bus it is given and answers
// Screenshot requests the way its --mode says (see Answer below). Prints
// "ready" once it owns the name, and "closed PATH" when a request is closed.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include "pattern_picture.h"

namespace glasslate::portal_test {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
// The longest that own-path mode waits for the client to listen before it answers anyway.
constexpr int kSubscribeWaitMs = 10000;

// Flushes after each line: stdout into a pipe is block-buffered, so without the flush "ready"
// would sit in the buffer while the event loop runs and the reader would time out.
void Say(const QString& line) {
  std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
  std::fflush(stdout);
}

struct Options {
  QString mode;
  int width = 0;
  int height = 0;
  QString format;
  QString folder;
  QString name;
};

class PortalRequest : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

 public:
  PortalRequest(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {}

 public slots:
  void Close() {
    Say(QStringLiteral("closed ") + path_);
    // Deleted later, not here, because this slot is being run on the object by the D-Bus call.
    // Destroying a QObject also takes its path off the bus.
    deleteLater();
  }

 private:
  QString path_;
};

// A PNG claiming a picture far larger than any desktop, with valid
// checksums, so that only a size check stops a reader from trying it.
QByteArray HugePngHeader() {
  auto crc32 = [](const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (char byte : bytes) {
      crc ^= static_cast<quint8>(byte);
      // One step of the reflected CRC-32 that PNG uses. 0u - (crc & 1u) is all ones when the low
      // bit is set and 0 when it is not, so the polynomial is mixed in without a branch.
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
  };
  auto be32 = [](quint32 value) {
    QByteArray bytes(4, '\0');
    // Most significant byte first, as PNG wants its numbers: 60000 is 0xEA60 and becomes 00 00 EA
    // 60.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xffu);
    return bytes;
  };
  // Length, type, data, checksum. The length counts the data alone, while the checksum covers type
  // and data: for IHDR the length is 4 + 4 + 5 = 13, and the checksum runs over 17 bytes.
  auto chunk = [&](const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type) + data;
    return be32(static_cast<quint32>(data.size())) + body + be32(crc32(body));
  };
  // 60000 x 60000 is 3.6 thousand million pixels. The explicit length 5 is needed because the
  // literal holds zero bytes, at which a plain QByteArray(const char*) would stop.
  const QByteArray header = be32(60000) + be32(60000) + QByteArray("\x08\x02\x00\x00\x00", 5);
  const QByteArray emptyStream("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", emptyStream) +
         chunk("IEND", QByteArray());
}

class ScreenshotPortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

 public:
  // The connection is a handle: this copy and the one in Run refer to the same bus connection.
  ScreenshotPortal(QDBusConnection bus, Options options) : bus_(bus), options_(std::move(options)) {}

 public slots:
  // Returns the request's path at once; the outcome travels separately, as a Response signal on
  // that path sent by Answer. The mode decides whether that signal goes out before the reply,
  // after it, once the client has subscribed, or not at all.
  QDBusObjectPath Screenshot(const QString& parentWindow, const QVariantMap& options) {
    const QString token = options.value(QStringLiteral("handle_token")).toString();
    // Builds the path a client can work out before it calls: sender ":1.42" loses its colon, the
    // dot becomes an underscore, and with token "t1" the path ends in "request/1_42/t1".
    QString sender = message().service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const bool ownPath = options_.mode == QLatin1String("own-path");
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/') +
                         (ownPath ? QStringLiteral("stand_in_own_path") : token);
    // Registered before any answer is arranged, so that the client's Close has an object to reach
    // for as long as the request is open.
    bus_.registerObject(path, new PortalRequest(path, this), QDBusConnection::ExportAllSlots);
    // A request not made the way this program means to make it fails, so
    // that the tests see it.
    const QVariant interactive = options.value(QStringLiteral("interactive"));
    // Interactive has to be there and be a boolean false. A missing option gives an invalid
    // QVariant, whose type is not Bool, so leaving it out counts as a wrong request too.
    const bool asked = parentWindow.isEmpty() && !token.isEmpty() &&
                       interactive.metaType().id() == QMetaType::Bool && !interactive.toBool();
    if (!asked) std::fputs("stand-in portal: unexpected request options\n", stderr);
    if (options_.mode == QLatin1String("picture-first")) {
      // Before the reply: only a client that listened before calling hears it.
      Answer(path, token, asked);
    } else if (ownPath) {
      // The sender is handed on as a value because message() is valid only while this slot runs,
      // and the polling goes on after it.
      AnswerOnceSubscribed(message().service(), path, token, asked);
    } else if (options_.mode != QLatin1String("silent")) {
      // After the reply, as a portal mostly answers.
      QTimer::singleShot(0, this, [this, path, token, asked] { Answer(path, token, asked); });
    }
    return QDBusObjectPath(path);
  }

 private:
  // The client's signal subscriptions, as the bus counts them (the bus's
  // statistics interface); 0 when they cannot be had.
  uint MatchRules(const QString& client) {
    QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus.Debug.Stats"),
                                       QStringLiteral("GetConnectionStats"));
    ask << client;
    const QDBusMessage reply = bus_.call(ask);
    // An error reply or an unexpected body ends here, so the unpacking below sees nothing but a
    // map. A map without the entry also yields 0, through toUInt on an invalid value.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("a{sv}")) return 0;
    return qdbus_cast<QVariantMap>(reply.arguments().constFirst()).value(QStringLiteral("MatchRules")).toUInt();
  }

  // Like a portal that ignores the token: the client can listen on the
  // path only once the call has returned, so the answer waits (bounded)
  // until the client has one subscription more than when it called.
  void AnswerOnceSubscribed(const QString& client, const QString& path, const QString& token, bool asked) {
    // Counted while the Screenshot call is still unanswered, so the client cannot know the
    // returned path yet. With 3 rules now, the polls go on while they see 3 and the answer goes
    // out at 4.
    const uint before = MatchRules(client);
    auto* poll = new QTimer(this);
    const QDeadlineTimer deadline(kSubscribeWaitMs);
    connect(poll, &QTimer::timeout, this, [=, this] {
      const bool subscribed = MatchRules(client) > before;
      // When the statistics cannot be had, both counts are 0 and this waits out the whole
      // deadline; the answer is then sent with a complaint on stderr.
      if (!subscribed && !deadline.hasExpired()) return;
      if (!subscribed) std::fputs("stand-in portal: the client did not listen on the returned path\n", stderr);
      // The timer is emitting the signal that runs this lambda, so it must outlive the call;
      // deleteLater leaves the deletion to the event loop.
      poll->deleteLater();
      Answer(path, token, asked);
    });
    poll->start(10);
  }

  // The C++ types set the signature on the wire: uint and QVariantMap make "ua{sv}". Passing an
  // int for the code would change it to "ia{sv}".
  void Respond(const QString& path, uint code, const QVariantMap& results) {
    QDBusMessage signal =
        QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << code << results;
    bus_.send(signal);
  }

  // The --name given, else one with a space, so that the file's uri needs
  // percent-decoding.
  QString FileFor(const QString& token) const {
    if (!options_.name.isEmpty()) return options_.folder + QLatin1Char('/') + options_.name;
    return options_.folder + QStringLiteral("/Screenshot %1.png").arg(token);
  }

  // Returns the uri even when writing fails; the complaint on stderr is then the sign of it. The
  // file is closed when this returns, so its contents are flushed before the caller sends the
  // Response.
  QString WriteFile(const QString& token, const QByteArray& contents) {
    const QString file = FileFor(token);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(contents) != contents.size()) {
      std::fputs("stand-in portal: cannot write the file\n", stderr);
    }
    // Fully encoded, the space becomes %20: "Screenshot t1.png" ends the uri as
    // "Screenshot%20t1.png".
    return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
  }

  QString WritePicture(const QString& token) {
    const QString file = FileFor(token);
    const QImage picture = PatternPicture(options_.width, options_.height, FormatNamed(options_.format));
    if (!picture.save(file, "PNG")) std::fputs("stand-in portal: cannot save the picture\n", stderr);
    return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
  }

  void Answer(const QString& path, const QString& token, bool asked) {
    bus_.unregisterObject(path);
    const QString& mode = options_.mode;
    const QString uri = QStringLiteral("uri");
    if (!asked) {
      Respond(path, 2, {});
    } else if (mode == QLatin1String("picture") || mode == QLatin1String("picture-first") ||
               mode == QLatin1String("own-path")) {
      Respond(path, 0, {{uri, WritePicture(token)}});
    } else if (mode == QLatin1String("old-picture")) {
      // A file from before the request, as a portal might point to one.
      const QString location = WritePicture(token);
      QFile file(QUrl(location).toLocalFile());
      if (!file.open(QIODevice::ReadWrite) ||
          !file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-1), QFileDevice::FileModificationTime)) {
        std::fputs("stand-in portal: cannot age the file\n", stderr);
      }
      Respond(path, 0, {{uri, location}});
    } else if (mode == QLatin1String("touched-file")) {
      // A file the test made, whatever it is, touched now as though
      // written for this request (through a link, its target), and never
      // opened, so that a pipe does not hang the stand-in.
      const QString file = FileFor(token);
      if (::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), nullptr, 0) != 0) {
        std::fputs("stand-in portal: cannot touch the file\n", stderr);
      }
      Respond(path, 0, {{uri, QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)}});
    } else if (mode == QLatin1String("refuse")) {
      Respond(path, 1, {});
    } else if (mode == QLatin1String("fail")) {
      Respond(path, 2, {});
    } else if (mode == QLatin1String("odd-code")) {
      Respond(path, 7, {});
    } else if (mode == QLatin1String("empty-results")) {
      Respond(path, 0, {});
    } else if (mode == QLatin1String("no-uri")) {
      Respond(path, 0, {{QStringLiteral("color"), 1.0}});
    } else if (mode == QLatin1String("empty-uri")) {
      Respond(path, 0, {{uri, QString()}});
    } else if (mode == QLatin1String("uri-not-text")) {
      Respond(path, 0, {{uri, 42}});
    } else if (mode == QLatin1String("remote-uri")) {
      Respond(path, 0, {{uri, QStringLiteral("https://example.invalid/Screenshot.png")}});
    } else if (mode == QLatin1String("garbled-uri")) {
      Respond(path, 0, {{uri, QStringLiteral("file://%zz/[not a uri")}});
    } else if (mode == QLatin1String("missing-file")) {
      const QUrl gone = QUrl::fromLocalFile(options_.folder + QStringLiteral("/gone.png"));
      Respond(path, 0, {{uri, gone.toString(QUrl::FullyEncoded)}});
    } else if (mode == QLatin1String("not-png")) {
      Respond(path, 0, {{uri, WriteFile(token, "no picture here")}});
    } else if (mode == QLatin1String("huge-png")) {
      Respond(path, 0, {{uri, WriteFile(token, HugePngHeader())}});
    } else if (mode == QLatin1String("odd-signal")) {
      QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                       QStringLiteral("Response"));
      signal << QStringLiteral("0");
      bus_.send(signal);
    } else {
      std::fputs("stand-in portal: unknown mode\n", stderr);
      Respond(path, 2, {});
    }
  }

  QDBusConnection bus_;
  Options options_;
};

// Owns the portal's name but has no Screenshot interface.
class SettingsOnlyPortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public slots:
  // With this object exported, the portal's name has an owner, yet a Screenshot call is answered
  // with a D-Bus error.
  QString ReadOne(const QString& nameSpace, const QString& key) { return nameSpace + key; }
};

int Run(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("The bus."), QStringLiteral("address"));
  const QCommandLineOption mode(QStringLiteral("mode"), QStringLiteral("How to answer."), QStringLiteral("mode"));
  const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Picture width."), QStringLiteral("n"), "1");
  const QCommandLineOption height(QStringLiteral("height"), QStringLiteral("Picture height."), QStringLiteral("n"),
                                  "1");
  const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("Pixel format."), QStringLiteral("name"));
  const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("Where files go."), QStringLiteral("path"));
  const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("The file's name."), QStringLiteral("name"));
  parser.addOptions({address, mode, width, height, format, folder, name});
  parser.process(app);

  QDBusConnection bus = QDBusConnection::connectToBus(parser.value(address), QStringLiteral("stand-in"));
  if (!bus.isConnected()) {
    std::fputs("stand-in portal: cannot connect to the bus\n", stderr);
    return 1;
  }
  const Options options{parser.value(mode), parser.value(width).toInt(), parser.value(height).toInt(),
                        parser.value(format), parser.value(folder), parser.value(name)};
  ScreenshotPortal screenshot(bus, options);
  SettingsOnlyPortal settings;
  QObject* exported = &screenshot;
  if (options.mode == QLatin1String("no-interface")) exported = &settings;
  if (!bus.registerObject(kPortalPath, exported, QDBusConnection::ExportAllSlots) || !bus.registerService(kService)) {
    std::fputs("stand-in portal: cannot take the portal's name\n", stderr);
    return 1;
  }
  Say(QStringLiteral("ready"));
  return app.exec();
}

}  // namespace
}  // namespace glasslate::portal_test

int main(int argc, char** argv) { return glasslate::portal_test::Run(argc, argv); }

#include "portal_stand_in.moc"
