#include "shell_qt/window/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "app/layout.h"
#include "shell_qt/session/session.h"
#include "shell_qt/x11/client_place.h"
#include "shell_qt/x11/configure_reports.h"
#include "shell_qt/x11/configure_wait.h"
#include "shell_qt/x11/full_screen_state.h"
#include "shell_qt/x11/session.h"

namespace glasslate {

WindowPlacement::WindowPlacement(QWidget& window, const Session& session, int32_t pixelsPerInch)
    : window_(window), session_(session), laidOut_(LayoutAt(pixelsPerInch).window),
      bounds_(laidOut_.left, laidOut_.top, laidOut_.clientWidth, laidOut_.clientHeight) {
  if (session.X11() && session.X11()->Toolkit() && !session.ToolkitOnWayland())
    reports_ = std::make_unique<X11ConfigureReports>(
        window, [this](std::optional<QRect> reported) { ConfirmRequest(reported); });
}

WindowPlacement::~WindowPlacement() = default;

void WindowPlacement::PlaceAsLaidOut() {
  BoundToDesktop();
  window_.resize(laidOut_.clientWidth, laidOut_.clientHeight);
  window_.move(laidOut_.left, laidOut_.top);
}

int32_t WindowPlacement::DesktopWidth() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->virtualGeometry().right() + 1 : 0;
}

int32_t WindowPlacement::DesktopHeight() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->virtualGeometry().bottom() + 1 : 0;
}

void WindowPlacement::BoundToDesktop() {
  // No client area larger than the desktop: what lies beyond it is never
  // seen at once, and the toolkit's buffer for the window and the back
  // buffer grow with the window (a 32767 x 32767 one takes 4 GB each).
  const int32_t width = DesktopWidth(), height = DesktopHeight();
  if (width > 0 && height > 0) window_.setMaximumSize(width, height);
}

QMargins WindowPlacement::Decoration() const {
  return borderStyle_ == TBorderStyle::bsNone ? QMargins() : decoration_;
}

const QRect& WindowPlacement::BoundsOnServer() const {
  FollowServer();
  return bounds_;
}

void WindowPlacement::FollowServer() const {
  X11Session* x11 = session_.X11();
  if (!x11 || session_.ToolkitOnWayland() || coversDesktop_ || !window_.isVisible()) return;
  // Qt learns of a move only from a report on the window itself, and skips
  // a report of the place it last asked for: a move by another client just
  // after one of ours is taken for a stale report and dropped, and a frame
  // moved without a report to the client is never heard of.
  const std::optional<X11ClientPlace> place = ClientPlaceOnServer(*x11, window_.internalWinId());
  if (!place) return;
  const QRect client(place->x, place->y, place->width, place->height);
  // A place asked for that the window manager has yet to handle is where
  // the window is meant to be; without a window manager the server has
  // applied it already, and what it reports came after.
  if (requestedClient_ && client != *requestedClient_ && place->redirected &&
      requestedAt_.elapsed() < kRequestPatienceMs)
    return;
  requestedClient_.reset();
  bounds_ = client.marginsAdded(Decoration());
}

void WindowPlacement::ConfirmRequest(std::optional<QRect> reported) {
  // Qt has taken the place asked for as done and raises no event when the
  // report of it comes: without this, a move by someone else soon after
  // would look like a late report of an earlier place. The window
  // manager's report of the place asked for ends it even where someone has
  // moved the window again before it is read here.
  if (!requestedClient_ || requesting_ || coversDesktop_) return;
  if (reported && *reported == *requestedClient_) {
    requestedClient_.reset();
    return;
  }
  const std::optional<X11ClientPlace> place = ClientPlaceOnServer(*session_.X11(), window_.internalWinId());
  if (place && QRect(place->x, place->y, place->width, place->height) == *requestedClient_) requestedClient_.reset();
}

void WindowPlacement::RequestBounds() {
  requesting_ = true;
  // Bounds are outer; Qt places the client area, so take the decoration off.
  const QMargins decoration = Decoration();
  const QRect client(bounds_.x() + decoration.left(), bounds_.y() + decoration.top(),
                     std::max(1, bounds_.width() - decoration.left() - decoration.right()),
                     std::max(1, bounds_.height() - decoration.top() - decoration.bottom()));
  requestedClient_ = client;
  requestedAt_.start();
  const bool qtSkipsIt = window_.geometry() == client && window_.isVisible();
  window_.setGeometry(client);
  if (qtSkipsIt && session_.X11())
    RequestClientGeometry(*session_.X11(), window_.winId(), client.x(), client.y(), client.width(), client.height());
  requesting_ = false;
}

void WindowPlacement::NoteWindowMoved() {
  if (requesting_ || coversDesktop_ || !window_.isVisible()) return;
  const QRect outer = window_.frameGeometry(), client = window_.geometry();
  // While a place asked for is on its way, the window manager's reports of
  // earlier places are stale: taking them would undo quick moves.
  if (requestedClient_) {
    if (client != *requestedClient_ && requestedAt_.elapsed() < kRequestPatienceMs) return;
    requestedClient_.reset();
  }
  if (borderStyle_ == TBorderStyle::bsSizeable && outer != client)
    decoration_ = QMargins(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                           outer.bottom() - client.bottom());
  // A sizeable window without its decoration yet: the window manager has
  // not framed it.
  if (borderStyle_ == TBorderStyle::bsSizeable && outer == client && !decoration_.isNull()) return;
  bounds_ = outer;
}

void WindowPlacement::SetLeft(int32_t left) {
  bounds_.moveLeft(left);
  RequestBounds();
}
void WindowPlacement::SetTop(int32_t top) {
  bounds_.moveTop(top);
  RequestBounds();
}
void WindowPlacement::SetWidth(int32_t width) {
  bounds_.setWidth(std::max(1, width));
  RequestBounds();
}
void WindowPlacement::SetHeight(int32_t height) {
  bounds_.setHeight(std::max(1, height));
  RequestBounds();
}

void WindowPlacement::SetBorderStyle(TBorderStyle style, const std::function<void()>& beforeWindowManagerTold) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  // The window goes without its frame only to cover the desktop. Where the
  // full-screen state does that, frame and all, the frame stays as it is:
  // on Wayland under a compositor that draws the frame (a frameless window
  // given its frame back gets the toolkit's own decoration, drawn inside
  // the compositor's; where the toolkit draws it, it comes off and back as
  // on X11: left on, the window came back from full screen unpainted), and
  // on X11 under mutter (see x11/full_screen_state.h).
  const QWindow* handle = window_.windowHandle();
  if (style == TBorderStyle::bsNone)
    frameKeptForCover_ = session_.ToolkitOnWayland() ? handle && handle->frameMargins().isNull()
                                                     : CoversByFullScreenOnX11();
  if (frameKeptForCover_) {
    if (style != TBorderStyle::bsNone) frameKeptForCover_ = false;
    beforeWindowManagerTold();
    return;
  }
  // The decoration is the window manager's: tell it through the native
  // window there is. Changing the flag through QWidget would destroy that
  // window and make a new one, which the window manager then takes on from
  // scratch.
  Qt::WindowFlags flags = window_.windowFlags();
  flags.setFlag(Qt::FramelessWindowHint, style == TBorderStyle::bsNone);
  window_.overrideWindowFlags(flags);
  beforeWindowManagerTold();
  if (QWindow* native = window_.windowHandle()) native->setFlags(flags);
  RequestBounds();
  window_.show();
}

TWindowState WindowPlacement::WindowState() const {
  return window_.isMaximized() ? TWindowState::wsMaximized : TWindowState::wsNormal;
}

void WindowPlacement::SetWindowState(TWindowState state) {
  if (state == TWindowState::wsMaximized) {
    window_.showMaximized();
    return;
  }
  coversDesktop_ = false;
  if (window_.isMaximized() || window_.isFullScreen()) window_.showNormal();
}

bool WindowPlacement::CoversByFullScreenOnX11() const {
  X11Session* x11 = session_.X11();
  return x11 && window_.isVisible() && WindowManagerIsMutter(*x11);
}

void WindowPlacement::CoverDesktop() {
  // Frameless (or full screen, frame and all) and covering the whole
  // virtual desktop from its top-left, so every pixel of the picture lies
  // where it was copied from.
  coversDesktop_ = true;
  BoundToDesktop();  // the desktop may have grown since
  bounds_ = QRect(0, 0, DesktopWidth(), DesktopHeight());
  if (session_.ToolkitOnWayland()) {
    // A Wayland client cannot place its window: the compositor's full-screen
    // state is what puts it over the output from the output's corner.
    window_.showFullScreen();
    window_.raise();
    window_.activateWindow();
    return;
  }
  const bool grows = window_.isVisible() && window_.size() != bounds_.size();
  X11ConfigureWait grown(grows ? session_.X11() : nullptr, grows ? window_.winId() : 0);
  if (frameKeptForCover_) {
    // The window manager's full-screen state, over every monitor.
    RequestFullScreenOnAllMonitors(*session_.X11(), window_.winId());
    window_.showFullScreen();
  } else {
    window_.setGeometry(bounds_);
  }
  window_.raise();
  window_.activateWindow();
  // The picture is drawn next: wait (briefly, the window manager may
  // refuse) for the window to have its new size first.
  grown.Until(bounds_.width(), bounds_.height(), 500);
}

}  // namespace glasslate
