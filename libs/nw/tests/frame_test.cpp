#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "libkorvex-nw.h"

namespace {

TEST(NetworkLibrary, StartsOnTheFirstInitAndStopsOnTheLastFini) {
  EXPECT_FALSE(korvex_nw_is_initialized());
  korvex_nw_init();
  korvex_nw_init();
  EXPECT_TRUE(korvex_nw_is_initialized());
  korvex_nw_fini();
  EXPECT_TRUE(korvex_nw_is_initialized());
  korvex_nw_fini();
  EXPECT_FALSE(korvex_nw_is_initialized());
}

TEST(NetworkLibrary, AFiniWithoutAnInitIsIgnored) {
  korvex_nw_fini();
  korvex_nw_fini();
  korvex_nw_init();
  EXPECT_TRUE(korvex_nw_is_initialized());
  korvex_nw_fini();
  EXPECT_FALSE(korvex_nw_is_initialized());
}

TEST(NetworkLibrary, CountsUsesFromManyThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 1000; ++i) {
        korvex_nw_init();
        korvex_nw_fini();
      }
    });
  }
  korvex_nw_init();
  for (auto& thread : threads) thread.join();
  EXPECT_TRUE(korvex_nw_is_initialized());
  korvex_nw_fini();
  EXPECT_FALSE(korvex_nw_is_initialized());
}

TEST(NetworkLibrary, VersionNeedsNoInit) {
  const korvex_nw_version* version = korvex_nw_get_version();
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version, korvex_nw_get_version());
  EXPECT_EQ(version->major, 1);
  EXPECT_STREQ(version->extra, "");
}

}  // namespace
