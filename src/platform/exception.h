// The base of the errors the program raises: the number conversions, the
// settings store and the shells throw it or an error derived from it, and
// the message loop shows its message.
#pragma once

#include <stdexcept>

namespace glasslate {

// The error a handler raises and the message loop shows.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace glasslate
