/*
 * Asks the X server for a window's position on the root, its size and whether top-level requests
 * are redirected, and returns a place only if all three replies came.
 */
#include "shell_qt/x11/client_place.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "shell_qt/x11/session.h"
#include "shell_qt/x11/xcb_reply.h"

namespace glasslate {

std::optional<X11ClientPlace> ClientPlaceOnServer(X11Session& session, unsigned long window) {
  xcb_connection_t* connection = session.Toolkit();
  if (!connection || !window) return std::nullopt;
  const xcb_window_t client = static_cast<xcb_window_t>(window);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // All three asked before any answer is read: one round trip. An error (a
  // window already gone) is taken here, never left for the toolkit.
  const xcb_translate_coordinates_cookie_t placeAsked = xcb_translate_coordinates(connection, client, root, 0, 0);
  // Only the size is used from this reply: its x and y are relative to the parent, which may be a
  // window manager's frame.
  const xcb_get_geometry_cookie_t sizeAsked = xcb_get_geometry(connection, client);
  const xcb_get_window_attributes_cookie_t rootAsked = xcb_get_window_attributes(connection, root);
  xcb_generic_error_t* errors[3] = {};
  XcbReply<xcb_translate_coordinates_reply_t> place(
      xcb_translate_coordinates_reply(connection, placeAsked, &errors[0]));
  XcbReply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(connection, sizeAsked, &errors[1]));
  XcbReply<xcb_get_window_attributes_reply_t> rootAttributes(
      xcb_get_window_attributes_reply(connection, rootAsked, &errors[2]));
  // Freed before the check below, so the early return leaks nothing; entries without an error are
  // null, which free accepts.
  for (xcb_generic_error_t* error : errors) std::free(error);
  if (!place || !size || !rootAttributes) return std::nullopt;
  X11ClientPlace found;
  found.x = place->dst_x;
  found.y = place->dst_y;
  found.width = size->width;
  found.height = size->height;
  // The mask joins what all clients selected on the root, so another client's redirect shows here
  // too.
  found.redirected = (rootAttributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
  return found;
}

}  // namespace glasslate
