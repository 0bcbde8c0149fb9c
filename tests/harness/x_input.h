// Real input through the XTest extension, as a user's mouse and keyboard.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace e2e {

class XInput {
 public:
  // Throws std::runtime_error when the server lacks XTest.
  explicit XInput(Display* display);
  // Called after each button press, to let a window manager that grabs the
  // press pass it on before further input follows.
  void SetAfterPress(std::function<void()> afterPress) { afterPress_ = std::move(afterPress); }

  void MoveTo(int rootX, int rootY);
  void Press(unsigned button = 1);
  void Release(unsigned button = 1);
  void Click(int rootX, int rootY, unsigned button = 1);
  // One notch: button 4 turns away from the user (up), 5 towards (down).
  void WheelUp(int notches = 1);
  void WheelDown(int notches = 1);
  // Presses the modifiers (keysyms such as XK_Control_L), taps the key and
  // lets go in reverse order.
  void Key(KeySym key, std::initializer_list<KeySym> modifiers = {});
  // Holds a key (a modifier, say) down across other input, and lets it go.
  void PressKey(KeySym key);
  void ReleaseKey(KeySym key);
  // Types printable ASCII text, with Shift where the layout needs it.
  void Type(const std::string& text);

  // Input as a quick hand gives it: queued on the connection, nothing
  // waited for in between, until Send() passes all of it to the server at
  // once.
  void QueueClick(int rootX, int rootY, unsigned button = 1);
  void QueueKey(KeySym key);
  void Send() { Flush(); }

 private:
  KeyCode Code(KeySym key) const;
  void Flush();
  Display* display_;
  std::function<void()> afterPress_;
};

}  // namespace e2e
