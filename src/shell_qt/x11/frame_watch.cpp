#include "shell_qt/x11/frame_watch.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#include "shell_qt/x11/move_resize_support.h"
#include "shell_qt/x11/session.h"
#include "shell_qt/x11/xcb_reply.h"

namespace glasslate {

namespace {

xcb_connection_t* Xcb(void* connection) { return static_cast<xcb_connection_t*>(connection); }

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  if (!reply) return XCB_ATOM_NONE;
  return reply->atom;
}

}  // namespace

std::unique_ptr<X11FrameWatch> X11FrameWatch::For(X11Session& session, QWidget& topLevel,
                                                  std::function<void()> changed) {
  if (!session.Toolkit()) return nullptr;
  return std::unique_ptr<X11FrameWatch>(new X11FrameWatch(session, topLevel, std::move(changed)));
}

X11FrameWatch::X11FrameWatch(X11Session& session, QWidget& topLevel, std::function<void()> changed)
    : topLevel_(topLevel), connection_(session.Toolkit()), changed_(std::move(changed)) {
  xcb_connection_t* connection = Xcb(connection_);
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  frameExtentsAtom_ = Atom(connection, "_NET_FRAME_EXTENTS");
  supportedAtom_ = Atom(connection, "_NET_SUPPORTED");
  checkAtom_ = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
  // The root's properties tell a window manager coming or going; the
  // toolkit's own selection on the root is kept.
  XcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root_), nullptr));
  const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &mask);
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11FrameWatch::~X11FrameWatch() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool X11FrameWatch::Framed(uint32_t client) const {
  xcb_connection_t* connection = Xcb(connection_);
  XcbReply<xcb_get_property_reply_t> extents(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, client, frameExtentsAtom_, XCB_ATOM_CARDINAL, 0, 4), nullptr));
  if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) >= 16) {
    uint32_t e[4];
    std::memcpy(e, xcb_get_property_value(extents.get()), sizeof e);
    if (e[0] != 0 || e[1] != 0 || e[2] != 0 || e[3] != 0) return true;
  }
  // A window manager that tells no extents may still frame: its frame,
  // the client's ancestor just below the root, is then larger.
  xcb_window_t frame = client;
  for (;;) {
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr));
    if (!tree) return false;
    if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) break;
    frame = tree->parent;
  }
  if (frame == client) return false;
  XcbReply<xcb_get_geometry_reply_t> outer(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr));
  XcbReply<xcb_get_geometry_reply_t> inner(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, client), nullptr));
  if (!outer || !inner) return false;
  return outer->width > inner->width || outer->height > inner->height || outer->border_width > 0;
}

void X11FrameWatch::Check() {
  xcb_connection_t* connection = Xcb(connection_);
  const auto client = static_cast<xcb_window_t>(topLevel_.internalWinId());
  bool now = false;
  if (client != 0) {
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, client), nullptr));
    const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    now = mapped && !Framed(client) && WindowManagerMovesOnRequest(connection, root_);
  }
  if (now == unframedButMovable_) return;
  unframedButMovable_ = now;
  if (changed_) changed_();
}

bool X11FrameWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const auto client = static_cast<xcb_window_t>(topLevel_.internalWinId());
  if (client == 0) return false;
  switch (event->response_type & 0x7F) {
    case XCB_MAP_NOTIFY:
      if (reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == client) Check();
      break;
    case XCB_REPARENT_NOTIFY:
      if (reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window == client) Check();
      break;
    case XCB_PROPERTY_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      const bool extents = e->window == client && e->atom == frameExtentsAtom_;
      const bool manager = e->window == root_ && (e->atom == supportedAtom_ || e->atom == checkAtom_);
      if (extents || manager) Check();
      break;
    }
    default: break;
  }
  return false;  // the toolkit handles it as ever
}

}  // namespace glasslate
