#include "shell_qt/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client-protocol.h>

#include <cstdint>

namespace glasslate {

std::unique_ptr<WaylandShmBuffer> WaylandShmBuffer::Create(wl_shm* shm, int32_t width, int32_t height, int32_t stride,
                                                           uint32_t format) {
  if (width <= 0 || height <= 0 || stride <= 0) return nullptr;
  const int64_t bytes = int64_t{stride} * height;
  if (bytes > INT32_MAX) return nullptr;
  std::unique_ptr<WaylandShmBuffer> buffer(new WaylandShmBuffer);
  buffer->fd_ = memfd_create("glasslate-screencopy", MFD_CLOEXEC);
  if (buffer->fd_ < 0) return nullptr;
  // The file's pages come as the compositor writes them; a size the address
  // space cannot take fails at the mapping.
  if (ftruncate(buffer->fd_, bytes) != 0) return nullptr;
  buffer->bytes_ = static_cast<size_t>(bytes);
  void* data = mmap(nullptr, buffer->bytes_, PROT_READ, MAP_SHARED, buffer->fd_, 0);
  if (data == MAP_FAILED) return nullptr;
  buffer->data_ = data;
  wl_shm_pool* pool = wl_shm_create_pool(shm, buffer->fd_, static_cast<int32_t>(bytes));
  if (pool == nullptr) return nullptr;
  buffer->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
  // The buffer keeps the pool's memory alive on the compositor's side.
  wl_shm_pool_destroy(pool);
  if (buffer->buffer_ == nullptr) return nullptr;
  return buffer;
}

WaylandShmBuffer::~WaylandShmBuffer() {
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  if (data_ != nullptr) munmap(data_, bytes_);
  if (fd_ >= 0) close(fd_);
}

}  // namespace glasslate
