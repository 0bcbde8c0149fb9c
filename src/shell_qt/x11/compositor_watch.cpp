#include "shell_qt/x11/compositor_watch.h"

#include <QCoreApplication>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "shell_qt/x11/redirect_probe.h"

// Xlib's macros clash with the toolkit's names: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>

namespace glasslate {

namespace {

// An XFixes selection event as it comes off the wire (the XFixes protocol's
// SelectionNotify): the selection's byte offset.
constexpr size_t kSelectionAt = 12;

// The delays of the looks again while a manager has taken its selection
// but not yet redirected the windows (or keeps it, suspended), in ms: a
// few, then the events alone.
constexpr int kLookAgainMs[] = {20, 100, 400, 1500};

uint32_t Field32(const void* event, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, static_cast<const uint8_t*>(event) + at, sizeof value);
  return value;
}

}  // namespace

X11CompositorWatch::X11CompositorWatch(xcb_connection_t* connection, Display* display,
                                       std::function<void(bool)> changed)
    : connection_(connection), changed_(std::move(changed)) {
  // The program's windows are on the default screen.
  const int screen = display ? DefaultScreen(display) : 0;
  const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  if (!atom) return;
  selection_ = atom->atom;
  std::free(atom);
  if (!display) return;
  root_ = static_cast<uint32_t>(RootWindow(display, screen));
  probe_ = std::make_unique<X11RedirectProbe>(connection, root_);
  look_.setSingleShot(true);
  look_.setInterval(0);
  QObject::connect(&look_, &QTimer::timeout, [this] { Look(); });
  again_.setSingleShot(true);
  QObject::connect(&again_, &QTimer::timeout, [this] { Look(); });
  int errorBase = 0;
  if (XFixesQueryExtension(display, &eventBase_, &errorBase)) {
    // Asked for before the first look: no change after it is missed.
    XFixesSelectSelectionInput(display, root_, selection_,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    // The root's event mask is the connection's: the toolkit's own kept.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root_), nullptr);
    if (attributes) {
      const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
      std::free(attributes);
      xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(connection);
    XFlush(display);
    QCoreApplication::instance()->installNativeEventFilter(this);
  } else {
    eventBase_ = -1;
  }
  runs_ = Composited();
  if (!runs_) LookSoon();
}

X11CompositorWatch::~X11CompositorWatch() {
  if (eventBase_ < 0) return;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool X11CompositorWatch::Composited() const {
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
  const bool owned = owner && owner->owner != XCB_NONE;
  std::free(owner);
  return owned && probe_ && probe_->RootChildrenRedirected();
}

void X11CompositorWatch::LookSoon() {
  lookedAgain_ = 0;
  again_.stop();
  look_.start();
}

void X11CompositorWatch::Look() {
  const bool runs = Composited();
  if (runs != runs_) {
    runs_ = runs;
    if (changed_) changed_(runs);
  }
  if (runs || lookedAgain_ >= static_cast<int>(std::size(kLookAgainMs))) return;
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
  const bool owned = owner && owner->owner != XCB_NONE;
  std::free(owner);
  if (owned) again_.start(kLookAgainMs[lookedAgain_++]);
}

bool X11CompositorWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const uint8_t type = event->response_type & 0x7F;
  if (type == eventBase_ + XFixesSelectionNotify) {
    if (Field32(event, kSelectionAt) == selection_) LookSoon();  // not the clipboard's, say
    return false;  // the toolkit handles it as ever
  }
  uint32_t parent = 0, window = 0;
  switch (type) {
    case XCB_CREATE_NOTIFY: {
      const auto* created = static_cast<const xcb_create_notify_event_t*>(message);
      parent = created->parent;
      window = created->window;
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
      parent = destroyed->event;
      window = destroyed->window;
      break;
    }
    case XCB_MAP_NOTIFY: {
      const auto* mapped = static_cast<const xcb_map_notify_event_t*>(message);
      parent = mapped->event;
      window = mapped->window;
      break;
    }
    case XCB_UNMAP_NOTIFY: {
      const auto* unmapped = static_cast<const xcb_unmap_notify_event_t*>(message);
      parent = unmapped->event;
      window = unmapped->window;
      break;
    }
    default:
      return false;
  }
  if (parent == root_ && window != probe_->Window()) LookSoon();
  return false;
}

}  // namespace glasslate
