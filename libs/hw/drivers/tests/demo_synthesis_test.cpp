#include "drivers/demo/demo_synthesis.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace korvex::hw {
namespace {

// Runs of equal values: (value, length) in order.
template <typename T>
std::vector<std::pair<T, uint64_t>> runs(const std::vector<T>& samples) {
  std::vector<std::pair<T, uint64_t>> result;
  for (T s : samples) {
    if (result.empty() || result.back().first != s) result.push_back({s, 0});
    ++result.back().second;
  }
  return result;
}

// Float pilot whose codes are volts: zero code 12, range 0..24, one volt per code.
std::vector<float> pilot(uint64_t count, uint64_t first, double rate, double highTime = 0.5) {
  std::vector<float> s(count, -1.0f);
  synthesizeEvChargingF32(s.data(), count, first, rate, 12, 0, 24, 1.0, highTime);
  return s;
}

TEST(DemoSynthesis, ChargingPilotPhasesAndPwm) {
  const auto s = pilot(170000, 0, 1e6);
  // Phase 0: 7 ms at 12 V; phase 1: state 1 (9 V) with 500 high and 500 at -12 V.
  EXPECT_EQ(runs(std::vector<float>(s.begin(), s.begin() + 9000)),
            (std::vector<std::pair<float, uint64_t>>{{24, 7000}, {21, 500}, {0, 500}, {21, 500}, {0, 500}}));
  // Phase 2, state 2: 6 V high.
  EXPECT_EQ(s[57000 + 10], 18.0f);
  EXPECT_EQ(s[57000 + 600], 0.0f);
  // Phase 4: 10 ms flat at 12 V up to the end of the period.
  EXPECT_EQ(s[169999], 24.0f);
  EXPECT_EQ(s[160000], 24.0f);
  // The period repeats: index 170000 starts again at phase 0.
  EXPECT_EQ(pilot(1, 170000, 1e6)[0], 24.0f);
  EXPECT_EQ(pilot(2, 169999, 1e6), (std::vector<float>{24, 24}));
}

TEST(DemoSynthesis, ChargingPilotWithoutPwmBelow500Hz) {
  const auto s = pilot(68, 0, 400);  // phases of 3, 20, 40, 1 and 4 samples
  EXPECT_EQ(runs(s), (std::vector<std::pair<float, uint64_t>>{{24, 3}, {21, 20}, {18, 40}, {21, 1}, {24, 4}}));
}

TEST(DemoSynthesis, ChargingPilotCompletesBlocksBelowThreeHertz) {
  for (double rate : {2.9, 1.0, 0.1}) {
    const auto s = pilot(1000, 12345, rate);
    for (float v : s) EXPECT_TRUE(v == 24 || v == 21 || v == 18 || v == 0) << rate;
  }
}

TEST(DemoSynthesis, ChargingPilotCodesAreClampedToTheRawRange) {
  std::vector<uint8_t> s(10);
  synthesizeEvChargingU8(s.data(), s.size(), 0, 1e6, 128, 0, 255, 0.09375, 0.5);
  EXPECT_EQ(s[0], 255);  // 12 V maps to 256
  synthesizeEvChargingU8(s.data(), s.size(), 7500, 1e6, 128, 0, 255, 0.09375, 0.5);
  EXPECT_EQ(s[0], 0);  // -12 V in the low part of a PWM period
}

TEST(DemoSynthesis, SentStartsWithTheSyncPulse) {
  std::vector<uint16_t> s(700);
  synthesizeSentU16(s.data(), s.size(), 0, 1000, 3333330, 1, 2);
  const auto r = runs(s);
  ASSERT_GE(r.size(), 4u);
  EXPECT_EQ(r[0], (std::pair<uint16_t, uint64_t>{1, 40}));
  EXPECT_EQ(r[1], (std::pair<uint16_t, uint64_t>{2, 520}));
  EXPECT_EQ(r[2], (std::pair<uint16_t, uint64_t>{1, 40}));
}

TEST(DemoSynthesis, SentTablesSpanTheirPeriods) {
  for (auto [code, edges, period] : {std::tuple{1000, 901u, 20646u}, std::tuple{1001, 1001u, 24646u}}) {
    const SentEdges* table = findSentEdges(code);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->edges.size(), edges);
    EXPECT_EQ(table->edges.front(), 0u);
    EXPECT_EQ(table->edges.back(), period);
    for (size_t n = 1; n < table->edges.size(); ++n) {
      const uint32_t interval = table->edges[n] - table->edges[n - 1];
      EXPECT_TRUE(interval == 56 || (interval >= 12 && interval <= 27) || (code == 1001 && interval > 27))
          << code << " " << n << " " << interval;
    }
  }
}

TEST(DemoSynthesis, UnknownCodesThrow) {
  std::vector<uint8_t> s(4);
  EXPECT_NO_THROW(synthesizeSentU8(s.data(), 0, 0, 999, 1e6, 0, 1));
  EXPECT_THROW(synthesizeSentU8(s.data(), s.size(), 0, 999, 1e6, 0, 1), std::runtime_error);
  EXPECT_THROW(synthesizeBusLevelsU8(s.data(), 0, 0, 202, 1e6, 0, 1, 2), std::runtime_error);
  EXPECT_THROW(synthesizeBusLevelsU8(s.data(), s.size(), 0, 202, 1e6, 0, 1, 2), std::runtime_error);
}

TEST(DemoSynthesis, BusLevels) {
  // LIN starts with its break: dominant bits of 520 units.
  std::vector<uint8_t> s(2000);
  synthesizeBusLevelsU8(s.data(), s.size(), 0, 800, 1e7, 0, 1, 2);
  EXPECT_EQ(runs(std::vector<uint8_t>(s.begin(), s.begin() + 520)).size(), 1u);
  EXPECT_EQ(s[0], 2);
  // The 9600-baud tables idle before the first frame: mark for two-level
  // codes, undriven for three-level codes.
  synthesizeBusLevelsU8(s.data(), 100, 0, 200, 1e7, 0, 1, 2);
  EXPECT_EQ(s[50], 1);
  synthesizeBusLevelsU8(s.data(), 100, 0, 400, 1e7, 0, 1, 2);
  EXPECT_EQ(s[50], 0);
  EXPECT_EQ(findBusLevelPattern(700)->period, 2500000u);
}

TEST(DemoSynthesis, PatternPlaybackCompletesEveryBlockAtAnySampleRate) {
  for (int32_t code : {200, 201, 300, 301, 400, 401, 700, 800}) {
    for (double rate : {1e8, 1e3, 3.0, 1.0, 0.01}) {
      std::vector<float> s(500, -1);
      synthesizeBusLevelsF32(s.data(), s.size(), 777, code, rate, 5, 6, 7);
      for (float v : s) ASSERT_TRUE(v >= 5 && v <= 7) << code << " at " << rate;
    }
  }
  std::vector<uint8_t> s(300);
  EXPECT_THROW(synthesizeBusLevelsU8(s.data(), s.size(), 0, 200, 0, 0, 1, 2), std::runtime_error);
}

}  // namespace
}  // namespace korvex::hw
