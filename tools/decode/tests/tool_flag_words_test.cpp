// SPDX-License-Identifier: GPL-3.0-or-later
// The words of flags, as the lines name them, are made once per flag and kept: threads that format
// lines side by side meet flags for the first time together.
#include "record_fields.h"

#include "arrays/bus_flag_set.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

TEST(ToolFlagWords, ThreadsFormattingSideBySideMeetAFlagTogether) {
  // Flags of their own, so that no test before has made their words.
  static const TBusFlagName flags[] = {{0x1, "First", "BitStuffError"},
                                       {0x2, "Second", "TooFew"},
                                       {0x4, "Third", "HSModeMasterCode"},
                                       {0x8, "Fourth", "ChecksumV1Invalid"}};
  const std::vector<std::string> expected{"bit-stuff-error", "too-few", "hs-mode-master-code", "checksum-v1-invalid"};
  constexpr int kThreads = 4;
  std::atomic<int> ready{0};
  std::vector<std::vector<std::string>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      for (int round = 0; round < 100; ++round)
        for (const TBusFlagName& flag : flags) {
          const std::string word(ToolFlagWord(flag));
          if (round == 0) seen[size_t(t)].push_back(word);
          EXPECT_EQ(word, expected[size_t(&flag - flags)]);
        }
    });
  for (std::thread& t : threads) t.join();
  for (const std::vector<std::string>& words : seen) EXPECT_EQ(words, expected);
}
