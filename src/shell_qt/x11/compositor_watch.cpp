#include "shell_qt/x11/compositor_watch.h"

#include <QCoreApplication>
#include <cstdlib>
#include <cstring>
#include <string>

// Xlib's macros clash with the toolkit's names: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>

namespace glasslate {

namespace {

// An XFixes selection event as it comes off the wire (the XFixes protocol's
// SelectionNotify): the fields read here and their byte offsets.
constexpr size_t kSubtypeAt = 1;
constexpr size_t kOwnerAt = 8;
constexpr size_t kSelectionAt = 12;

uint32_t Field32(const void* event, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, static_cast<const uint8_t*>(event) + at, sizeof value);
  return value;
}

}  // namespace

X11CompositorWatch::X11CompositorWatch(xcb_connection_t* connection, Display* display,
                                       std::function<void(bool)> changed)
    : changed_(std::move(changed)) {
  // The program's windows are on the default screen.
  const int screen = display ? DefaultScreen(display) : 0;
  const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  if (!atom) return;
  selection_ = atom->atom;
  std::free(atom);
  int errorBase = 0;
  if (display && XFixesQueryExtension(display, &eventBase_, &errorBase)) {
    // Asked for before the owner is read: no change after the read is missed.
    XFixesSelectSelectionInput(display, RootWindow(display, screen), selection_,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    XFlush(display);
    QCoreApplication::instance()->installNativeEventFilter(this);
  } else {
    eventBase_ = -1;
  }
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection_), nullptr);
  runs_ = owner && owner->owner != XCB_NONE;
  std::free(owner);
}

X11CompositorWatch::~X11CompositorWatch() {
  if (eventBase_ < 0) return;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool X11CompositorWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7F) != eventBase_ + XFixesSelectionNotify) return false;
  if (Field32(event, kSelectionAt) != selection_) return false;  // the clipboard's, say
  // A new owner runs one; an owner's window destroyed or its client gone
  // leaves the selection without one.
  const uint8_t subtype = static_cast<const uint8_t*>(message)[kSubtypeAt];
  const bool runs = subtype == XFixesSetSelectionOwnerNotify && Field32(event, kOwnerAt) != XCB_NONE;
  if (runs != runs_) {
    runs_ = runs;
    if (changed_) changed_(runs);
  }
  return false;  // the toolkit handles it as ever
}

}  // namespace glasslate
