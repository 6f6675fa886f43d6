/*
 * Exercises the library's version record, its counted init and fini, the CPU feature queries and
 * the processor and memory queries. One table of query functions feeds the tests that look at all
 * flags together. The init state belongs to the whole process, so tests that depend on the very
 * first init run in a re-executed child and report through its exit code. The tests that run in
 * the parent process and call init pair each one with a fini, which leaves the use count as they
 * found it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "libkorvex-core.h"

namespace {

struct FeatureQuery {
  const char* name;
  bool (*query)(void);
};

// The order here is the order of the characters in feature_answers().
const FeatureQuery kFeatureQueries[] = {
    {"sse", korvex_core_cpu_has_sse},
    {"sse2", korvex_core_cpu_has_sse2},
    {"sse3", korvex_core_cpu_has_sse3},
    {"ssse3", korvex_core_cpu_has_ssse3},
    {"sse41", korvex_core_cpu_has_sse41},
    {"sse42", korvex_core_cpu_has_sse42},
    {"avx", korvex_core_cpu_has_avx},
    {"fma3", korvex_core_cpu_has_fma3},
    {"avx2", korvex_core_cpu_has_avx2},
    {"avx512f", korvex_core_cpu_has_avx512f},
    {"avx512dq", korvex_core_cpu_has_avx512dq},
    {"avx512ifma", korvex_core_cpu_has_avx512ifma},
    {"avx512pf", korvex_core_cpu_has_avx512pf},
    {"avx512er", korvex_core_cpu_has_avx512er},
    {"avx512cd", korvex_core_cpu_has_avx512cd},
    {"avx512bw", korvex_core_cpu_has_avx512bw},
    {"avx512vl", korvex_core_cpu_has_avx512vl},
    {"avx5124nniw", korvex_core_cpu_has_avx5124nniw},
    {"avx5124fmaps", korvex_core_cpu_has_avx5124fmaps},
    {"avx512vbmi", korvex_core_cpu_has_avx512vbmi},
    {"avx512vbmi2", korvex_core_cpu_has_avx512vbmi2},
    {"avx512vnni", korvex_core_cpu_has_avx512vnni},
    {"avx512bitalg", korvex_core_cpu_has_avx512bitalg},
    {"avx512vpopcntdq", korvex_core_cpu_has_avx512vpopcntdq},
    {"avx512bf16", korvex_core_cpu_has_avx512bf16},
    {"avx512fp16", korvex_core_cpu_has_avx512fp16},
    {"neon", korvex_core_cpu_has_neon},
};

// The library is loaded fresh in a child process, where no init has run yet.
TEST(CoreFrameDeathTest, EveryFeatureReadsFalseBeforeTheFirstInit) {
  // The threadsafe style starts the test binary again; a plain fork would inherit the flags that
  // an earlier test's init had already set.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code is the number of queries that answered true. With 27 entries it stays below 256,
  // so it cannot wrap round to a false 0.
  EXPECT_EXIT(
      {
        int set = 0;
        for (const FeatureQuery& f : kFeatureQueries) set += f.query() ? 1 : 0;
        std::exit(set);
      },
      testing::ExitedWithCode(0), "");
}

TEST(CoreFrame, VersionIs0_17_0_3WithEmptyExtra) {
  const korvex_core_version* v = korvex_core_get_version();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->major, 0);
  EXPECT_EQ(v->minor, 17);
  EXPECT_EQ(v->patch, 0);
  EXPECT_EQ(v->build, 3);
  ASSERT_NE(v->extra, nullptr);
  EXPECT_STREQ(v->extra, "");
  // A second call must give the same address: callers get one lasting record, not a fresh one per
  // call.
  EXPECT_EQ(korvex_core_get_version(), v);
}

// Packs all flags into one string of 0s and 1s, one per table entry, so that a single comparison
// covers them all and the position of a difference names the entry.
std::string feature_answers() {
  std::string answers;
  for (const FeatureQuery& f : kFeatureQueries) answers += f.query() ? '1' : '0';
  return answers;
}

// Nested uses, a full release and a new first use: flags stay as detected throughout.
TEST(CoreFrame, InitAndFiniCountUsesAndKeepTheFlags) {
  // Seen from the start of this test the count runs 1, 2, 1, 0, 1, 0.
  korvex_core_init();
  const std::string detected = feature_answers();
  // SSE2 is part of the x86-64 baseline. Without this check a detection that found nothing would
  // pass, since strings of zeros also equal each other.
  EXPECT_TRUE(korvex_core_cpu_has_sse2());
  korvex_core_init();
  korvex_core_fini();
  EXPECT_EQ(feature_answers(), detected);
  korvex_core_fini();
  EXPECT_EQ(feature_answers(), detected);
  korvex_core_init();
  EXPECT_EQ(feature_answers(), detected);
  korvex_core_fini();
}

// A surplus fini must not leave the count negative and the next init without detection.
TEST(CoreFrameDeathTest, SurplusFiniDoesNotSkipTheNextDetection) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The surplus fini has to be the first call the process makes, hence the child. Exit code 0
  // means that the init after it still ran the detection.
  EXPECT_EXIT(
      {
        korvex_core_fini();
        korvex_core_init();
        std::exit(korvex_core_cpu_has_sse2() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Every init returns with the features detected, also when it races the first one.
TEST(CoreFrameDeathTest, ConcurrentFirstInitsAllSeeTheFeatures) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code is the number of threads that saw no SSE2 after their own init returned, at most
  // 8.
  EXPECT_EXIT(
      {
        std::atomic<bool> go{false};
        std::atomic<int> missed{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i) {
          // Each thread spins until go is set, so that the inits start as close together as
          // possible instead of in the order of thread creation. The captured locals outlive the
          // threads because all are joined before the exit.
          threads.emplace_back([&] {
            while (!go.load()) {
            }
            korvex_core_init();
            if (!korvex_core_cpu_has_sse2()) ++missed;
          });
        }
        go = true;
        for (std::thread& t : threads) t.join();
        std::exit(missed.load());
      },
      testing::ExitedWithCode(0), "");
}

TEST(CoreFrame, NeonIsNeverReportedOnX86) {
  // Before an init the flag would read false whatever the detection does, so the check needs one.
  korvex_core_init();
  EXPECT_FALSE(korvex_core_cpu_has_neon());
  korvex_core_fini();
}

#if defined(__GNUC__) && !defined(__clang__)
// GCC's own detection applies the same OS checks for the AVX and AVX-512
// foundation groups, which makes it an independent reference on any machine.
TEST(CoreFrame, GatedFeaturesAgreeWithTheCompilersDetection) {
  korvex_core_init();
  struct Reference {
    const char* name;
    bool (*query)(void);
    // Filled in while the table is built, because __builtin_cpu_supports accepts only a string
    // literal and cannot be called with a name in the loop below.
    bool expected;
  };
  const Reference references[] = {
      {"sse", korvex_core_cpu_has_sse, __builtin_cpu_supports("sse") != 0},
      {"sse2", korvex_core_cpu_has_sse2, __builtin_cpu_supports("sse2") != 0},
      {"sse3", korvex_core_cpu_has_sse3, __builtin_cpu_supports("sse3") != 0},
      {"ssse3", korvex_core_cpu_has_ssse3, __builtin_cpu_supports("ssse3") != 0},
      {"sse41", korvex_core_cpu_has_sse41, __builtin_cpu_supports("sse4.1") != 0},
      {"sse42", korvex_core_cpu_has_sse42, __builtin_cpu_supports("sse4.2") != 0},
      {"avx", korvex_core_cpu_has_avx, __builtin_cpu_supports("avx") != 0},
      {"fma3", korvex_core_cpu_has_fma3, __builtin_cpu_supports("fma") != 0},
      {"avx2", korvex_core_cpu_has_avx2, __builtin_cpu_supports("avx2") != 0},
      {"avx512f", korvex_core_cpu_has_avx512f, __builtin_cpu_supports("avx512f") != 0},
      {"avx512dq", korvex_core_cpu_has_avx512dq, __builtin_cpu_supports("avx512dq") != 0},
      {"avx512bw", korvex_core_cpu_has_avx512bw, __builtin_cpu_supports("avx512bw") != 0},
  };
  // EXPECT rather than ASSERT, so one run lists every feature that disagrees, each by name.
  for (const Reference& r : references) EXPECT_EQ(r.query(), r.expected) << r.name;

  // Where the OS saves the 512-bit state, the ungated AVX-512 queries agree too.
  if (__builtin_cpu_supports("avx512f")) {
    EXPECT_EQ(korvex_core_cpu_has_avx512cd(), __builtin_cpu_supports("avx512cd") != 0);
    EXPECT_EQ(korvex_core_cpu_has_avx512vl(), __builtin_cpu_supports("avx512vl") != 0);
    EXPECT_EQ(korvex_core_cpu_has_avx512ifma(), __builtin_cpu_supports("avx512ifma") != 0);
    EXPECT_EQ(korvex_core_cpu_has_avx512vbmi(), __builtin_cpu_supports("avx512vbmi") != 0);
    EXPECT_EQ(korvex_core_cpu_has_avx512vbmi2(), __builtin_cpu_supports("avx512vbmi2") != 0);
    EXPECT_EQ(korvex_core_cpu_has_avx512vnni(), __builtin_cpu_supports("avx512vnni") != 0);
    EXPECT_EQ(korvex_core_cpu_has_avx512bitalg(), __builtin_cpu_supports("avx512bitalg") != 0);
    EXPECT_EQ(korvex_core_cpu_has_avx512vpopcntdq(), __builtin_cpu_supports("avx512vpopcntdq") != 0);
    EXPECT_EQ(korvex_core_cpu_has_avx512bf16(), __builtin_cpu_supports("avx512bf16") != 0);
    EXPECT_EQ(korvex_core_cpu_has_avx512fp16(), __builtin_cpu_supports("avx512fp16") != 0);
  }
  korvex_core_fini();
}
#endif

TEST(CoreFrame, ProcessorCountAndMemoryNeedNoInit) {
  EXPECT_GE(korvex_core_cpu_get_count(), 1u);
  // Any machine that runs the tests has more than 64 MiB.
  EXPECT_GT(korvex_core_memory_get_physical_size(), uint64_t{64} << 20);
  // Passes by returning: a null manager must be accepted, also without an init.
  korvex_core_set_asset_manager(nullptr);
}

}  // namespace
