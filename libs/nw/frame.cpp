// Start-up and shut-down by use count, and the library's version.
#include <cstdint>
#include <memory>
#include <mutex>

#include "libkorvex-nw.h"
#include "receive_limits.h"
#include "runtime.h"

namespace korvex::nw {
namespace {

// Guarded by the mutex, so an init racing the last fini sees either the
// running library or the stopped one.
std::mutex gLifecycle;
uint64_t gUseCount = 0;
// A library still running at exit is stopped by the exiting thread before its reference goes:
// a socket or callback thread briefly holding the runtime must never be the one to destroy it,
// since that thread cannot join itself. Made on first use, after the library's load-time
// objects, so it is stopped before they go.
struct RunningRuntime {
  std::shared_ptr<Runtime> runtime;
  ~RunningRuntime() {
    if (runtime) runtime->stop();
  }
};
RunningRuntime& gRuntime() {
  static RunningRuntime running;
  return running;
}

}  // namespace

// Never destroyed, as the socket threads read it until they stop.
ReceiveLimits& receiveLimits() {
  static auto* limits = new ReceiveLimits;
  return *limits;
}

std::shared_ptr<Runtime> runtime() {
  std::lock_guard lock(gLifecycle);
  return gRuntime().runtime;
}

}  // namespace korvex::nw

using namespace korvex::nw;

extern "C" KORVEX_EXPORT korvex_nw_status korvex_nw_init(void) {
  std::lock_guard lock(gLifecycle);
  if (gUseCount == 0) {
    // Threads that cannot start (the process's thread limit, no memory for a stack) leave the
    // library stopped and take no use.
    try {
      gRuntime().runtime = std::make_shared<Runtime>();
    } catch (...) {
      return KORVEX_NW_ERROR_UNSUCCESSFUL;
    }
  }
  ++gUseCount;
  return KORVEX_NW_OK;
}

extern "C" KORVEX_EXPORT void korvex_nw_fini(void) {
  std::shared_ptr<Runtime> stopping;
  {
    std::lock_guard lock(gLifecycle);
    // An unmatched fini would otherwise wrap the count and keep the library
    // "running" for good.
    if (gUseCount == 0 || --gUseCount != 0) return;
    stopping = std::move(gRuntime().runtime);
  }
  // Stopped outside the lock: callbacks that run during the stop may call
  // into the library, and a call in flight may still hold the runtime.
  stopping->stop();
}

extern "C" KORVEX_EXPORT bool korvex_nw_is_initialized(void) {
  std::lock_guard lock(gLifecycle);
  return gUseCount != 0;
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
