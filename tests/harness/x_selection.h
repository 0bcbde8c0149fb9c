// Reading an X selection (CLIPBOARD, PRIMARY) as UTF-8 text, the way a
// paste would: how the tests read what an entry field holds.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>

namespace e2e {

class SelectionReader {
 public:
  explicit SelectionReader(Display* display);
  ~SelectionReader();
  SelectionReader(const SelectionReader&) = delete;
  SelectionReader& operator=(const SelectionReader&) = delete;

  // Takes the selection for this reader, so a later owner is known to hold
  // something new.
  void Claim(const char* selection);
  // Waits until another client owns the selection, then asks it for the
  // text.
  std::optional<std::string> WaitForNewText(const char* selection, std::chrono::milliseconds timeout);

 private:
  Display* display_;
  Window window_ = 0;
};

}  // namespace e2e
