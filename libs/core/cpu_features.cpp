/*
 * Asks the processor through CPUID which instruction set extensions it has and keeps the answers
 * as one atomic flag per feature. detect_cpu_features fills the flags from two bit tables, then
 * clears some of them when the operating system does not save the wider registers. cpu_has and the
 * exported C functions only read the flags, so detection has to finish before their answers mean
 * anything. The SHA-256 check stands apart: it queries the processor on each call and uses no
 * flag.
 */
#include "cpu_features.h"

#include <cpuid.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "libkorvex-core.h"

namespace korvex::core {
namespace {

// Flags are written by the detecting thread and read from any thread.
std::array<std::atomic<bool>, static_cast<size_t>(CpuFeature::count)> g_flags{};

struct CpuidRegs {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

CpuidRegs cpuid(uint32_t leaf, uint32_t subleaf) {
  CpuidRegs r;
  __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}

// Reads extended control register 0, which shows the register states the OS has enabled. The
// instruction itself faults unless CPUID reports OSXSAVE, so test that bit first.
uint64_t read_xcr0() {
  uint32_t lo = 0, hi = 0;
  asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (uint64_t{hi} << 32) | lo;
}

// Relaxed order is enough because each flag stands alone and publishes no other data. The feature
// indexes the array unchecked, so it must be below CpuFeature::count.
void set(CpuFeature feature, bool value) {
  g_flags[static_cast<size_t>(feature)].store(value, std::memory_order_relaxed);
}

void set_bit(CpuFeature feature, uint32_t reg, int bit) { set(feature, (reg >> bit) & 1u); }

// One table row: the member pointer names the register to test. The sse2 row, for example, makes
// apply shift edx right by 26 and keep the lowest bit.
struct BitSource {
  CpuFeature feature;
  uint32_t CpuidRegs::*reg;
  int bit;
};

constexpr BitSource kLeaf1Bits[] = {
    {CpuFeature::sse, &CpuidRegs::edx, 25},   {CpuFeature::sse2, &CpuidRegs::edx, 26},
    {CpuFeature::sse3, &CpuidRegs::ecx, 0},   {CpuFeature::ssse3, &CpuidRegs::ecx, 9},
    {CpuFeature::sse41, &CpuidRegs::ecx, 19}, {CpuFeature::sse42, &CpuidRegs::ecx, 20},
    {CpuFeature::avx, &CpuidRegs::ecx, 28},   {CpuFeature::fma3, &CpuidRegs::ecx, 12},
};

// AVX512-FP16 reports the processor's bit like its ungated AVX-512 siblings.
constexpr BitSource kLeaf7Bits[] = {
    {CpuFeature::avx2, &CpuidRegs::ebx, 5},
    {CpuFeature::avx512f, &CpuidRegs::ebx, 16},
    {CpuFeature::avx512dq, &CpuidRegs::ebx, 17},
    {CpuFeature::avx512ifma, &CpuidRegs::ebx, 21},
    {CpuFeature::avx512pf, &CpuidRegs::ebx, 26},
    {CpuFeature::avx512er, &CpuidRegs::ebx, 27},
    {CpuFeature::avx512cd, &CpuidRegs::ebx, 28},
    {CpuFeature::avx512bw, &CpuidRegs::ebx, 30},
    {CpuFeature::avx512vl, &CpuidRegs::ebx, 31},
    {CpuFeature::avx5124nniw, &CpuidRegs::edx, 2},
    {CpuFeature::avx5124fmaps, &CpuidRegs::edx, 3},
    {CpuFeature::avx512fp16, &CpuidRegs::edx, 23},
    {CpuFeature::avx512vbmi, &CpuidRegs::ecx, 1},
    {CpuFeature::avx512vbmi2, &CpuidRegs::ecx, 6},
    {CpuFeature::avx512vnni, &CpuidRegs::ecx, 11},
    {CpuFeature::avx512bitalg, &CpuidRegs::ecx, 12},
    {CpuFeature::avx512vpopcntdq, &CpuidRegs::ecx, 14},
};

void apply(const BitSource& source, const CpuidRegs& regs) { set_bit(source.feature, regs.*source.reg, source.bit); }

// Instructions on the 256-bit (vector) or 512-bit (wide) registers fault when
// the OS does not save that register state, whatever the processor offers.
void clear_vector_features() {
  for (CpuFeature f : {CpuFeature::avx, CpuFeature::avx2, CpuFeature::fma3}) set(f, false);
}
// Only these three are cleared. The other AVX-512 flags keep the processor's bit, so true there
// does not show that the OS saves the wide registers.
void clear_wide_features() {
  for (CpuFeature f : {CpuFeature::avx512f, CpuFeature::avx512bw, CpuFeature::avx512dq}) set(f, false);
}

// The wide mask contains the vector mask, so wide state implies vector state. With XCR0 = 0x07,
// 0x07 & 0x06 gives 0x06 and vector state holds, but 0x07 & 0xE6 also gives 0x06, not 0xE6, so
// wide state does not.
constexpr uint64_t kVectorStateMask = 0x06;
constexpr uint64_t kWideStateMask = 0xE6;
constexpr int kOsXsaveBit = 27;

}  // namespace

// Raw processor bits are stored first and gated at the end, so the flags are final only on return.
// If CPUID offers no leaf beyond 0, the flags stay as they were, which is false at program start.
void detect_cpu_features() {
  const uint32_t max_leaf = cpuid(0, 0).eax;
  if (max_leaf == 0) return;

  const CpuidRegs leaf1 = cpuid(1, 0);
  for (const BitSource& source : kLeaf1Bits) apply(source, leaf1);

  bool vector_state = false;
  bool wide_state = false;
  if ((leaf1.ecx >> kOsXsaveBit) & 1u) {
    const uint64_t xcr0 = read_xcr0();
    vector_state = (xcr0 & kVectorStateMask) == kVectorStateMask;
    // Without OSXSAVE but with leaf 7 present, neither branch runs: both states stay false, leaf 7
    // is still recorded, and the last step clears the gated flags.
    wide_state = (xcr0 & kWideStateMask) == kWideStateMask;
  } else if (max_leaf < 7) {
    clear_vector_features();
    clear_wide_features();
    return;
  }

  // Leaf 7 must be known to exist, since a query above the highest leaf can return another leaf's
  // data.
  if (max_leaf >= 7) {
    const CpuidRegs leaf7 = cpuid(7, 0);
    for (const BitSource& source : kLeaf7Bits) apply(source, leaf7);
    // This bit is in subleaf 1, while the table's rows are all read from subleaf 0.
    set_bit(CpuFeature::avx512bf16, cpuid(7, 1).eax, 5);
  }

  if (!vector_state) {
    clear_vector_features();
    clear_wide_features();
  } else if (!wide_state) {
    clear_wide_features();
  }
}

bool cpu_has(CpuFeature feature) { return g_flags[static_cast<size_t>(feature)].load(std::memory_order_relaxed); }

// Works without detect_cpu_features. It needs SSSE3 and SSE4.1 besides the SHA bit, and does not
// look at XCR0.
bool cpu_has_sha256_instructions() {
  constexpr int kSsse3Bit = 9, kSse41Bit = 19, kShaBit = 29;
  if (cpuid(0, 0).eax < 7) return false;
  const CpuidRegs leaf1 = cpuid(1, 0);
  return ((leaf1.ecx >> kSsse3Bit) & 1u) && ((leaf1.ecx >> kSse41Bit) & 1u) && ((cpuid(7, 0).ebx >> kShaBit) & 1u);
}

}  // namespace korvex::core

using korvex::core::cpu_has;
using korvex::core::CpuFeature;

extern "C" {
bool korvex_core_cpu_has_sse(void) { return cpu_has(CpuFeature::sse); }
bool korvex_core_cpu_has_sse2(void) { return cpu_has(CpuFeature::sse2); }
bool korvex_core_cpu_has_sse3(void) { return cpu_has(CpuFeature::sse3); }
bool korvex_core_cpu_has_ssse3(void) { return cpu_has(CpuFeature::ssse3); }
bool korvex_core_cpu_has_sse41(void) { return cpu_has(CpuFeature::sse41); }
bool korvex_core_cpu_has_sse42(void) { return cpu_has(CpuFeature::sse42); }
bool korvex_core_cpu_has_avx(void) { return cpu_has(CpuFeature::avx); }
bool korvex_core_cpu_has_fma3(void) { return cpu_has(CpuFeature::fma3); }
bool korvex_core_cpu_has_avx2(void) { return cpu_has(CpuFeature::avx2); }
bool korvex_core_cpu_has_avx512f(void) { return cpu_has(CpuFeature::avx512f); }
bool korvex_core_cpu_has_avx512dq(void) { return cpu_has(CpuFeature::avx512dq); }
bool korvex_core_cpu_has_avx512ifma(void) { return cpu_has(CpuFeature::avx512ifma); }
bool korvex_core_cpu_has_avx512pf(void) { return cpu_has(CpuFeature::avx512pf); }
bool korvex_core_cpu_has_avx512er(void) { return cpu_has(CpuFeature::avx512er); }
bool korvex_core_cpu_has_avx512cd(void) { return cpu_has(CpuFeature::avx512cd); }
bool korvex_core_cpu_has_avx512bw(void) { return cpu_has(CpuFeature::avx512bw); }
bool korvex_core_cpu_has_avx512vl(void) { return cpu_has(CpuFeature::avx512vl); }
bool korvex_core_cpu_has_avx5124nniw(void) { return cpu_has(CpuFeature::avx5124nniw); }
bool korvex_core_cpu_has_avx5124fmaps(void) { return cpu_has(CpuFeature::avx5124fmaps); }
bool korvex_core_cpu_has_avx512vbmi(void) { return cpu_has(CpuFeature::avx512vbmi); }
bool korvex_core_cpu_has_avx512vbmi2(void) { return cpu_has(CpuFeature::avx512vbmi2); }
bool korvex_core_cpu_has_avx512vnni(void) { return cpu_has(CpuFeature::avx512vnni); }
bool korvex_core_cpu_has_avx512bitalg(void) { return cpu_has(CpuFeature::avx512bitalg); }
bool korvex_core_cpu_has_avx512vpopcntdq(void) { return cpu_has(CpuFeature::avx512vpopcntdq); }
bool korvex_core_cpu_has_avx512bf16(void) { return cpu_has(CpuFeature::avx512bf16); }
bool korvex_core_cpu_has_avx512fp16(void) { return cpu_has(CpuFeature::avx512fp16); }
// An Arm feature: never present on this processor family.
bool korvex_core_cpu_has_neon(void) { return false; }
}
