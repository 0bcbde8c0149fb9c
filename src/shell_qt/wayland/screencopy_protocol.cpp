#include "shell_qt/wayland/screencopy_protocol.h"

#include <wayland-client-core.h>
#include <wayland-client-protocol.h>

namespace glasslate::wlr_screencopy {

namespace {

// The interfaces of each message's object and new_id arguments, in argument
// order (null for the plain ones); the messages point into this one array.
// Not itself const: wl_message points to it through a non-const pointer.
const wl_interface* kTypes[] = {
    // manager.capture_output: frame, overlay_cursor, output
    &kFrameInterface,
    nullptr,
    &wl_output_interface,
    // manager.capture_output_region: frame, overlay_cursor, output, x, y, width, height
    &kFrameInterface,
    nullptr,
    &wl_output_interface,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    // frame.copy and frame.copy_with_damage: buffer
    &wl_buffer_interface,
    // the events carry plain numbers only
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
constexpr int kCaptureOutputTypes = 0;
constexpr int kCaptureRegionTypes = 3;
constexpr int kBufferArgTypes = 10;
constexpr int kPlainTypes = 11;

// A signature's leading digit is the version that added the message.
const wl_message kManagerRequests[] = {
    {"capture_output", "nio", kTypes + kCaptureOutputTypes},
    {"capture_output_region", "nioiiii", kTypes + kCaptureRegionTypes},
    {"destroy", "", kTypes + kPlainTypes},
};

const wl_message kFrameRequests[] = {
    {"copy", "o", kTypes + kBufferArgTypes},
    {"destroy", "", kTypes + kPlainTypes},
    {"copy_with_damage", "2o", kTypes + kBufferArgTypes},
};

const wl_message kFrameEvents[] = {
    {"buffer", "uuuu", kTypes + kPlainTypes},   {"flags", "u", kTypes + kPlainTypes},
    {"ready", "uuu", kTypes + kPlainTypes},     {"failed", "", kTypes + kPlainTypes},
    {"damage", "2uuuu", kTypes + kPlainTypes},  {"linux_dmabuf", "3uuu", kTypes + kPlainTypes},
    {"buffer_done", "3", kTypes + kPlainTypes},
};

// Request opcodes: their places in the tables above.
constexpr uint32_t kCaptureOutputOpcode = 0;
constexpr uint32_t kManagerDestroyOpcode = 2;
constexpr uint32_t kCopyOpcode = 0;
constexpr uint32_t kFrameDestroyOpcode = 1;

}  // namespace

const wl_interface kManagerInterface = {
    "zwlr_screencopy_manager_v1", static_cast<int>(kMaxVersion), 3, kManagerRequests, 0, nullptr,
};

const wl_interface kFrameInterface = {
    "zwlr_screencopy_frame_v1", static_cast<int>(kMaxVersion), 3, kFrameRequests, 7, kFrameEvents,
};

static_assert(sizeof(FrameListener) == 7 * sizeof(void (*)()), "one entry per frame event");

wl_proxy* CaptureOutput(wl_proxy* manager, bool overlayCursor, wl_output* output) {
  return wl_proxy_marshal_flags(manager, kCaptureOutputOpcode, &kFrameInterface, wl_proxy_get_version(manager), 0,
                                nullptr, overlayCursor ? 1 : 0, output);
}

void DestroyManager(wl_proxy* manager) {
  wl_proxy_marshal_flags(manager, kManagerDestroyOpcode, nullptr, wl_proxy_get_version(manager),
                         WL_MARSHAL_FLAG_DESTROY);
}

int AddFrameListener(wl_proxy* frame, const FrameListener* listener, void* data) {
  // libwayland walks the listener as an array of function pointers, one per event.
  return wl_proxy_add_listener(frame, reinterpret_cast<void (**)(void)>(const_cast<FrameListener*>(listener)), data);
}

void Copy(wl_proxy* frame, wl_buffer* buffer) {
  wl_proxy_marshal_flags(frame, kCopyOpcode, nullptr, wl_proxy_get_version(frame), 0, buffer);
}

void DestroyFrame(wl_proxy* frame) {
  wl_proxy_marshal_flags(frame, kFrameDestroyOpcode, nullptr, wl_proxy_get_version(frame), WL_MARSHAL_FLAG_DESTROY);
}

}  // namespace glasslate::wlr_screencopy
