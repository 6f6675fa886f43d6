#include <sys/sysinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "cpu_features.h"
#include "libkorvex-core.h"

namespace {

std::atomic<int64_t> g_use_count{0};
std::mutex g_init_mutex;

constexpr korvex_core_version kVersion{0, 17, 0, 3, ""};

}  // namespace

extern "C" {

// Serialised so that an init racing the first one returns only once the
// features are detected, never while they still read false.
void korvex_core_init(void) {
  const std::lock_guard lock(g_init_mutex);
  if (g_use_count.fetch_add(1) == 0) korvex::core::detect_cpu_features();
}

// A surplus fini must not drive the count below zero, or the next init would
// skip the detection and every feature query would read false.
void korvex_core_fini(void) {
  int64_t count = g_use_count.load();
  while (count > 0 && !g_use_count.compare_exchange_weak(count, count - 1)) {
  }
}

const korvex_core_version* korvex_core_get_version(void) { return &kVersion; }

uint32_t korvex_core_cpu_get_count(void) {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<uint32_t>(count) : 1u;
}

uint64_t korvex_core_memory_get_physical_size(void) {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return static_cast<uint64_t>(info.totalram) * info.mem_unit;
}

void korvex_core_set_asset_manager(void*) {}

}  // extern "C"
