/*
 * Turns a press at window coordinates into a _NET_WM_MOVERESIZE client message sent to the root
 * window. Two replies are waited for first, the press's root position and the message's atom; if
 * either fails, the function returns with the pointer grab untouched. The ungrab, the message and
 * the flush then follow in that order.
 */
#include "shell_qt/x11/move_resize_request.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace glasslate {

void RequestMoveResize(xcb_connection_t* connection, uint32_t window, int x, int y, MoveResize what,
                       uint32_t button) {
  if (connection == nullptr || window == 0) return;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // The press's place on the root, asked of the server: the window stands
  // still while it is pressed, and the server knows where it is exactly.
  xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
      connection,
      xcb_translate_coordinates(connection, window, root, static_cast<int16_t>(x), static_cast<int16_t>(y)),
      nullptr);
  if (at == nullptr) return;
  const int16_t rootX = at->dst_x, rootY = at->dst_y;
  std::free(at);
  xcb_client_message_event_t message;
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  const char name[] = "_NET_WM_MOVERESIZE";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
  if (atom == nullptr) return;
  message.type = atom->atom;
  std::free(atom);
  // A negative root position is sign-extended: -5 travels as 0xFFFFFFFB and reads back as -5.
  message.data.data32[0] = static_cast<uint32_t>(rootX);
  message.data.data32[1] = static_cast<uint32_t>(rootY);
  message.data.data32[2] = static_cast<uint32_t>(what);
  message.data.data32[3] = button;
  message.data.data32[4] = 1;  // from an application
  // While this client holds the pointer, the window manager's own grab would fail as already
  // grabbed, so the release has to reach the server before the message.
  xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

}  // namespace glasslate
