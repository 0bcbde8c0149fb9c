/*
 * Reads the whole desktop through wlr-screencopy on a Wayland connection of its own and joins the
 * outputs' pictures into one. CaptureDesktopByScreencopy works in stages: one roundtrip binds the
 * globals, a second collects what the outputs report, then a frame is requested for each output
 * and events are dispatched until all are finished. The listeners store into Output through the
 * pointers given at registration, and a frame moves from buffer description to copy request to
 * ready or failed. One deadline is shared by all the waits, and an error at any stage ends the
 * capture without a picture.
 */
#include "shell_qt/wayland/screencopy.h"

#include <wayland-client-core.h>
#include <wayland-client-protocol.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "shell_qt/wayland/screencopy_pixels.h"
#include "shell_qt/wayland/dispatch.h"
#include "shell_qt/wayland/shm_buffer.h"
#include "shell_qt/wayland/screencopy_protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace glasslate {

namespace {

// The versions whose events our listeners know.
constexpr uint32_t kOutputVersion = 3;
constexpr uint32_t kXdgOutputManagerVersion = 3;

// One wl_output: its place in the layout and, once asked, its frame.
struct Output {
  Output(uint32_t globalName, wl_output* proxy) : name(globalName), output(proxy) {}
  // The buffer, the frame and the xdg-output object go before the wl_output they were made for.
  // wl_output_release exists from version 3 on and tells the compositor; below that only the
  // client's proxy can be destroyed.
  ~Output() {
    frameBuffer.reset();
    if (frame != nullptr) wlr_screencopy::DestroyFrame(frame);
    if (xdgOutput != nullptr) zxdg_output_v1_destroy(xdgOutput);
    if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
      wl_output_release(output);
    else
      wl_output_destroy(output);
  }
  // Copying is off because listeners hold the object's address and the destructor frees the
  // proxies.
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  uint32_t name;
  wl_output* output;
  zxdg_output_v1* xdgOutput = nullptr;
  QString label;                         // xdg-output's name, when the compositor gives one
  int32_t geometryX = 0, geometryY = 0;  // wl_output's place, the fallback
  // Set once xdg-output has sent a position, since 0, 0 is a valid place and cannot mark a missing
  // one.
  bool logicalPlace = false;
  int32_t logicalX = 0, logicalY = 0;
  int32_t scale = 1;
  int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;

  wl_proxy* frame = nullptr;
  uint32_t frameVersion = 0;
  bool haveShape = false;
  ScreencopyBufferShape shape;
  std::unique_ptr<WaylandShmBuffer> frameBuffer;
  bool yInvert = false;
  bool finished = false;  // ready, failed or refused
  // Empty on a finished output means success, with the image in picture.
  QString error;
  QImage picture;

  // With no name sent, the registry number stands in, such as #42.
  QString Label() const { return label.isEmpty() ? QStringLiteral("#%1").arg(name) : label; }
};

// The connection and everything bound on it; the destructor undoes it all
// in order, whatever point the capture reached.
struct Connection {
  ~Connection() {
    // Outputs go first, while the display that carries their destroy requests still exists; the
    // display goes last because the proxies belong to it.
    outputs.clear();
    if (screencopy != nullptr) wlr_screencopy::DestroyManager(screencopy);
    if (xdgOutputManager != nullptr) zxdg_output_manager_v1_destroy(xdgOutputManager);
    if (shm != nullptr) wl_shm_destroy(shm);
    if (registry != nullptr) wl_registry_destroy(registry);
    if (display != nullptr) wl_display_disconnect(display);
  }

  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_shm* shm = nullptr;
  zxdg_output_manager_v1* xdgOutputManager = nullptr;
  wl_proxy* screencopy = nullptr;
  // unique_ptr keeps each Output at one address while the vector grows, since listeners hold raw
  // pointers to it.
  std::vector<std::unique_ptr<Output>> outputs;
};

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
                int32_t transform) {
  auto* output = static_cast<Output*>(data);
  output->geometryX = x;
  output->geometryY = y;
  output->transform = transform;
}
// Events without use here still get an empty handler, since libwayland aborts the program on a
// null listener entry.
void OnMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void OnOutputDone(void*, wl_output*) {}
void OnScale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = factor; }
void OnOutputName(void*, wl_output*, const char*) {}
void OnOutputDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {OnGeometry, OnMode,       OnOutputDone,
                                            OnScale,    OnOutputName, OnOutputDescription};

void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  auto* output = static_cast<Output*>(data);
  output->logicalPlace = true;
  output->logicalX = x;
  output->logicalY = y;
}
void OnLogicalSize(void*, zxdg_output_v1*, int32_t, int32_t) {}
void OnXdgDone(void*, zxdg_output_v1*) {}
void OnXdgName(void* data, zxdg_output_v1*, const char* name) {
  static_cast<Output*>(data)->label = QString::fromUtf8(name);
}
void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {OnLogicalPosition, OnLogicalSize, OnXdgDone, OnXdgName,
                                                    OnXdgDescription};

// Binds the first shm, xdg-output manager and screencopy manager announced, and each output. The
// version is the lower of the one offered and the newest one handled: an output offered at 4 is
// bound at 3, one offered at 2 stays at 2.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto* connection = static_cast<Connection*>(data);
  const auto bind = [&](const wl_interface* type, uint32_t newest) {
    return wl_registry_bind(registry, name, type, std::min(version, newest));
  };
  if (std::strcmp(interface, wl_shm_interface.name) == 0 && connection->shm == nullptr) {
    connection->shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    auto* proxy = static_cast<wl_output*>(bind(&wl_output_interface, kOutputVersion));
    if (proxy == nullptr) return;
    connection->outputs.push_back(std::make_unique<Output>(name, proxy));
    wl_output_add_listener(proxy, &kOutputListener, connection->outputs.back().get());
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 &&
             connection->xdgOutputManager == nullptr) {
    connection->xdgOutputManager =
        static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, kXdgOutputManagerVersion));
  } else if (std::strcmp(interface, wlr_screencopy::kManagerInterface.name) == 0 && connection->screencopy == nullptr) {
    connection->screencopy =
        static_cast<wl_proxy*>(bind(&wlr_screencopy::kManagerInterface, wlr_screencopy::kMaxVersion));
  }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {
  // An output that goes away during the capture fails its frame.
}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// The first outcome stands: a later call changes nothing, so a failure is not overwritten by a
// success. An empty error means success. The buffer is freed here, so picture must not refer to
// its memory.
void Finish(Output* output, QString error) {
  if (output->finished) return;
  output->finished = true;
  output->error = std::move(error);
  output->frameBuffer.reset();
}

// The buffer is made and the copy asked for once the compositor has
// described every kind of buffer it takes: at buffer_done from version 3,
// at the buffer event itself before.
void RequestCopy(Output* output, wl_shm* shm) {
  if (output->finished) return;
  // Reached when buffer_done arrives with no shared-memory description before it, for instance
  // when only a dmabuf was offered.
  if (!output->haveShape) {
    Finish(output, QStringLiteral("The compositor offers no shared-memory picture of output %1.").arg(output->Label()));
    return;
  }
  // The description comes from the compositor, so it is checked before any memory is sized from
  // it.
  const ScreencopyBufferCheck check = CheckScreencopyBuffer(output->shape, output->Label());
  if (!check.error.isEmpty()) {
    Finish(output, check.error);
    return;
  }
  output->frameBuffer = WaylandShmBuffer::Create(shm, static_cast<int32_t>(output->shape.width),
                                                 static_cast<int32_t>(output->shape.height),
                                                 static_cast<int32_t>(output->shape.stride), output->shape.format);
  if (output->frameBuffer == nullptr) {
    Finish(output, QStringLiteral("There is not enough memory for the picture of output %1 (%2 × %3 pixels).")
                       .arg(output->Label())
                       .arg(output->shape.width)
                       .arg(output->shape.height));
    return;
  }
  wlr_screencopy::Copy(output->frame, output->frameBuffer->Buffer());
}

// What a frame's listener needs: wl_shm lives on the connection, not on Output, and RequestCopy
// uses both.
struct FrameContext {
  Output* output;
  wl_shm* shm;
};

void OnFrameBuffer(void* data, wl_proxy*, uint32_t format, uint32_t width, uint32_t height, uint32_t stride) {
  auto* context = static_cast<FrameContext*>(data);
  Output* output = context->output;
  // Only the first description counts: the buffer is made from it.
  if (output->haveShape || output->finished) return;
  // Set before RequestCopy, which fails an output that has no shape.
  output->haveShape = true;
  output->shape = {format, width, height, stride};
  if (output->frameVersion < 3) RequestCopy(output, context->shm);
}
// The protocol sends the flags before ready, so yInvert is settled when the picture is converted.
void OnFrameFlags(void* data, wl_proxy*, uint32_t flags) {
  static_cast<FrameContext*>(data)->output->yInvert = (flags & wlr_screencopy::kFlagYInvert) != 0;
}
void OnFrameReady(void* data, wl_proxy*, uint32_t, uint32_t, uint32_t) {
  Output* output = static_cast<FrameContext*>(data)->output;
  if (output->finished) return;
  if (output->frameBuffer == nullptr) {
    Finish(output,
           QStringLiteral("The compositor sent output %1 without having been asked to copy it.").arg(output->Label()));
    return;
  }
  output->picture = ScreencopyBufferToImage(output->frameBuffer->Data(), output->shape, output->yInvert);
  Finish(output, output->picture.isNull()
                     ? QStringLiteral("There is not enough memory for the picture of output %1.").arg(output->Label())
                     : QString());
}
void OnFrameFailed(void* data, wl_proxy*) {
  Output* output = static_cast<FrameContext*>(data)->output;
  Finish(output, QStringLiteral("The compositor could not copy the picture of output %1.").arg(output->Label()));
}
void OnFrameDamage(void*, wl_proxy*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnFrameLinuxDmabuf(void*, wl_proxy*, uint32_t, uint32_t, uint32_t) {}
void OnFrameBufferDone(void* data, wl_proxy*) {
  auto* context = static_cast<FrameContext*>(data);
  RequestCopy(context->output, context->shm);
}
const wlr_screencopy::FrameListener kFrameListener = {
    OnFrameBuffer, OnFrameFlags, OnFrameReady, OnFrameFailed, OnFrameDamage, OnFrameLinuxDmabuf, OnFrameBufferDone};

QString ConnectionLost(wl_display* display) {
  const int error = wl_display_get_error(display);
  if (error == EPROTO)
    return QStringLiteral("The compositor ended the connection over a protocol error while the desktop was read.");
  // With no error recorded the text falls back to EPIPE, as strerror(0) would speak of success.
  return QStringLiteral("The connection to the compositor broke while the desktop was read (%1).")
      .arg(QString::fromLocal8Bit(std::strerror(error != 0 ? error : EPIPE)));
}

QString TimedOut(int timeoutMs) {
  return QStringLiteral("The compositor did not hand over the desktop within %1 ms.").arg(timeoutMs);
}

}  // namespace

DesktopPicture CaptureDesktopByScreencopy(int timeoutMs) {
  // A negative timeout counts as 0. The deadline is fixed once, so time spent in one stage is
  // taken from the next: with 2000 ms, a first roundtrip of 300 ms leaves 1700 ms for the rest.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  const char* socket = std::getenv("WAYLAND_DISPLAY");
  // WAYLAND_SOCKET alone is enough: libwayland then takes an already open descriptor and needs no
  // name.
  if ((socket == nullptr || *socket == '\0') && std::getenv("WAYLAND_SOCKET") == nullptr)
    return {{},
            QStringLiteral("This is not a Wayland session (WAYLAND_DISPLAY is not set), so the desktop cannot be "
                           "read through Wayland.")};

  Connection connection;
  connection.display = wl_display_connect(nullptr);
  if (connection.display == nullptr)
    return {{},
            QStringLiteral("Cannot connect to the Wayland compositor \"%1\": %2.")
                .arg(QString::fromLocal8Bit(socket != nullptr ? socket : ""))
                .arg(QString::fromLocal8Bit(std::strerror(errno)))};
  connection.registry = wl_display_get_registry(connection.display);
  if (connection.registry == nullptr) return {{}, ConnectionLost(connection.display)};
  // The listener is given the address of the local connection, which must therefore stay in place
  // as long as events are dispatched.
  wl_registry_add_listener(connection.registry, &kRegistryListener, &connection);

  // Turns a wait's outcome into an error text, empty for kDone, so that each stage can return it
  // directly.
  const auto wait = [&](WaylandWait result) -> QString {
    if (result == WaylandWait::kTimedOut) return TimedOut(timeoutMs);
    if (result == WaylandWait::kConnectionLost) return ConnectionLost(connection.display);
    return {};
  };
  // The globals; then, in a second roundtrip, what the outputs bound in the
  // first say about themselves.
  if (QString error = wait(RoundtripUntil(connection.display, deadline)); !error.isEmpty()) return {{}, error};
  // Only this return gives true as the third field, which sets a desktop without the protocol
  // apart from the other failures returned here.
  if (connection.screencopy == nullptr)
    return {{},
            QStringLiteral("This desktop does not offer screencopy (wlroots' zwlr_screencopy_manager_v1), so its "
                           "picture cannot be read without asking."),
            true};
  if (connection.shm == nullptr)
    return {{}, QStringLiteral("The compositor offers no shared memory (wl_shm) to copy the desktop into.")};
  if (connection.outputs.empty()) return {{}, QStringLiteral("The compositor reports no outputs (screens) to read.")};
  // Done only after the first roundtrip: the manager and the outputs may be announced in any
  // order, so OnGlobal cannot count on having both.
  if (connection.xdgOutputManager != nullptr)
    for (const auto& output : connection.outputs) {
      output->xdgOutput = zxdg_output_manager_v1_get_xdg_output(connection.xdgOutputManager, output->output);
      if (output->xdgOutput != nullptr)
        zxdg_output_v1_add_listener(output->xdgOutput, &kXdgOutputListener, output.get());
    }
  // Runs even without an xdg-output manager, as the outputs' own geometry, scale and transform
  // arrive here.
  if (QString error = wait(RoundtripUntil(connection.display, deadline)); !error.isEmpty()) return {{}, error};

  // Every output at once: the compositor copies each at its next frame.
  std::vector<FrameContext> contexts;
  // The listeners keep pointers into contexts, so it must not reallocate while it is filled;
  // reserving the full count ensures that.
  contexts.reserve(connection.outputs.size());
  for (const auto& output : connection.outputs) {
    contexts.push_back({output.get(), connection.shm});
    output->frame = wlr_screencopy::CaptureOutput(connection.screencopy, false, output->output);
    if (output->frame == nullptr) return {{}, ConnectionLost(connection.display)};
    output->frameVersion = wl_proxy_get_version(output->frame);
    wlr_screencopy::AddFrameListener(output->frame, &kFrameListener, &contexts.back());
  }
  const auto allFinished = [&] {
    return std::all_of(connection.outputs.begin(), connection.outputs.end(),
                       [](const auto& output) { return output->finished; });
  };
  // A failed output also counts as finished, so this wait ends even when some frames fail; their
  // errors are looked at below.
  if (QString error = wait(DispatchUntil(connection.display, allFinished, deadline)); !error.isEmpty())
    return {{}, error};

  std::vector<PlacedOutputPicture> pictures;
  for (const auto& output : connection.outputs) {
    // One output's error discards the other pictures as well: the result is the whole desktop or
    // nothing.
    if (!output->error.isEmpty()) return {{}, output->error};
    // xdg-output's logical place is the layout's; wl_output's geometry is
    // the fallback where the compositor lacks it.
    const int32_t x = output->logicalPlace ? output->logicalX : output->geometryX;
    const int32_t y = output->logicalPlace ? output->logicalY : output->geometryY;
    // The output's transform is applied to the picture before it is placed, and a reported scale
    // below 1 is passed on as 1.
    pictures.push_back({UprightOutputPicture(output->picture, output->transform), x, y, std::max(output->scale, 1)});
  }
  return ComposeOutputPictures(pictures);
}

}  // namespace glasslate
