/*
 * Decides from window properties on the server whether a live window manager lists
 * _NET_WM_MOVERESIZE. It looks up three atoms, follows the check window from the root and back to
 * itself, then scans the supported list; a failure at any step gives false. Nothing is cached, so
 * each call makes its blocking round trips again.
 */
#include "shell_qt/x11/move_resize_support.h"
#include "shell_qt/x11/xcb_reply.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace glasslate {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  // The 1 asks for existing atoms only: a name no client has interned gives XCB_ATOM_NONE instead
  // of being created.
  XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  if (!reply) return XCB_ATOM_NONE;
  return reply->atom;
}

// The window named by `window`'s property `check` (a WINDOW), or none.
xcb_window_t CheckWindowOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t check) {
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
  // A missing property comes back with format 0, and one of another type with no value; both end
  // here.
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return XCB_WINDOW_NONE;
  xcb_window_t named;
  std::memcpy(&named, xcb_get_property_value(reply.get()), sizeof named);
  return named;
}

}  // namespace

bool WindowManagerMovesOnRequest(xcb_connection_t* connection, uint32_t root) {
  if (connection == nullptr) return false;
  const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
  const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
  const xcb_atom_t moveResize = Atom(connection, "_NET_WM_MOVERESIZE");
  if (check == XCB_ATOM_NONE || supported == XCB_ATOM_NONE || moveResize == XCB_ATOM_NONE) return false;
  // The check window is the window manager's own only while it names itself.
  const xcb_window_t wm = CheckWindowOf(connection, root, check);
  // A leftover id of a destroyed window makes the second lookup fail, which gives none and so
  // differs from `wm`.
  if (wm == XCB_WINDOW_NONE || CheckWindowOf(connection, wm, check) != wm) return false;
  XcbReply<xcb_get_property_reply_t> list(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
  if (!list || list->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
  // The value length is in bytes: 240 bytes are 60 atoms.
  const int count = xcb_get_property_value_length(list.get()) / 4;
  for (int i = 0; i < count; ++i)
    if (atoms[i] == moveResize) return true;
  return false;
}

}  // namespace glasslate
