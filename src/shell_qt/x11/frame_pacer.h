// Whether the X server has caught up with a drawing: a new one sent while
// the server still works on the last (a slow server reshaping a detailed
// window takes long) would only queue behind it, and the user would watch
// every step in turn instead of the latest.
#pragma once

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace glasslate {

class X11Session;

class X11FramePacer {
 public:
  // On the session's toolkit connection; null without one.
  static std::unique_ptr<X11FramePacer> For(X11Session& session);
  ~X11FramePacer();
  X11FramePacer(const X11FramePacer&) = delete;
  X11FramePacer& operator=(const X11FramePacer&) = delete;

  // After the requests of one drawing: the server is asked to answer once
  // it has handled them.
  void Mark();
  // The server has not yet handled everything up to the last mark.
  bool Behind();

 private:
  explicit X11FramePacer(xcb_connection_t* connection) : connection_(connection) {}

  xcb_connection_t* connection_;
  // The request whose answer is awaited, if any.
  bool awaiting_ = false;
  uint32_t sequence_ = 0;
};

}  // namespace glasslate
