/*
 * Checks the library's process-wide state and what depends on it: version and status texts, option
 * switches, counted init and fini, the choice of conversion kernel, and a response computed across
 * processors. Options written with setopt are read back with getopt, and they also steer which
 * kernel a conversion runs on, which KernelProbe detects from the rounding of the results. Loaded
 * FFTW outlives a fini that is not the last, so each test has to leave init and fini balanced.
 * SplitWork narrows the processor mask of the running thread and must put the saved mask back, or
 * later measurements would run on fewer processors.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "processor_levels.h"
#include "libkorvex-core.h"
#include "libkorvex-m.h"

namespace korvex_m_test {
namespace {

using Frame = MathLibrary;

TEST(FrameVersion, Is0_38_5_3WithEmptyExtra) {
  const korvex_m_version* v = korvex_m_get_version();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->major, 0);
  EXPECT_EQ(v->minor, 38);
  EXPECT_EQ(v->patch, 5);
  EXPECT_EQ(v->build, 3);
  ASSERT_NE(v->extra, nullptr);
  EXPECT_STREQ(v->extra, "");
}

TEST(FrameStatus, TextsOfKnownStatusesAndNullOtherwise) {
  // The known codes run from 0 down to -5, so 1 and -6 probe just outside both ends. INT32_MIN has
  // no positive counterpart in 32 bits, so a lookup that negates the status must check the range
  // first.
  const struct {
    int32_t status;
    const char* text;
  } cases[] = {{0, "Success"},        {-1, "Failed"},       {-2, "Error data length"},
               {-3, "Out of memory"}, {-4, "Invalid plan"}, {-5, "nullptr"},
               {1, nullptr},          {-6, nullptr},        {INT32_MIN, nullptr},
               {INT32_MAX, nullptr}};
  for (const auto& c : cases) {
    if (c.text == nullptr) {
      EXPECT_EQ(korvex_m_status_str(c.status), nullptr) << c.status;
    } else {
      EXPECT_STREQ(korvex_m_status_str(c.status), c.text) << c.status;
    }
  }
}

// The ids are not ascending: 15, 18, 16, 17 and 14 come between 8 and 9. Callers walk the list by
// position, so the order is part of what is promised here, and a zero id with a null name ends it
// at index 17.
TEST(FrameOptions, ListHasSeventeenEntriesInOrderThenTheEnd) {
  const struct {
    uint32_t id;
    const char* name;
  } expected[] = {{1, "Use SSE"},       {2, "Use SSE2"},       {3, "Use SSE3"},       {4, "Use SSSE3"},
                  {5, "Use SSE4.1"},    {6, "Use SSE4.2"},     {7, "Use AVX"},        {8, "Use AVX2"},
                  {15, "Use AVX-512F"}, {18, "Use AVX-512CD"}, {16, "Use AVX-512BW"}, {17, "Use AVX-512DQ"},
                  {14, "Use FMA3"},     {9, "Use NEON"},       {10, "Use IPP"},       {11, "Use FFTW3"},
                  {12, "Use FFTW3F"}};
  const korvex_m_option* list = korvex_m_getopt_list();
  ASSERT_NE(list, nullptr);
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(list[i].id, expected[i].id) << i;
    EXPECT_STREQ(list[i].name, expected[i].name) << i;
  }
  EXPECT_EQ(list[17].id, 0u);
  EXPECT_EQ(list[17].name, nullptr);
}

TEST_F(Frame, UnknownIdsFailAndLeaveTheValueAlone) {
  // 0 is the id of the end entry, 13 is the gap between 12 and 14, and 19 is one past the highest
  // id, 18.
  for (uint32_t id : {0u, 13u, 19u, 1000u}) {
    int32_t value = 42;
    EXPECT_EQ(korvex_m_getopt(id, &value), -1) << id;
    EXPECT_EQ(value, 42) << id;
    EXPECT_EQ(korvex_m_setopt(id, 1), -1) << id;
    EXPECT_EQ(korvex_m_setopt(id, 0), -1) << id;
  }
}

TEST_F(Frame, GetoptWithoutAPlaceForTheValueIsRefused) {
  EXPECT_EQ(korvex_m_getopt(KORVEX_M_OPT_SSE2, nullptr), KORVEX_M_NULLPTR);
}

// FFTW's ids 11 and 12 are left out because those libraries load on request and do not follow from
// the processor. IPP has no processor query either and is expected to read 0 after init.
TEST_F(Frame, InitDerivesEveryProcessorOptionFromTheCore) {
  const struct {
    uint32_t id;
    bool (*has)();
  } cases[] = {
      {1, korvex_core_cpu_has_sse},       {2, korvex_core_cpu_has_sse2},     {3, korvex_core_cpu_has_sse3},
      {4, korvex_core_cpu_has_ssse3},     {5, korvex_core_cpu_has_sse41},    {6, korvex_core_cpu_has_sse42},
      {7, korvex_core_cpu_has_avx},       {8, korvex_core_cpu_has_avx2},     {9, korvex_core_cpu_has_neon},
      {14, korvex_core_cpu_has_fma3},     {15, korvex_core_cpu_has_avx512f}, {16, korvex_core_cpu_has_avx512bw},
      {17, korvex_core_cpu_has_avx512dq}, {18, korvex_core_cpu_has_avx512cd}};
  for (const auto& c : cases) {
    // -1 is neither of the two valid answers, so a getopt that reports success without writing
    // fails the comparison.
    int32_t value = -1;
    ASSERT_EQ(korvex_m_getopt(c.id, &value), 0) << c.id;
    EXPECT_EQ(value, c.has() ? 1 : 0) << c.id;
  }
  int32_t ipp = -1;
  ASSERT_EQ(korvex_m_getopt(KORVEX_M_OPT_IPP, &ipp), 0);
  EXPECT_EQ(ipp, 0);
}

TEST_F(Frame, FeaturesSwitchOffAndBackOnOnlyWhereTheProcessorHasThem) {
  int32_t value = -1;
  EXPECT_EQ(korvex_m_setopt(KORVEX_M_OPT_NEON, 1), -1);  // x86-64 has no NEON
  ASSERT_EQ(korvex_m_getopt(KORVEX_M_OPT_NEON, &value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(korvex_m_setopt(KORVEX_M_OPT_IPP, 1), -1);
  ASSERT_EQ(korvex_m_getopt(KORVEX_M_OPT_IPP, &value), 0);
  EXPECT_EQ(value, 0);

  // SSE2 belongs to the x86-64 baseline, so this part needs no processor check, unlike the AVX
  // part further down.
  EXPECT_EQ(korvex_m_setopt(KORVEX_M_OPT_SSE2, 0), 0);
  ASSERT_EQ(korvex_m_getopt(KORVEX_M_OPT_SSE2, &value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(korvex_m_setopt(KORVEX_M_OPT_SSE2, 7), 0);  // any non-zero value asks for on
  ASSERT_EQ(korvex_m_getopt(KORVEX_M_OPT_SSE2, &value), 0);
  EXPECT_EQ(value, 1);

  if (korvex_core_cpu_has_avx()) {
    EXPECT_EQ(korvex_m_setopt(KORVEX_M_OPT_AVX, 0), 0);
    ASSERT_EQ(korvex_m_getopt(KORVEX_M_OPT_AVX, &value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(korvex_m_setopt(KORVEX_M_OPT_AVX, 1), 0);
    ASSERT_EQ(korvex_m_getopt(KORVEX_M_OPT_AVX, &value), 0);
    EXPECT_EQ(value, 1);
  }
}

TEST_F(Frame, FftwLoadsOnRequestAndIsUnloadedByTheLastFini) {
  for (uint32_t id : {KORVEX_M_OPT_FFTW3, KORVEX_M_OPT_FFTW3F}) {
    int32_t value = -1;
    ASSERT_EQ(korvex_m_getopt(id, &value), 0);
    EXPECT_EQ(value, 0) << "init never loads FFTW";
    ASSERT_EQ(korvex_m_setopt(id, 1), 0) << "libfftw3 is installed on the build machines";
    ASSERT_EQ(korvex_m_getopt(id, &value), 0);
    EXPECT_EQ(value, 1);
  }
  // A further user keeps the library and FFTW alive through one fini.
  korvex_m_init();
  // With the fixture's own init counted as 1, the calls around here go 2, 1, 2, and the fini after
  // the check returns to 1. FFTW must still read 1 at that point, although a fini has already run.
  korvex_m_fini();
  korvex_m_init();
  int32_t value = -1;
  ASSERT_EQ(korvex_m_getopt(KORVEX_M_OPT_FFTW3, &value), 0);
  EXPECT_EQ(value, 1);
  korvex_m_fini();

  // The fixture's fini is the last one; the next first init finds FFTW unloaded.
  korvex_m_fini();
  // Apart from starting the library afresh, this init replaces the one that was just undone, so
  // the fixture's teardown still has a user to release.
  korvex_m_init();
  for (uint32_t id : {KORVEX_M_OPT_FFTW3, KORVEX_M_OPT_FFTW3F}) {
    ASSERT_EQ(korvex_m_getopt(id, &value), 0);
    EXPECT_EQ(value, 0) << id;
  }
}

TEST_F(Frame, SwitchingFftwOffKeepsItUsableUntilSwitchedOnAgain) {
  ASSERT_EQ(korvex_m_setopt(KORVEX_M_OPT_FFTW3, 1), 0);
  EXPECT_EQ(korvex_m_setopt(KORVEX_M_OPT_FFTW3, 0), 0);
  int32_t value = -1;
  ASSERT_EQ(korvex_m_getopt(KORVEX_M_OPT_FFTW3, &value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(korvex_m_setopt(KORVEX_M_OPT_FFTW3, 1), 0);
}

// Uses plain TEST so that no fixture init precedes the two finis. A user count that dropped to -2
// would only reach -1 with the next init, which would then not look like the first one; the SSE2
// value shows that init did its work.
TEST(FrameLifecycle, UnmatchedFiniDoesNotStopTheNextInit) {
  korvex_m_fini();
  korvex_m_fini();
  korvex_m_init();
  int32_t value = -1;
  ASSERT_EQ(korvex_m_getopt(KORVEX_M_OPT_SSE2, &value), 0);
  EXPECT_EQ(value, korvex_core_cpu_has_sse2() ? 1 : 0);
  korvex_m_fini();
}

TEST(FrameStateFree, ReleasesTheBlockAndNullsTheVariable) {
  // The block comes from calloc, so the function has to release it with the matching C allocator.
  // It takes the address of the variable, which is what lets it write the null back and makes a
  // second call harmless.
  void* state = std::calloc(1, 64);
  korvex_m_state_free(&state);
  EXPECT_EQ(state, nullptr);
  korvex_m_state_free(&state);  // already null: nothing happens
  EXPECT_EQ(state, nullptr);
  korvex_m_state_free(nullptr);
}

// Element results tell the kernel apart: one rounding (fused) or two.
struct KernelProbe {
  std::vector<uint8_t> samples;
  // The gain needs 20 fraction bits, so a product with a sample above 200 no longer fits a float's
  // 24-bit significand. For 201 the exact product is 201 + 201/2^20, which rounds to 201 +
  // 208/2^20. Subtracting 200 leaves 1 + 208/2^20 with two roundings, but 1 + 201/2^20 when fused.
  float gain = 1.0f + std::ldexp(1.0f, -20);
  float offset = -200.0f;
  KernelProbe() {
    for (int v = 0; v < 256; ++v) samples.push_back(static_cast<uint8_t>(v));
  }
  // True when each output equals the fused result and at least one sample tells fused and
  // twice-rounded apart. Without the second condition, samples on which both agree would pass as
  // proof of a fused kernel. False therefore means that some output was not fused, or that the
  // samples could not decide.
  bool fused_everywhere() const {
    std::vector<float> out(samples.size());
    EXPECT_EQ(korvex_m_convert_u8f32(samples.data(), out.data(), out.size(), gain, offset), 0);
    bool differs_somewhere = false;
    for (size_t i = 0; i < out.size(); ++i) {
      const float v = samples[i];
      const float product = v * gain;
      const float twice = product + offset;
      const float once = std::fma(v, gain, offset);
      if (once != twice) differs_somewhere = true;
      if (out[i] != once) return false;
    }
    return differs_somewhere;
  }
};

// The steps build on each other: AVX goes off first and must change nothing, then FMA3 goes off
// and must end the fused results. Each conversion picks its kernel from the options as they stand
// at that call.
TEST_F(Frame, EachLevelIsChosenOnItsOwnOptions) {
  if (!korvex_core_cpu_has_avx2() || !korvex_core_cpu_has_fma3()) GTEST_SKIP() << "needs AVX2 and FMA3";
  KernelProbe probe;
  ASSERT_TRUE(select_level(Level::Avx2));
  ASSERT_TRUE(probe.fused_everywhere());
  // AVX2 does not need AVX switched on, and AVX-512 off does not matter.
  ASSERT_EQ(korvex_m_setopt(KORVEX_M_OPT_AVX, 0), 0);
  EXPECT_TRUE(probe.fused_everywhere());
  // Without FMA3 the AVX2 level is gone: two roundings again.
  ASSERT_EQ(korvex_m_setopt(KORVEX_M_OPT_FMA3, 0), 0);
  EXPECT_FALSE(probe.fused_everywhere());
}

TEST_F(Frame, Avx512IsChosenEvenWithAvx2SwitchedOff) {
  if (!korvex_core_cpu_has_avx512f() || !korvex_core_cpu_has_avx512cd()) GTEST_SKIP() << "needs AVX-512";
  KernelProbe probe;
  ASSERT_TRUE(select_level(Level::Avx512));
  ASSERT_EQ(korvex_m_setopt(KORVEX_M_OPT_AVX2, 0), 0);
  // 256 samples are whole blocks of 16: the AVX-512 kernel rounds them twice.
  EXPECT_FALSE(probe.fused_everywhere());
  // Keeps 241 to 255. These 15 samples still separate the two roundings: 243 gives 43 + 244/2^20
  // fused and 43 + 240/2^20 otherwise, so the probe can return true.
  probe.samples.erase(probe.samples.begin(), probe.samples.end() - 15);  // fewer than one block: all fused
  EXPECT_TRUE(probe.fused_everywhere());
}

}  // namespace
}  // namespace korvex_m_test

namespace korvex_m_test {
namespace {

// The frequency response is computed split over the processors of the
// affinity mask; its values must not depend on how many there are.
class SplitWork : public MathLibrary {
 protected:
  // The library is initialised before the filter is designed, and TearDown undoes this in reverse.
  // GoogleTest runs TearDown even after a failed assertion here, in which case filter_ is still
  // null.
  void SetUp() override {
    MathLibrary::SetUp();
    ASSERT_EQ(sched_getaffinity(0, sizeof all_, &all_), 0);
    ASSERT_EQ(korvex_m_filter_iir_butterworth(KORVEX_M_FILTERTYPE_LOW_PASS, 4, 1000.0, 100.0, 0.0, &filter_), 0);
  }
  void TearDown() override {
    // Restores the mask even if a test stopped while restricted; otherwise the tests after it
    // would inherit the narrow mask.
    sched_setaffinity(0, sizeof all_, &all_);
    korvex_m_filter_state_destroy(filter_);
    MathLibrary::TearDown();
  }
  std::vector<double> response(uint64_t n) {
    std::vector<double> frequencies(n);
    std::vector<korvex_m_complex_f64> values(n);
    EXPECT_EQ(korvex_m_filter_iir_freqz(filter_, n, 1000.0, false, true, false, frequencies.data(), values.data()), 0);
    std::vector<double> flat;
    // Real and imaginary parts alternate, so n points give 2n doubles and two responses can be
    // compared exactly with ==.
    for (const auto& v : values) flat.insert(flat.end(), {v.re, v.im});
    return flat;
  }
  // The first `count` processors of the original mask.
  void restrict_to(int count) {
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
      if (CPU_ISSET(cpu, &all_)) {
        CPU_SET(cpu, &some);
        ++taken;
      }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
  }
  cpu_set_t all_;
  korvex_m_filter_state* filter_ = nullptr;
};

TEST_F(SplitWork, ResultsDoNotDependOnTheProcessorsAvailable) {
  // The small sizes give fewer points than processors on many machines, and 7, 10, 1000 and 20000
  // do not divide evenly by 3, so the parts differ in length.
  for (uint64_t n : {1, 2, 3, 7, 10, 1000, 20000}) {
    const std::vector<double> everywhere = response(n);
    for (int processors : {1, 3}) {
      restrict_to(processors);
      EXPECT_EQ(response(n), everywhere) << n << " points on " << processors << " processors";
      // The next size computes its reference under the current mask, so the full mask has to be
      // back by then.
      sched_setaffinity(0, sizeof all_, &all_);
    }
  }
}

}  // namespace
}  // namespace korvex_m_test
