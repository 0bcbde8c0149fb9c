// Memory this process shares with the X server (MIT-SHM): a System V
// segment attached on both sides. The desktop read and the presenter both
// move pixels through one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace glasslate {

class X11SharedSegment {
 public:
  // `bytes` of memory attached on `connection`'s server; null when the
  // system gives no such segment (too large for its limits, perhaps: a
  // smaller one may do), or when the server cannot attach it (a display on
  // another machine cannot see this memory): `serverRefused` then says
  // which. `serverWrites`: the server puts pixels into it (reads of the
  // screen); else it only reads them.
  static std::unique_ptr<X11SharedSegment> Attach(xcb_connection_t* connection, size_t bytes, bool serverWrites,
                                                  bool& serverRefused);
  // Detaches both sides: the server must be done with the memory.
  ~X11SharedSegment();
  X11SharedSegment(const X11SharedSegment&) = delete;
  X11SharedSegment& operator=(const X11SharedSegment&) = delete;

  uint8_t* Memory() const { return memory_; }
  size_t Size() const { return size_; }
  // The server's name for it, for the requests that put or get pixels.
  uint32_t Id() const { return id_; }

 private:
  X11SharedSegment(xcb_connection_t* connection, uint32_t id, uint8_t* memory, size_t size)
      : connection_(connection), id_(id), memory_(memory), size_(size) {}

  xcb_connection_t* connection_;
  uint32_t id_;
  uint8_t* memory_;
  size_t size_;
};

}  // namespace glasslate
