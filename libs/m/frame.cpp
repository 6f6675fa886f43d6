// SPDX-License-Identifier: GPL-3.0-or-later
// Start and stop, statuses, state objects and the version of libkorvex-m.
#include "frame.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "dft_plan.h"
#include "fftw_backend.h"
#include "frame_internal.h"
#include "libkorvex-core.h"
#include "libkorvex-m.h"
#include "libkorvex-tp.h"

namespace korvex::m {
namespace {

std::mutex g_init_mutex;
std::atomic<int64_t> g_use_count{0};

// Registration happens while the library's static objects are constructed,
// so the registry must not need construction itself.
constexpr int kMaxSlotFamilies = 16;
void (*g_slot_refreshers[kMaxSlotFamilies])() = {};
std::atomic<int> g_slot_family_count{0};

const char* status_text(int32_t status) noexcept {
  switch (status) {
    case kSuccess: return "Success";
    case kFailed: return "Failed";
    case kErrorDataLength: return "Error data length";
    case kOutOfMemory: return "Out of memory";
    case kInvalidPlan: return "Invalid plan";
    case kNullptr: return "nullptr";
    default: return nullptr;
  }
}

const korvex_m_version kVersion = {0, 38, 5, 3, ""};

}  // namespace

StatusError::StatusError(int32_t status)
    : std::runtime_error(status_text(status) ? status_text(status) : "Unknown status"), status_(status) {}

void fail(int32_t status) { throw StatusError(status); }

void register_slot_family(void (*refresh)()) {
  const int slot = g_slot_family_count.fetch_add(1);
  if (slot >= kMaxSlotFamilies) std::abort();  // a build error, found by the first test run
  g_slot_refreshers[slot] = refresh;
}

void refresh_slot_families() {
  const int count = g_slot_family_count.load();
  for (int i = 0; i < count; ++i) g_slot_refreshers[i]();
}

}  // namespace korvex::m

using namespace korvex::m;

extern "C" {

// A mutex that cannot be locked leaves the use count as it was: nothing has
// been started or stopped, and no exception may leave the library.
KORVEX_EXPORT void korvex_m_init(void) {
  guarded([] {
    std::lock_guard lock(g_init_mutex);
    if (g_use_count.fetch_add(1) != 0) return;
    korvex_core_init();
    korvex_tp_init();
    ipp_probe();
    derive_options();
    refresh_slot_families();
  });
}

KORVEX_EXPORT void korvex_m_fini(void) {
  guarded([] {
    std::lock_guard lock(g_init_mutex);
    // A fini without a matching init must not drive the count below zero, or
    // the next init would no longer start the library.
    if (g_use_count.load() == 0) return;
    if (g_use_count.fetch_sub(1) != 1) return;
    release_kept_plans();
    fftw_unload(FftwPrecision::Single);
    fftw_unload(FftwPrecision::Double);
    ipp_release();
    korvex_tp_fini();
    korvex_core_fini();
  });
}

KORVEX_EXPORT const char* korvex_m_status_str(int32_t status) { return status_text(status); }

KORVEX_EXPORT void korvex_m_state_free(void** state) {
  if (state == nullptr) return;
  std::free(*state);
  *state = nullptr;
}

KORVEX_EXPORT const korvex_m_version* korvex_m_get_version(void) { return &kVersion; }

}  // extern "C"
