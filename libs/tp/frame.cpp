// SPDX-License-Identifier: GPL-3.0-or-later
// Library start and stop, the default pool, version and status.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "default_pool.h"
#include "default_pool_size.h"
#include "guarded.h"
#include "libkorvex-core.h"
#include "libkorvex-tp.h"
#include "processors_of_process.h"
#include "thread_pool.h"

namespace korvex::tp {

namespace {

// Init and fini are serialised so that no caller of init returns before the
// default pool exists and no fini frees a pool that another init still hands out.
std::mutex g_lifecycle;
int64_t g_use_count = 0;
std::atomic<korvex_tp_context_s*> g_default_pool{nullptr};

// One worker per processor the process may run on: pinned to a few processors,
// or in a container with a processor set, more workers would only take turns.
korvex_tp_context_s* create_default_pool() {
  return guarded<korvex_tp_context_s*>(
      nullptr, [] { return new korvex_tp_context_s(default_pool_size(korvex::processors_of_process())); });
}

}  // namespace

ThreadPool* default_pool() { return g_default_pool.load(std::memory_order_acquire); }

}  // namespace korvex::tp

using namespace korvex::tp;

extern "C" KORVEX_EXPORT void korvex_tp_init(void) {
  guarded([] {
    std::lock_guard lock(g_lifecycle);
    if (g_use_count++ > 0) return;
    korvex_core_init();
    g_default_pool.store(create_default_pool(), std::memory_order_release);
  });
}

extern "C" KORVEX_EXPORT void korvex_tp_fini(void) {
  guarded([] {
    std::lock_guard lock(g_lifecycle);
    if (g_use_count == 0 || --g_use_count > 0) return;
    // Stays published while it drains: its running tasks may still queue onto it.
    delete g_default_pool.load(std::memory_order_acquire);
    g_default_pool.store(nullptr, std::memory_order_release);
    korvex_core_fini();
  });
}

extern "C" KORVEX_EXPORT const korvex_tp_version* korvex_tp_get_version(void) {
  static const korvex_tp_version version{0, 8, 1, 3, ""};
  return &version;
}

extern "C" KORVEX_EXPORT void korvex_tp_get_status(void* buffer, uint64_t size) {
  if (buffer == nullptr || size == 0) return;
  std::memset(buffer, 0, size);
  guarded([&] {
    const ThreadPool* pool = default_pool();
    if (pool == nullptr) return;
    korvex_tp_status status{};
    status.thread_count = static_cast<uint16_t>(pool->thread_count());
    status.busy_workers = static_cast<uint16_t>(pool->busy_workers());
    status.busy_callers = static_cast<uint16_t>(pool->busy_callers());
    status.queued = pool->queued();
    std::memcpy(buffer, &status, std::min<uint64_t>(size, sizeof status));
  });
}
