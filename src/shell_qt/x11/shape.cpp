#include "shell_qt/x11/shape.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "shell_qt/x11/session.h"

namespace glasslate {

namespace {

// The most rectangles one request without the big-request encoding holds:
// 65535 four-byte units, less the 16-byte header, 8 bytes a rectangle.
constexpr size_t kRectsPerRequest = (65535 * 4 - 16) / 8;

int16_t ToCoordinate(int v) { return static_cast<int16_t>(std::clamp(v, INT16_MIN, INT16_MAX)); }
uint16_t ToExtent(int v) { return static_cast<uint16_t>(std::clamp(v, 0, static_cast<int>(UINT16_MAX))); }

}  // namespace

struct X11Shape::Native {
  xcb_connection_t* connection;
  QWidget* widget;  // its native window is asked for each time: the toolkit may make a new one
  uint8_t kind;     // XCB_SHAPE_SK_BOUNDING or XCB_SHAPE_SK_INPUT
  // Never mapped: its shape costs the server no redisplay. The shape is
  // built as its input shape, which no compositing manager looks at: one
  // that follows every top-level's bounding shape, mapped or not, repaints
  // the whole extents of each change (xcompmgr does).
  xcb_window_t builder = 0;
};

std::unique_ptr<X11Shape> X11Shape::For(X11Session& session, QWidget& window, ShapeKind kind) {
  xcb_connection_t* connection = session.Toolkit();
  if (!connection || !session.Shape()) return nullptr;
  const uint8_t native = kind == ShapeKind::kInput ? XCB_SHAPE_SK_INPUT : XCB_SHAPE_SK_BOUNDING;
  return std::unique_ptr<X11Shape>(new X11Shape(std::make_unique<Native>(Native{connection, &window, native})));
}

X11Shape::X11Shape(std::unique_ptr<Native> native) : native_(std::move(native)) {}

X11Shape::~X11Shape() {
  if (native_->builder) xcb_destroy_window(native_->connection, native_->builder);
}

void X11Shape::Set(const QRegion& region, bool remap) {
  Native& n = *native_;
  const auto window = static_cast<xcb_window_t>(n.widget->winId());
  if (remap) xcb_unmap_window(n.connection, window);
  SetOn(window, region);
  if (remap) xcb_map_window(n.connection, window);
}

void X11Shape::SetOn(uint32_t window, const QRegion& region) {
  Native& n = *native_;
  // A region's rectangles run in bands top to bottom, left to right within
  // a band: the server takes them as they are, without sorting them again.
  std::vector<xcb_rectangle_t> rects;
  rects.reserve(static_cast<size_t>(region.rectCount()));
  for (const QRect& r : region)
    rects.push_back({ToCoordinate(r.x()), ToCoordinate(r.y()), ToExtent(r.width()), ToExtent(r.height())});
  if (rects.size() <= kRectsPerRequest) {
    xcb_shape_rectangles(n.connection, XCB_SHAPE_SO_SET, n.kind, XCB_CLIP_ORDERING_YX_BANDED, window,
                         0, 0, static_cast<uint32_t>(rects.size()), rects.data());
    return;
  }
  if (!MadeBuilder(window)) return;
  // A piece that ends inside a band is still in band order: the next
  // piece adds the rest of the band.
  for (size_t at = 0; at < rects.size(); at += kRectsPerRequest) {
    const size_t count = std::min(kRectsPerRequest, rects.size() - at);
    xcb_shape_rectangles(n.connection, at == 0 ? XCB_SHAPE_SO_SET : XCB_SHAPE_SO_UNION, XCB_SHAPE_SK_INPUT,
                         XCB_CLIP_ORDERING_YX_BANDED, n.builder, 0, 0, static_cast<uint32_t>(count), rects.data() + at);
  }
  // Built as the builder's input shape, whichever shape it becomes.
  xcb_shape_combine(n.connection, XCB_SHAPE_SO_SET, n.kind, XCB_SHAPE_SK_INPUT, window, 0, 0, n.builder);
}

bool X11Shape::MadeBuilder(uint32_t window) {
  Native& n = *native_;
  if (n.builder) return true;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(n.connection, xcb_get_geometry(n.connection, window), nullptr);
  if (!geometry) return false;  // the window is gone
  const xcb_window_t root = geometry->root;
  std::free(geometry);
  n.builder = xcb_generate_id(n.connection);
  const uint32_t overrideRedirect = 1;
  xcb_create_window(n.connection, XCB_COPY_FROM_PARENT, n.builder, root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
  return true;
}

void X11Shape::CopyOnto(uint32_t window, QPoint at, const QRect& clip, const QRegion& plus) {
  Native& n = *native_;
  const auto source = static_cast<xcb_window_t>(n.widget->winId());
  if (!MadeBuilder(source)) return;
  // Put together on the builder, where nobody watches it change, and set
  // on the window in one step.
  xcb_shape_combine(n.connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, n.kind, n.builder, ToCoordinate(at.x()),
                    ToCoordinate(at.y()), source);
  const xcb_rectangle_t inside{ToCoordinate(clip.x()), ToCoordinate(clip.y()), ToExtent(clip.width()),
                               ToExtent(clip.height())};
  xcb_shape_rectangles(n.connection, XCB_SHAPE_SO_INTERSECT, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, n.builder,
                       0, 0, 1, &inside);
  std::vector<xcb_rectangle_t> rects;
  for (const QRect& r : plus)
    rects.push_back({ToCoordinate(r.x()), ToCoordinate(r.y()), ToExtent(r.width()), ToExtent(r.height())});
  if (!rects.empty())
    xcb_shape_rectangles(n.connection, XCB_SHAPE_SO_UNION, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_YX_BANDED, n.builder, 0,
                         0, static_cast<uint32_t>(rects.size()), rects.data());
  xcb_shape_combine(n.connection, XCB_SHAPE_SO_SET, n.kind, XCB_SHAPE_SK_INPUT, window, 0, 0, n.builder);
}

void X11Shape::Clear() {
  xcb_shape_mask(native_->connection, XCB_SHAPE_SO_SET, native_->kind,
                 static_cast<xcb_window_t>(native_->widget->winId()), 0, 0, XCB_NONE);
}

}  // namespace glasslate
