#include "shell_qt/x11/frame_pacer.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>

#include "shell_qt/x11/session.h"

namespace glasslate {

std::unique_ptr<X11FramePacer> X11FramePacer::For(X11Session& session) {
  xcb_connection_t* connection = session.Toolkit();
  if (!connection) return nullptr;
  return std::unique_ptr<X11FramePacer>(new X11FramePacer(connection));
}

X11FramePacer::~X11FramePacer() {
  if (awaiting_) xcb_discard_reply(connection_, sequence_);
}

void X11FramePacer::Mark() {
  if (awaiting_) xcb_discard_reply(connection_, sequence_);
  // The cheapest request with an answer; the server answers in order.
  sequence_ = xcb_get_input_focus(connection_).sequence;
  awaiting_ = true;
  xcb_flush(connection_);
}

bool X11FramePacer::Behind() {
  if (!awaiting_) return false;
  // Only looks at what has come in: the toolkit's reader takes answers
  // off the connection as they arrive.
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  if (!xcb_poll_for_reply(connection_, sequence_, &reply, &error)) return true;
  std::free(reply);
  std::free(error);
  awaiting_ = false;
  return false;
}

}  // namespace glasslate
