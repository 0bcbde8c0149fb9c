#include "shell_qt/portal/screenshot.h"

#include <limits>

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDateTime>
#include <QEventLoop>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <QVariantMap>

#include "shell_qt/portal/picture_file.h"

namespace glasslate {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestPathPrefix = QStringLiteral("/org/freedesktop/portal/desktop/request/");
const QString kScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// The portal's answer to the call comes at once; it is the Response
// signal that waits for the desktop (and, on some, for the user).
constexpr int kCallGraceMs = 1000;

DesktopPicture Failure(const QString& error) { return {QImage(), error}; }

// Takes the request's Response signal in whatever form it comes: an answer
// of an unexpected shape is then reported as such instead of being dropped
// by the bus library and waited for until the timeout.
class ResponseCatcher : public QObject {
  Q_OBJECT

 public:
  explicit ResponseCatcher(QEventLoop* loop) : loop_(loop) {}
  bool Answered() const { return answered_; }
  const QDBusMessage& Response() const { return response_; }

 public slots:
  void OnResponse(const QDBusMessage& message) {
    if (answered_) return;
    answered_ = true;
    response_ = message;
    loop_->quit();
  }

 private:
  QEventLoop* loop_;
  bool answered_ = false;
  QDBusMessage response_;
};

// The Response subscriptions of one request, dropped together when it ends.
class ResponseSubscriptions {
 public:
  ResponseSubscriptions(QDBusConnection bus, ResponseCatcher* catcher) : bus_(bus), catcher_(catcher) {}
  ~ResponseSubscriptions() {
    for (const QString& path : paths_) {
      bus_.disconnect(kService, path, kRequestInterface, QStringLiteral("Response"), catcher_,
                      SLOT(OnResponse(QDBusMessage)));
    }
  }
  ResponseSubscriptions(const ResponseSubscriptions&) = delete;
  ResponseSubscriptions& operator=(const ResponseSubscriptions&) = delete;

  void Add(const QString& path) {
    if (paths_.contains(path)) return;
    if (bus_.connect(kService, path, kRequestInterface, QStringLiteral("Response"), catcher_,
                     SLOT(OnResponse(QDBusMessage)))) {
      paths_.append(path);
    }
  }

 private:
  QDBusConnection bus_;
  ResponseCatcher* catcher_;
  QStringList paths_;
};

// Where the portal puts the request object: known before the call from our
// unique bus name and the token we pass, so the answer cannot be missed by
// subscribing too late.
QString ExpectedRequestPath(const QDBusConnection& bus, const QString& token) {
  QString sender = bus.baseService();
  if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return kRequestPathPrefix + sender + QLatin1Char('/') + token;
}

QString TimeoutText(int timeoutMs) {
  return QStringLiteral("The desktop did not answer the screenshot request within %1 s.")
      .arg(QString::number(timeoutMs / 1000.0, 'g', 3));
}

QString CallErrorText(const QDBusError& error) {
  switch (error.type()) {
    case QDBusError::ServiceUnknown:
      return QStringLiteral(
          "No screenshot portal is running on this desktop (the D-Bus service org.freedesktop.portal.Desktop is "
          "missing); install xdg-desktop-portal and the portal of your desktop.");
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownObject:
      return QStringLiteral(
          "The desktop portal on this desktop does not offer screenshots (it has no "
          "org.freedesktop.portal.Screenshot interface).");
    default:
      return QStringLiteral("The screenshot request to the desktop portal failed: %1").arg(error.message());
  }
}

DesktopPicture FromResponse(const QDBusMessage& response, const QDateTime& requestStart) {
  const QList<QVariant> arguments = response.arguments();
  if (response.signature() != QLatin1String("ua{sv}") || arguments.size() != 2) {
    return Failure(QStringLiteral("The screenshot portal answered in a form this program does not understand (%1).")
                       .arg(response.signature()));
  }
  const uint code = arguments[0].toUInt();
  if (code == 1) {
    return Failure(QStringLiteral(
        "The screenshot permission was refused: the desktop or the user declined to let this program read the "
        "screen."));
  }
  if (code == 2) return Failure(QStringLiteral("The desktop failed to take the screenshot."));
  if (code != 0) {
    return Failure(QStringLiteral("The screenshot portal gave an unexpected answer (%1) instead of a screenshot.")
                       .arg(code));
  }
  const QVariantMap results = qdbus_cast<QVariantMap>(arguments[1]);
  return ReadPortalPicture(results.value(QStringLiteral("uri")), requestStart);
}

}  // namespace

DesktopPicture TakePortalScreenshot(QDBusConnection bus, int timeoutMs) {
  if (!bus.isConnected()) {
    return Failure(QStringLiteral("There is no D-Bus session bus to reach the desktop's screenshot portal."));
  }
  timeoutMs = qBound(0, timeoutMs, std::numeric_limits<int>::max() - kCallGraceMs);
  const QString token = QStringLiteral("glasslate_") + QUuid::createUuid().toString(QUuid::Id128);
  const QString expectedPath = ExpectedRequestPath(bus, token);

  QEventLoop loop;
  ResponseCatcher catcher(&loop);
  ResponseSubscriptions subscriptions(bus, &catcher);
  subscriptions.Add(expectedPath);

  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPortalPath, kScreenshotInterface,
                                                     QStringLiteral("Screenshot"));
  call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("interactive"), false}};
  const QDateTime requestStart = QDateTime::currentDateTimeUtc();
  QDBusPendingCallWatcher watcher(bus.asyncCall(call, timeoutMs + kCallGraceMs));

  QString requestPath = expectedPath;
  QString callError;
  QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
    const QDBusMessage reply = watcher.reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
      const QDBusError error = watcher.error();
      // No answer to the call at all is a timeout like any other.
      if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout) return;
      callError = CallErrorText(error);
      loop.quit();
      return;
    }
    // Older portals ignore the token and put the request elsewhere; their
    // answer can only be caught from here on.
    if (reply.signature() == QLatin1String("o")) {
      const QString returned = reply.arguments().constFirst().value<QDBusObjectPath>().path();
      if (!returned.isEmpty() && returned != expectedPath) {
        requestPath = returned;
        subscriptions.Add(returned);
      }
    }
  });
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(timeoutMs);
  // Input waits until the answer is in: a click meanwhile would run the
  // form's handlers in the middle of the one that asked.
  loop.exec(QEventLoop::ExcludeUserInputEvents);

  if (catcher.Answered()) return FromResponse(catcher.Response(), requestStart);
  if (!callError.isEmpty()) return Failure(callError);
  // Given up: tell the portal, so that it does not go on to take (and save)
  // a screenshot nobody reads. Not worth starting a portal for.
  QDBusMessage close =
      QDBusMessage::createMethodCall(kService, requestPath, kRequestInterface, QStringLiteral("Close"));
  close.setAutoStartService(false);
  bus.send(close);
  return Failure(TimeoutText(timeoutMs));
}

}  // namespace glasslate

#include "screenshot.moc"
