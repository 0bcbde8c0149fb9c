/*
 * Uses one unmapped window both to own a selection and to receive its text. After Claim,
 * WaitForNewText recognises a later copy by the owner being another window, has that owner convert
 * the text into a property on this window, and reads it there. Without a Claim, an owner already
 * present counts as new.
 */
#include "x_selection.h"

#include <X11/Xatom.h>

#include "wait.h"

namespace e2e {

SelectionReader::SelectionReader(Display* display) : display_(display) {
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  XSync(display_, False);
}

SelectionReader::~SelectionReader() {
  XDestroyWindow(display_, window_);
  XSync(display_, False);
}

void SelectionReader::Claim(const char* selection) {
  XSetSelectionOwner(display_, XInternAtom(display_, selection, False), window_, CurrentTime);
  XSync(display_, False);
}

std::optional<std::string> SelectionReader::WaitForNewText(const char* selection,
                                                           std::chrono::milliseconds timeout) {
  const Atom sel = XInternAtom(display_, selection, False);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const bool owned = WaitUntil(timeout, [&] {
    const Window owner = XGetSelectionOwner(display_, sel);
    return owner != None && owner != window_;
  });
  if (!owned) return std::nullopt;

  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  const Atom property = XInternAtom(display_, "E2E_SELECTION", False);
  XDeleteProperty(display_, window_, property);
  XConvertSelection(display_, sel, utf8, property, window_, CurrentTime);
  XSync(display_, False);
  XEvent event;
  bool notified = false;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // The answer gets what is left of the timeout, but at least 500 ms, so the call can overrun: if
  // an owner appears 4.8 s into a 5 s timeout, the wait is 500 ms, not 200.
  WaitUntil(std::max(left, std::chrono::milliseconds(500)), [&] {
    notified = XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event);
    return notified;
  });
  // An owner that cannot supply UTF-8 answers with property None.
  if (!notified || event.xselection.property == None) return std::nullopt;

  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> text;
  // The length counts 32-bit units, so at most 262144 bytes are read. Format 8 means plain bytes;
  // an incremental transfer announces itself with format 32 and gives no text here.
  if (XGetWindowProperty(display_, window_, property, 0, 65536, True, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      format == 8 && data)
    text = std::string(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return text;
}

}  // namespace e2e
