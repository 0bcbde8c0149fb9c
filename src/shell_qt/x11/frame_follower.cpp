#include "shell_qt/x11/frame_follower.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "shell_qt/x11/session.h"
#include "shell_qt/x11/xcb_reply.h"

namespace glasslate {

struct X11FrameFollower::Native {
  xcb_connection_t* connection;
  xcb_window_t root;
  QWidget* topLevel;
  QWidget* follower;
  // The window manager's frame of the top-level as last found; 0 until
  // looked for again (after a reparent, or once it is gone).
  xcb_window_t frame = 0;
  // Something may have come between the frame and the follower.
  bool restack = true;
  QTimer soon;
};

std::unique_ptr<X11FrameFollower> X11FrameFollower::For(X11Session& session, QWidget& topLevel, QWidget& follower) {
  xcb_connection_t* connection = session.Toolkit();
  if (!connection) return nullptr;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // Every change among the root's children is heard: the frame moving or
  // going, and a window the window manager stacks between the frame and
  // the follower. The toolkit's own selection on the root is kept.
  XcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr));
  const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
  auto native = std::make_unique<Native>();
  native->connection = connection;
  native->root = root;
  native->topLevel = &topLevel;
  native->follower = &follower;
  return std::unique_ptr<X11FrameFollower>(new X11FrameFollower(std::move(native)));
}

X11FrameFollower::X11FrameFollower(std::unique_ptr<Native> native) : native_(std::move(native)) {
  native_->soon.setSingleShot(true);
  native_->soon.setInterval(0);
  QObject::connect(&native_->soon, &QTimer::timeout, [this] { Follow(); });
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11FrameFollower::~X11FrameFollower() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

void X11FrameFollower::FollowSoon() {
  if (!native_->soon.isActive()) native_->soon.start();
}

uint32_t X11FrameFollower::Frame() {
  Native& n = *native_;
  if (n.frame) return n.frame;
  auto window = static_cast<xcb_window_t>(n.topLevel->internalWinId());
  while (window) {
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(n.connection, xcb_query_tree(n.connection, window), nullptr));
    if (!tree) return 0;  // gone
    if (tree->parent == n.root || tree->parent == XCB_NONE) break;
    window = tree->parent;
  }
  n.frame = window;
  return window;
}

void X11FrameFollower::Restack() {
  Native& n = *native_;
  const xcb_window_t frame = Frame();
  if (!frame) return;
  const uint32_t values[] = {frame, XCB_STACK_MODE_BELOW};
  xcb_configure_window(n.connection, static_cast<xcb_window_t>(n.follower->winId()),
                       XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
  n.restack = false;
}

void X11FrameFollower::Follow(std::optional<QPoint> place) {
  Native& n = *native_;
  n.soon.stop();
  const auto client = static_cast<xcb_window_t>(n.topLevel->internalWinId());
  bool viewable = false;
  if (client && n.topLevel->isVisible()) {
    XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        n.connection, xcb_get_window_attributes(n.connection, client), nullptr));
    viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  if (!viewable) {
    // Minimised, on another workspace, or hidden: the drawing goes too.
    n.follower->hide();
    n.restack = true;
    return;
  }
  if (!place) {
    XcbReply<xcb_translate_coordinates_reply_t> now(xcb_translate_coordinates_reply(
        n.connection, xcb_translate_coordinates(n.connection, client, n.root, 0, 0), nullptr));
    if (!now) return;
    place = QPoint(now->dst_x, now->dst_y);
  }
  n.follower->setGeometry(QRect(*place, n.topLevel->size()));
  if (n.restack || !n.follower->isVisible()) Restack();
  // Stacked before it is mapped, so it never shows above the frame.
  if (!n.follower->isVisible()) n.follower->show();
}

bool X11FrameFollower::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  Native& n = *native_;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const auto client = static_cast<xcb_window_t>(n.topLevel->internalWinId());
  const auto follower = static_cast<xcb_window_t>(n.follower->internalWinId());
  if (!client) return false;
  switch (event->response_type & 0x7F) {
    case XCB_CONFIGURE_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
      if (e->window == follower) break;
      if (e->window == client) FollowSoon();
      // The follower belongs just beneath the frame. Of the configure
      // events queued together for one window that hears them, the toolkit
      // hands on only the last: from the root, whichever child it names,
      // those before it may have moved or restacked the frame or put
      // another window right above the follower. Stacked again each time,
      // in one request with no reply to wait for.
      if (e->event == n.root) {
        n.restack = true;
        FollowSoon();
      }
      break;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY: {
      // Both events keep the window's id at the same place.
      const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      if (e->window == client || (n.frame && e->window == n.frame)) FollowSoon();
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
      if (e->window == client) {
        n.frame = 0;
        n.restack = true;
        FollowSoon();
      }
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
      if (n.frame && e->window == n.frame) {
        n.frame = 0;
        n.restack = true;
        FollowSoon();
      }
      break;
    }
    default: break;
  }
  return false;  // the toolkit handles it as ever
}

}  // namespace glasslate
