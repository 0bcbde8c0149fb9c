/*
 * Makes a private System V segment, attaches it here and then on the server, and hands it out only
 * when both attachments hold. Each failure undoes what was done before it, and serverRefused is
 * set only when the server was the one to fail.
 */
#include "shell_qt/x11/shared_segment.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace glasslate {

std::unique_ptr<X11SharedSegment> X11SharedSegment::Attach(xcb_connection_t* connection, size_t bytes,
                                                           bool serverWrites, bool& serverRefused) {
  serverRefused = false;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* memory = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
  if (memory == reinterpret_cast<void*>(-1)) {
    // A segment nobody is attached to would otherwise outlive the process.
    if (id >= 0) shmctl(id, IPC_RMID, nullptr);
    return nullptr;
  }
  const xcb_shm_seg_t segment = xcb_generate_id(connection);
  const uint8_t readOnly = serverWrites ? 0 : 1;
  // The checked request waits for the server's answer, so the server has attached before the
  // segment is marked for removal.
  xcb_generic_error_t* error =
      xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, static_cast<uint32_t>(id), readOnly));
  // Marked for removal now: it goes away once both sides have let go, even
  // if this process dies.
  shmctl(id, IPC_RMID, nullptr);
  if (error) {
    std::free(error);
    shmdt(memory);
    serverRefused = true;
    return nullptr;
  }
  return std::unique_ptr<X11SharedSegment>(
      new X11SharedSegment(connection, segment, static_cast<uint8_t*>(memory), bytes));
}

X11SharedSegment::~X11SharedSegment() {
  xcb_shm_detach(connection_, id_);
  shmdt(memory_);
}

}  // namespace glasslate
