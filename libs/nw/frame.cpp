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
std::shared_ptr<Runtime> gRuntime;

}  // namespace

ReceiveLimits& receiveLimits() {
  static ReceiveLimits limits;
  return limits;
}

std::shared_ptr<Runtime> runtime() {
  std::lock_guard lock(gLifecycle);
  return gRuntime;
}

}  // namespace korvex::nw

using namespace korvex::nw;

extern "C" KORVEX_EXPORT void korvex_nw_init(void) {
  std::lock_guard lock(gLifecycle);
  if (gUseCount++ == 0) gRuntime = std::make_shared<Runtime>();
}

extern "C" KORVEX_EXPORT void korvex_nw_fini(void) {
  std::shared_ptr<Runtime> stopping;
  {
    std::lock_guard lock(gLifecycle);
    // An unmatched fini would otherwise wrap the count and keep the library
    // "running" for good.
    if (gUseCount == 0 || --gUseCount != 0) return;
    stopping = std::move(gRuntime);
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
