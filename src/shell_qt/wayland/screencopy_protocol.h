// The client side of wlroots' screencopy protocol (zwlr_screencopy_manager_v1
// and zwlr_screencopy_frame_v1, up to version 3). No Debian package ships the
// protocol's XML, so the message tables and the few request calls we make are
// written here by hand instead of generated.
//
// The tables live in namespace glasslate with C++ linkage, so they cannot
// collide with a generated copy that some other library in the process (a
// Qt platform plugin, say) carries under the usual C names.
#pragma once

#include <cstdint>

struct wl_buffer;
struct wl_interface;
struct wl_output;
struct wl_proxy;

namespace glasslate::wlr_screencopy {

extern const wl_interface kManagerInterface;
extern const wl_interface kFrameInterface;

// The newest version whose messages the tables describe.
constexpr uint32_t kMaxVersion = 3;
// zwlr_screencopy_frame_v1.flags: the rows come bottom row first.
constexpr uint32_t kFlagYInvert = 1;

// The frame's events in the protocol's order; libwayland calls them with the
// listener's data and the frame first. `linux_dmabuf` and `buffer_done` come
// only on version 3 (buffer_done: every buffer kind has been announced, the
// copy may be asked for), `damage` only after copy_with_damage.
struct FrameListener {
  void (*buffer)(void* data, wl_proxy* frame, uint32_t format, uint32_t width, uint32_t height, uint32_t stride);
  void (*flags)(void* data, wl_proxy* frame, uint32_t flags);
  void (*ready)(void* data, wl_proxy* frame, uint32_t tvSecHi, uint32_t tvSecLo, uint32_t tvNsec);
  void (*failed)(void* data, wl_proxy* frame);
  void (*damage)(void* data, wl_proxy* frame, uint32_t x, uint32_t y, uint32_t width, uint32_t height);
  void (*linuxDmabuf)(void* data, wl_proxy* frame, uint32_t format, uint32_t width, uint32_t height);
  void (*bufferDone)(void* data, wl_proxy* frame);
};

// manager.capture_output: a new frame of the whole output; null when the
// request could not be made.
wl_proxy* CaptureOutput(wl_proxy* manager, bool overlayCursor, wl_output* output);
// manager.destroy; frames made by it stay valid.
void DestroyManager(wl_proxy* manager);
int AddFrameListener(wl_proxy* frame, const FrameListener* listener, void* data);
// frame.copy: into a buffer of the kind the buffer event described.
void Copy(wl_proxy* frame, wl_buffer* buffer);
// frame.destroy, allowed at any time.
void DestroyFrame(wl_proxy* frame);

}  // namespace glasslate::wlr_screencopy
