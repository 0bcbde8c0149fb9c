/*
 * Fakes pointer and key events over one display connection, turning keysyms into keycodes through
 * the keyboard mapping first. The direct calls end in XSync, which returns once the server has
 * processed the events, not once a client has reacted to them. The Queue methods skip that sync
 * and leave it to a following Send.
 */
#include "x_input.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>
#include <vector>

namespace e2e {

XInput::XInput(Display* display) : display_(display) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor))
    throw std::runtime_error("the X server has no XTest extension");
}

void XInput::Flush() { XSync(display_, False); }

void XInput::MoveTo(int rootX, int rootY) {
  // Screen -1 stands for the screen the pointer is on.
  XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
  Flush();
}

void XInput::Press(unsigned button) {
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  Flush();
  // The server has the press by now, so the hook can wait for a window manager before the caller
  // sends the release. QueueClick bypasses the hook.
  if (afterPress_) afterPress_();
}

void XInput::Release(unsigned button) {
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  Flush();
}

void XInput::Click(int rootX, int rootY, unsigned button) {
  MoveTo(rootX, rootY);
  Press(button);
  Release(button);
}

void XInput::WheelUp(int notches) {
  for (int i = 0; i < notches; ++i) {
    Press(4);
    Release(4);
  }
}

void XInput::WheelDown(int notches) {
  for (int i = 0; i < notches; ++i) {
    Press(5);
    Release(5);
  }
}

KeyCode XInput::Code(KeySym key) const {
  const KeyCode code = XKeysymToKeycode(display_, key);
  // Keycode 0 is Xlib's answer for a keysym that the mapping has on no key.
  if (code == 0) throw std::runtime_error("no key for keysym " + std::to_string(key));
  return code;
}

void XInput::Key(KeySym key, std::initializer_list<KeySym> modifiers) {
  std::vector<KeyCode> held;
  for (KeySym m : modifiers) {
    held.push_back(Code(m));
    XTestFakeKeyEvent(display_, held.back(), True, CurrentTime);
  }
  const KeyCode code = Code(key);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(display_, *it, False, CurrentTime);
  Flush();
}

void XInput::PressKey(KeySym key) {
  XTestFakeKeyEvent(display_, Code(key), True, CurrentTime);
  Flush();
}

void XInput::ReleaseKey(KeySym key) {
  XTestFakeKeyEvent(display_, Code(key), False, CurrentTime);
  Flush();
}

void XInput::Type(const std::string& text) {
  for (const char ch : text) {
    const auto sym = static_cast<KeySym>(static_cast<unsigned char>(ch));  // Latin-1 keysyms are the code points
    // Newline and tab are refused too. Characters ahead of the refused one have already been typed
    // when this throws.
    if (ch < 0x20 || ch > 0x7E) throw std::runtime_error("Type() takes printable ASCII only");
    const KeyCode code = Code(sym);
    // Group 0, level 0 is the key's plain symbol. On a US layout 'a' equals it and is tapped
    // alone; 'A' sits on the same key but differs, so Shift is held.
    const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != sym;
    if (shifted) Key(sym, {XK_Shift_L});
    else Key(sym);
  }
}

void XInput::QueueClick(int rootX, int rootY, unsigned button) {
  XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
}

void XInput::QueueKey(KeySym key) {
  const KeyCode code = Code(key);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
}

}  // namespace e2e
