// A wl_buffer in shared memory of our own (an anonymous memfd), mapped for
// reading what the compositor writes into it.
#pragma once

#include <cstdint>
#include <memory>

struct wl_buffer;
struct wl_shm;

namespace glasslate {

class WaylandShmBuffer {
 public:
  // Null when the memory cannot be had (`bytes` = stride × height, already
  // checked to fit a wl_shm pool).
  static std::unique_ptr<WaylandShmBuffer> Create(wl_shm* shm, int32_t width, int32_t height, int32_t stride,
                                                  uint32_t format);
  ~WaylandShmBuffer();
  WaylandShmBuffer(const WaylandShmBuffer&) = delete;
  WaylandShmBuffer& operator=(const WaylandShmBuffer&) = delete;

  wl_buffer* Buffer() const { return buffer_; }
  const unsigned char* Data() const { return static_cast<const unsigned char*>(data_); }

 private:
  WaylandShmBuffer() = default;
  int fd_ = -1;
  void* data_ = nullptr;
  size_t bytes_ = 0;
  wl_buffer* buffer_ = nullptr;
};

}  // namespace glasslate
