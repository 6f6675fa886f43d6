// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shut-down by use count, and the library's version.
#include <cstdint>
#include <memory>
#include <mutex>

#include "libkorvex-nw.h"
#include "receive_limits.h"
#include "runtime.h"

namespace korvex::nw {
namespace {

// The use count and the running library. Never destroyed: the process's exit may run the
// destructors of statics in any order, and one made before the first init (a device list that
// ends its searchers) still calls fini after every static of this library has gone.
struct Lifecycle {
  // Guarded, so an init racing the last fini sees either the running library or the stopped one.
  std::mutex lock;
  uint64_t useCount = 0;
  std::shared_ptr<Runtime> runtime;
  // Set once the process's exit stopped the library: no thread may start any more.
  bool exited = false;
};
Lifecycle& lifecycle() {
  static auto* state = new Lifecycle;
  return *state;
}

// A library still running at exit is stopped by the exiting thread, whatever thread that is:
// its sockets and callbacks must not outlive the statics they use. Later fini calls only count
// down. Made by the first init, so that it runs before the library's load-time objects go.
struct StopAtExit {
  ~StopAtExit() {
    std::shared_ptr<Runtime> stopping;
    {
      std::lock_guard lock(lifecycle().lock);
      lifecycle().exited = true;
      stopping = std::move(lifecycle().runtime);
    }
    if (stopping) stopping->stop();
  }
};

}  // namespace

// Never destroyed, as the socket threads read it until they stop.
ReceiveLimits& receiveLimits() {
  static auto* limits = new ReceiveLimits;
  return *limits;
}

std::shared_ptr<Runtime> runtime() {
  std::lock_guard lock(lifecycle().lock);
  return lifecycle().runtime;
}

}  // namespace korvex::nw

using namespace korvex::nw;

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_init(void) {
  Lifecycle& state = lifecycle();
  std::lock_guard lock(state.lock);
  if (state.exited) return KORVEX_NW_ERROR_UNSUCCESSFUL;
  if (state.useCount == 0) {
    // Threads that cannot start (the process's thread limit, no memory for a stack) leave the
    // library stopped and take no use.
    try {
      static StopAtExit stopAtExit;
      state.runtime = std::make_shared<Runtime>();
    } catch (...) {
      return KORVEX_NW_ERROR_UNSUCCESSFUL;
    }
  }
  ++state.useCount;
  return KORVEX_NW_OK;
}

extern "C" KORVEX_EXPORT void korvex_nw_fini(void) {
  std::shared_ptr<Runtime> stopping;
  {
    Lifecycle& state = lifecycle();
    std::lock_guard lock(state.lock);
    // An unmatched fini would otherwise wrap the count and keep the library
    // "running" for good.
    if (state.useCount == 0 || --state.useCount != 0) return;
    stopping = std::move(state.runtime);
  }
  // Stopped outside the lock: callbacks that run during the stop may call
  // into the library, and a call in flight may still hold the runtime.
  // Null when the process's exit stopped it already.
  if (stopping) stopping->stop();
}

extern "C" KORVEX_EXPORT bool korvex_nw_is_initialized(void) {
  std::lock_guard lock(lifecycle().lock);
  return lifecycle().useCount != 0;
}

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_set_undelivered_limits(uint64_t bytes, uint32_t messages) {
  if (bytes == 0 || messages == 0) return KORVEX_NW_ERROR_INVALID_ARGUMENT;
  receiveLimits().bytes = bytes;
  receiveLimits().messages = messages;
  return KORVEX_NW_OK;
}

extern "C" KORVEX_EXPORT const korvex_nw_version* korvex_nw_get_version(void) {
  static const korvex_nw_version version{1, 0, 0, 0, ""};
  return &version;
}
