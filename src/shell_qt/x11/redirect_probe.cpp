/*
 * Tells whether another client has manually redirected the root's children, by trying the same on
 * a tiny window kept for the purpose. The constructor makes that window only where the Composite
 * extension is present; its id, zero otherwise, is what the query and the destructor go by. The
 * connection is borrowed: it is flushed here but not closed, so it must outlive the probe.
 */
#include "shell_qt/x11/redirect_probe.h"

#include <cstdlib>

#include <xcb/composite.h>
#include <xcb/xcb.h>

namespace glasslate {

namespace {

constexpr uint8_t kBadAccess = 10;

bool CompositePresent(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_composite_id);
  if (!extension || !extension->present) return false;
  // The version is told before any other request of the extension.
  std::free(xcb_composite_query_version_reply(
      connection, xcb_composite_query_version(connection, XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION),
      nullptr));
  return true;
}

}  // namespace

X11RedirectProbe::X11RedirectProbe(xcb_connection_t* connection, uint32_t root) : connection_(connection) {
  if (!connection_ || !CompositePresent(connection_)) return;
  window_ = xcb_generate_id(connection_);
  // Override-redirect: no window manager takes it, were it ever mapped.
  const uint32_t overrideRedirect = 1;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
  xcb_flush(connection_);
}

X11RedirectProbe::~X11RedirectProbe() {
  if (!window_) return;
  xcb_destroy_window(connection_, window_);
  // The connection stays open, so without a flush the request could sit in its buffer.
  xcb_flush(connection_);
}

bool X11RedirectProbe::RootChildrenRedirected() const {
  if (!window_) return false;
  const xcb_void_cookie_t redirect =
      xcb_composite_redirect_window_checked(connection_, window_, XCB_COMPOSITE_REDIRECT_MANUAL);
  // Taken back in the same flush; refused (BadValue) where the redirect was.
  const xcb_void_cookie_t unredirect =
      xcb_composite_unredirect_window_checked(connection_, window_, XCB_COMPOSITE_REDIRECT_MANUAL);
  // This check sends both buffered requests and waits for the answer. Only an Access error means
  // redirected: success, or a refusal for another reason, gives false.
  xcb_generic_error_t* refused = xcb_request_check(connection_, redirect);
  std::free(xcb_request_check(connection_, unredirect));
  const bool redirected = refused && refused->error_code == kBadAccess;
  std::free(refused);
  return redirected;
}

}  // namespace glasslate
