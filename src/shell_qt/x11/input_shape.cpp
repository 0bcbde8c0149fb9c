#include "shell_qt/x11/input_shape.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QWidget>
#include <cstdlib>

#include "shell_qt/x11/session.h"
#include "shell_qt/x11/shape.h"

namespace glasslate {

namespace {

xcb_connection_t* Xcb(void* connection) { return static_cast<xcb_connection_t*>(connection); }

// The window manager's frame of `client`: its ancestor just below the root,
// or none where the client is a child of the root itself.
xcb_window_t FrameOf(xcb_connection_t* connection, xcb_window_t client) {
  xcb_window_t window = client;
  for (;;) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree) return XCB_NONE;
    const xcb_window_t parent = tree->parent;
    const xcb_window_t root = tree->root;
    std::free(tree);
    if (parent == root || parent == XCB_NONE) return window == client ? XCB_NONE : window;
    window = parent;
  }
}

}  // namespace

std::unique_ptr<X11InputShape> X11InputShape::For(X11Session& session, QWidget& window) {
  std::unique_ptr<X11Shape> shape = X11Shape::For(session, window, ShapeKind::kInput);
  if (!shape) return nullptr;
  return std::unique_ptr<X11InputShape>(new X11InputShape(session, window, std::move(shape)));
}

X11InputShape::X11InputShape(X11Session& session, QWidget& window, std::unique_ptr<X11Shape> shape)
    : window_(window), connection_(session.Toolkit()), shape_(std::move(shape)) {
  if (const xcb_query_extension_reply_t* extension = xcb_get_extension_data(Xcb(connection_), &xcb_shape_id))
    shapeNotify_ = static_cast<uint8_t>(extension->first_event + XCB_SHAPE_NOTIFY);
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11InputShape::~X11InputShape() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

void X11InputShape::Set(const QRegion& region) {
  region_ = region;
  Apply();
}

void X11InputShape::Apply() {
  const WId client = window_.internalWinId();
  if (client == 0) return;
  if (region_.isEmpty())
    shape_->Clear();
  else
    shape_->Set(region_);
  ApplyToFrame(static_cast<uint32_t>(client), false);
}

void X11InputShape::ApplyToFrame(uint32_t client, bool onlyIfResized) {
  xcb_connection_t* connection = Xcb(connection_);
  const xcb_window_t frame = FrameOf(connection, client);
  if (frame != frame_) {
    frame_ = frame;
    frameExtents_.reset();
    if (frame != XCB_NONE) {
      xcb_shape_select_input(connection, frame, 1);
      // Its size: a window manager that resizes its frame (to cover the
      // desktop, say) need not reshape it.
      const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(connection, frame, XCB_CW_EVENT_MASK, &events);
    }
  }
  if (frame == XCB_NONE) return;
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr);
  xcb_translate_coordinates_reply_t* at =
      xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, client, frame, 0, 0), nullptr);
  xcb_get_geometry_reply_t* clientGeometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, client), nullptr);
  if (geometry && at && clientGeometry) {
    const QRect whole(0, 0, geometry->width, geometry->height);
    const QRect clientArea(at->dst_x, at->dst_y, clientGeometry->width, clientGeometry->height);
    const bool resized = whole != frameRect_ || clientArea != clientArea_;
    frameRect_ = whole;
    clientArea_ = clientArea;
    if (onlyIfResized && !resized) {
      std::free(geometry);
      std::free(at);
      std::free(clientGeometry);
      return;
    }
    if (region_.isEmpty()) {
      // Input all over: no input shape at all, which follows the frame's
      // size at once (the window grown over the desktop takes the first
      // click there before any resize is heard).
      xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, frame, 0, 0, XCB_NONE);
      frameExtents_ = whole;
    } else {
      // The frame outside the client area, and inside it the client's own
      // shape, copied over on the server: tens of thousands of rectangles
      // are neither worked through here nor sent again.
      const QRegion border = QRegion(whole) - clientArea;
      shape_->CopyOnto(frame, clientArea.topLeft(), clientArea, border);
      QRect inside = region_.boundingRect().translated(clientArea.topLeft());
      if (!clientArea.contains(inside))
        inside = region_.translated(clientArea.topLeft()).intersected(clientArea).boundingRect();
      frameExtents_ = border.boundingRect().united(inside);
    }
  }
  std::free(geometry);
  std::free(at);
  std::free(clientGeometry);
}

bool X11InputShape::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const uint8_t type = event->response_type & 0x7F;
  const WId client = window_.internalWinId();
  if (client == 0) return false;
  if (type == XCB_CONFIGURE_NOTIFY) {
    const xcb_window_t window = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
    if (window == static_cast<xcb_window_t>(client) || (frame_ != 0 && window == frame_))
      ApplyToFrame(static_cast<uint32_t>(client), true);
  } else if (type == XCB_MAP_NOTIFY || type == XCB_REPARENT_NOTIFY) {
    const xcb_window_t window = type == XCB_MAP_NOTIFY
                                    ? reinterpret_cast<const xcb_map_notify_event_t*>(event)->window
                                    : reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
    if (window == static_cast<xcb_window_t>(client)) Apply();
  } else if (shapeNotify_ != 0 && type == shapeNotify_) {
    const auto* shape = reinterpret_cast<const xcb_shape_notify_event_t*>(event);
    if (shape->affected_window != frame_ || frame_ == 0 || shape->shape_kind != XCB_SHAPE_SK_INPUT) return false;
    // Our own shape comes back with the extents it was given; any other is
    // the window manager's.
    const QRect extents(shape->extents_x, shape->extents_y, shape->extents_width, shape->extents_height);
    if (frameExtents_ != extents) ApplyToFrame(static_cast<uint32_t>(client), false);
  }
  return false;  // the toolkit handles it as ever
}

}  // namespace glasslate
