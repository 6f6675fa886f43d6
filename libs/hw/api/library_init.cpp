// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shut-down by use count, and the exports that describe the
// library itself. None of them touches the calling thread's status.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "api/library_context.h"
#include "api/library_globals.h"
#include "libkorvex-hw.h"

namespace korvex::hw {
namespace {

std::atomic<uint64_t> gUseCount{0};

// Opaque to the application, which only stores and reports these bytes.
constexpr uint8_t kConfig[KORVEX_HW_CONFIG_SIZE] = {'K', 'X', 'H', 'W', 1, 5, 6, 3, 0, 0, 0,
                                                    0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0};

// An export called from inside a callback can hold the last copy of a context
// after the last shut-down; its loop cannot stop and join itself, so the
// context goes on a thread of its own.
// Those threads are joined when the process ends, before the statics they use go away; all but
// one that waits for the exiting thread itself (an exit() from inside a callback), which would
// wait for good: that one is left to end with the process.
struct TeardownThreads {
  struct Teardown {
    std::thread thread;
    std::thread::id waitsFor;
  };
  std::mutex mutex;
  std::vector<Teardown> teardowns;
  ~TeardownThreads() {
    std::lock_guard guard(mutex);
    for (Teardown& teardown : teardowns) {
      if (!teardown.thread.joinable()) continue;
      if (teardown.waitsFor == std::this_thread::get_id())
        teardown.thread.detach();
      else
        teardown.thread.join();
    }
  }
};

void destroyContext(LibraryContext* context) {
  if (!context->isOnEventLoopThread()) {
    delete context;
    return;
  }
  static TeardownThreads teardowns;
  try {
    std::lock_guard guard(teardowns.mutex);
    // Room first: a thread made and then not stored would end the process.
    teardowns.teardowns.reserve(teardowns.teardowns.size() + 1);
    teardowns.teardowns.push_back({std::thread([context] { delete context; }), std::this_thread::get_id()});
  } catch (...) {
    // Without a thread the context is left alive rather than half torn down.
  }
}

}  // namespace
}  // namespace korvex::hw

using korvex::hw::gUseCount;

extern "C" KORVEX_EXPORT void korvex_hw_init(void) {
  std::lock_guard guard(korvex::hw::libraryMutex());
  if (gUseCount.fetch_add(1) != 0) return;
  try {
    std::shared_ptr<korvex::hw::LibraryContext> context(new korvex::hw::LibraryContext, korvex::hw::destroyContext);
    korvex::hw::libraryContextHolder().store(std::move(context));
  } catch (...) {
    // Nothing half built is published; the next start-up tries again.
    gUseCount.fetch_sub(1);
  }
}

extern "C" KORVEX_EXPORT void korvex_hw_fini(void) {
  std::lock_guard guard(korvex::hw::libraryMutex());
  // A shut-down without a start-up would otherwise wrap the count.
  if (gUseCount.load() == 0) return;
  if (gUseCount.fetch_sub(1) != 1) return;
  // Destroys the context here unless a running export still holds a copy.
  korvex::hw::libraryContextHolder().exchange(nullptr);
}

extern "C" KORVEX_EXPORT bool korvex_hw_is_initialized(void) {
  std::lock_guard guard(korvex::hw::libraryMutex());
  return gUseCount.load() != 0;
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_get_config(uint8_t* buffer, uint32_t length) {
  if (buffer != nullptr && length != 0) {
    std::memcpy(buffer, korvex::hw::kConfig, std::min<uint32_t>(length, KORVEX_HW_CONFIG_SIZE));
  }
  return KORVEX_HW_CONFIG_SIZE;
}
