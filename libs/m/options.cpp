// SPDX-License-Identifier: GPL-3.0-or-later
// The option table: processor levels and back ends a caller can switch.
#include <atomic>

#include "fftw_backend.h"
#include "frame.h"
#include "frame_internal.h"
#include "libkorvex-core.h"
#include "libkorvex-m.h"

namespace korvex::m {
namespace {

constexpr uint32_t kMaxOptionId = 18;
constexpr uint32_t kUnusedOptionId = 13;

// Options are read by kernels without locks while setopt may write them.
std::atomic<bool> g_options[kMaxOptionId + 1];

const korvex_m_option kOptionList[] = {
    {kOptSse, "Use SSE"},
    {kOptSse2, "Use SSE2"},
    {kOptSse3, "Use SSE3"},
    {kOptSsse3, "Use SSSE3"},
    {kOptSse41, "Use SSE4.1"},
    {kOptSse42, "Use SSE4.2"},
    {kOptAvx, "Use AVX"},
    {kOptAvx2, "Use AVX2"},
    {kOptAvx512f, "Use AVX-512F"},
    {kOptAvx512cd, "Use AVX-512CD"},
    {kOptAvx512bw, "Use AVX-512BW"},
    {kOptAvx512dq, "Use AVX-512DQ"},
    {kOptFma3, "Use FMA3"},
    {kOptNeon, "Use NEON"},
    {kOptIpp, "Use IPP"},
    {kOptFftw3, "Use FFTW3"},
    {kOptFftw3f, "Use FFTW3F"},
    {0, nullptr},
};

bool known(uint32_t id) { return id >= 1 && id <= kMaxOptionId && id != kUnusedOptionId; }

// What the option can be when a caller asks for it to be on.
bool available(uint32_t id) {
  switch (id) {
    case kOptSse: return korvex_core_cpu_has_sse();
    case kOptSse2: return korvex_core_cpu_has_sse2();
    case kOptSse3: return korvex_core_cpu_has_sse3();
    case kOptSsse3: return korvex_core_cpu_has_ssse3();
    case kOptSse41: return korvex_core_cpu_has_sse41();
    case kOptSse42: return korvex_core_cpu_has_sse42();
    case kOptAvx: return korvex_core_cpu_has_avx();
    case kOptAvx2: return korvex_core_cpu_has_avx2();
    case kOptNeon: return korvex_core_cpu_has_neon();
    case kOptIpp: return false;  // no kernel of this build calls IPP
    case kOptFftw3: return fftw_load(FftwPrecision::Double);
    case kOptFftw3f: return fftw_load(FftwPrecision::Single);
    case kOptFma3: return korvex_core_cpu_has_fma3();
    case kOptAvx512f: return korvex_core_cpu_has_avx512f();
    case kOptAvx512bw: return korvex_core_cpu_has_avx512bw();
    case kOptAvx512dq: return korvex_core_cpu_has_avx512dq();
    case kOptAvx512cd: return korvex_core_cpu_has_avx512cd();
    default: return false;
  }
}

}  // namespace

bool option_on(uint32_t id) noexcept { return id <= kMaxOptionId && g_options[id].load(std::memory_order_relaxed); }

void derive_options() {
  for (const korvex_m_option* o = kOptionList; o->id != 0; ++o) {
    bool value = false;
    switch (o->id) {
      // Init never loads FFTW; it reports what an earlier setopt left loaded.
      case kOptFftw3: value = fftw_api(FftwPrecision::Double) != nullptr; break;
      case kOptFftw3f: value = fftw_api(FftwPrecision::Single) != nullptr; break;
      default: value = available(o->id);
    }
    g_options[o->id].store(value);
  }
}

}  // namespace korvex::m

using namespace korvex::m;

extern "C" {

KORVEX_EXPORT int32_t korvex_m_getopt(uint32_t id, int32_t* value) {
  if (!known(id)) return kFailed;
  if (value == nullptr) return kNullptr;
  *value = option_on(id) ? 1 : 0;
  return kSuccess;
}

KORVEX_EXPORT int32_t korvex_m_setopt(uint32_t id, int32_t value) {
  return guarded([&] {
    require(known(id), kFailed);
    const bool on = value != 0 && available(id);
    g_options[id].store(on);
    // An option that could not be switched on leaves the slots as they are.
    require(value == 0 || on, kFailed);
    refresh_slot_families();
  });
}

KORVEX_EXPORT const korvex_m_option* korvex_m_getopt_list(void) { return kOptionList; }

}  // extern "C"
