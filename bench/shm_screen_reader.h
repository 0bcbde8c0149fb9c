// The whole root window, read through shared memory (XShmGetImage) into an
// image of the reader's own: the benchmark probes watch the screen with it.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Keeps one shared memory segment that the X server fills with the root window's pixels, so they
// need not pass through the connection. The constructor stops at the first step that fails, so Ok
// must hold before a read. Each Read overwrites the last picture: comparing two moments takes a
// second reader or a saved copy.
class ScreenReader {
 public:
  ScreenReader(Display* d, int w, int h) : d_(d) {
    const int screen = DefaultScreen(d);
    image_ = XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap,
                             nullptr, &shm_, static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!image_) return;
    // Row padding counts too: 1080 rows of 7680 bytes make 8,294,400.
    bytes_ = static_cast<size_t>(image_->bytes_per_line) * static_cast<size_t>(h);
    shm_.shmid = shmget(IPC_PRIVATE, bytes_, IPC_CREAT | 0600);
    if (shm_.shmid < 0) return;
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    attached_ = shm_.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(d, &shm_);
    XSync(d, False);
    // After the sync the server has handled the attach; the marked segment then lasts until the
    // last detach, even if the process dies.
    shmctl(shm_.shmid, IPC_RMID, nullptr);
  }
  ~ScreenReader() {
    if (attached_) XShmDetach(d_, &shm_);
    if (shm_.shmaddr && shm_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm_.shmaddr);
    if (image_) {
      // The pixels belong to the segment, so XDestroyImage must not free them.
      image_->data = nullptr;
      XDestroyImage(image_);
    }
  }
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  // Attached, with 32-bit pixels (what At reads).
  bool Ok() const { return attached_ && image_->bits_per_pixel == 32; }
  bool Read() { return XShmGetImage(d_, DefaultRootWindow(d_), image_, 0, 0, AllPlanes); }
  const char* Data() const { return image_->data; }
  size_t Bytes() const { return bytes_; }
  // No bounds check. The mask drops the top byte: 0xFF20FF20 gives 0x20FF20.
  uint32_t At(int x, int y) const {
    return reinterpret_cast<const uint32_t*>(image_->data + static_cast<ptrdiff_t>(y) * image_->bytes_per_line)[x] &
           0xFFFFFF;
  }
  bool Same(const ScreenReader& o) const { return std::memcmp(Data(), o.Data(), bytes_) == 0; }
  // `o` must hold at least Bytes() bytes.
  bool Same(const std::vector<char>& o) const { return std::memcmp(Data(), o.data(), bytes_) == 0; }

 private:
  // Not owned; it must stay open until the destructor has run.
  Display* d_;
  XShmSegmentInfo shm_{};
  XImage* image_ = nullptr;
  size_t bytes_ = 0;
  bool attached_ = false;
};
