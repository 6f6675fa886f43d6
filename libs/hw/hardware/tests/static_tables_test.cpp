/*
 * The tests pin down constant data that the models depend on: measuring ranges, clock register
 * writes, the runt pattern and the library's global objects. Range tables are first checked on
 * their own and then against the capability records produced by the models' fill functions, so a
 * correct table attached to the wrong channel or coupling is also found. The remaining tests
 * compare the tables entry by entry or through the relations between neighbouring entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <vector>

#include "api/library_globals.h"
#include "hardware/model_tables.h"
#include "hardware/range_tables.h"
#include "hardware/verifiers/kx450_verifier.h"
#include "hardware/verifiers/qv3_verifier.h"
#include "hardware/verifiers/qv4_pd3_verifier.h"
#include "hardware/verifiers/qv5_verifier.h"
#include "hardware/verifiers/qv6_verifier.h"

namespace korvex::hw {
namespace {

// The expected ends are compared exactly, so a table must hold these very values and not computed
// ones close to them.
struct Table {
  const char* name;
  std::span<const double> values;
  double first;
  double last;
};

TEST(RangeTables, HoldTheModelsRangesAscending) {
  const Table tables[] = {
      {"QV3", kQV3Ranges, 0.2, 80},
      {"QV4", kQV4Ranges, 0.2, 80},
      {"PD3", kPD3Ranges, 0.2, 800},
      {"QV5 volts A", kQV5VoltsA, 0.2, 80},
      {"QV5 ohms A", kQV5OhmsA, 100, 2e6},
      {"QV5 volts B", kQV5VoltsB, 0.2, 400},
      {"QV5 amperes", kQV5Amperes, 0.02, 0.4},
      {"QV5 ohms B", kQV5OhmsB, 100, 2e6},
      {"QV6 volts", kQV6Volts, 0.2, 80},
      {"QV6 ohms A", kQV6OhmsA, 1000, 2e6},
      {"QV6 ohms B", kQV6OhmsB, 100, 2e6},
      {"KX450", kKX450Ranges, 2, 450},
  };
  for (const Table& table : tables) {
    EXPECT_EQ(table.values.front(), table.first) << table.name;
    EXPECT_EQ(table.values.back(), table.last) << table.name;
    EXPECT_TRUE(std::is_sorted(table.values.begin(), table.values.end())) << table.name;
  }
  // One table is compared in full, since its ends and its order alone would not reveal a missing
  // step in the middle.
  EXPECT_EQ(std::vector<double>(kQV5OhmsB.begin(), kQV5OhmsB.end()),
            (std::vector<double>{100, 200, 1000, 2000, 10000, 20000, 100000, 200000, 1000000, 2000000}));
  // Compares the storage, not the content: both tables run from 0.2 to 80 but must be separate
  // arrays.
  EXPECT_NE(kQV3Ranges.data(), kQV4Ranges.data());
}

// Copies into a vector because std::span has no equality operator.
std::vector<double> listOf(std::span<const double> table) { return {table.begin(), table.end()}; }

OscilloscopeInfo filled(size_t channelCount, const std::function<void(OscilloscopeInfo&)>& fill) {
  OscilloscopeInfo info;
  // The channels must exist before fill runs, because the models write into the entries they find.
  info.channels.resize(channelCount);
  fill(info);
  return info;
}

// The models offer the tables themselves, coupling by coupling (0 DCV, 1 ACV,
// 2 DCA, 3 ACA, 4 OHM).
TEST(RangeTables, AreWhatTheModelsOffer) {
  struct Model {
    const char* name;
    OscilloscopeInfo info;
    size_t channel;
    std::array<std::vector<double>, 5> ranges;
  };
  // An empty list means that the channel does not offer that coupling.
  const std::vector<double> none;
  const Model models[] = {
      {"QV3", filled(2, fillQV3OscilloscopeInfo), 1, {listOf(kQV3Ranges), listOf(kQV3Ranges), none, none, none}},
      {"QV4",
       filled(4, [](OscilloscopeInfo& i) { fillQV4OscilloscopeInfo(i, 20); }),
       3,
       {listOf(kQV4Ranges), listOf(kQV4Ranges), none, none, none}},
      {"PD3", filled(2, fillPD3OscilloscopeInfo), 0, {listOf(kPD3Ranges), listOf(kPD3Ranges), none, none, none}},
      {"QV5 first channel",
       filled(4, [](OscilloscopeInfo& i) { fillQV5OscilloscopeInfo(i, 2, 0); }),
       0,
       {listOf(kQV5VoltsA), listOf(kQV5VoltsA), none, none, listOf(kQV5OhmsA)}},
      {"QV5 third channel",
       filled(4, [](OscilloscopeInfo& i) { fillQV5OscilloscopeInfo(i, 2, 0); }),
       2,
       {listOf(kQV5VoltsB), listOf(kQV5VoltsB), listOf(kQV5Amperes), listOf(kQV5Amperes), listOf(kQV5OhmsB)}},
      {"QV6 product 24",
       filled(4, [](OscilloscopeInfo& i) { fillQV6OscilloscopeInfo(i, 24); }),
       3,
       {listOf(kQV6Volts), listOf(kQV6Volts), none, none, listOf(kQV6OhmsA)}},
      {"QV6 product 25",
       filled(4, [](OscilloscopeInfo& i) { fillQV6OscilloscopeInfo(i, 25); }),
       1,
       {listOf(kQV6Volts), listOf(kQV6Volts), none, none, listOf(kQV6OhmsB)}},
      {"KX450", filled(1, fillKX450OscilloscopeInfo), 0, {listOf(kKX450Ranges), none, none, none, none}},
  };
  for (const Model& model : models) {
    // All five couplings are compared at once, so a coupling offered by mistake fails just like a
    // wrong table. A record with too few channels makes at() throw.
    EXPECT_EQ(model.info.channels.at(model.channel).ranges, model.ranges) << model.name;
  }
}

TEST(QV5ClockRegisters, KnowModesZeroOneAndThree) {
  // Keys without a table yield null, so callers have to test the result before using it.
  EXPECT_EQ(findQV5ClockRegisters(2), nullptr);
  EXPECT_EQ(findQV5ClockRegisters(4), nullptr);
  struct Mode {
    uint32_t key;
    uint8_t select;
    uint8_t divider;
  };
  for (const Mode mode : {Mode{0, 0x10, 0x00}, Mode{1, 0x00, 0x03}, Mode{3, 0x00, 0x08}}) {
    const QV5ClockRegisters* writes = findQV5ClockRegisters(mode.key);
    ASSERT_NE(writes, nullptr) << mode.key;
    // The sequence is part of the contract: every mode writes the same registers in this order.
    const std::vector<uint16_t> order = {0x33, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E};
    for (size_t i = 0; i < writes->size(); ++i) {
      const ClockRegisterWrite& write = (*writes)[i];
      EXPECT_EQ(write.reg, order[i]);
      // The first write changes a single bit of its register; the others replace the whole byte.
      EXPECT_EQ(write.mask, i == 0 ? 0x10 : 0xFF);
      // For mode 1 this expects 0x00 in 0x33, 0x03 in 0x36, 1 in 0x3B and 0 in the remaining
      // registers.
      const uint8_t expected = write.reg == 0x33   ? mode.select
                               : write.reg == 0x36 ? mode.divider
                               : write.reg == 0x3B ? 1
                                                   : 0;
      EXPECT_EQ(write.value, expected) << mode.key << " register " << write.reg;
    }
  }
}

TEST(RuntPattern, StepsLastOneMicrosecondButTheLast) {
  for (size_t i = 0; i < kRuntPattern.size(); ++i) {
    // A step lasts until the next one starts, and the last until the period ends. At 100 ns a
    // unit, 10 units are one microsecond, and the last step is one unit shorter.
    const uint32_t end = i + 1 < kRuntPattern.size() ? kRuntPattern[i + 1].start : kRuntPeriodUnits;
    EXPECT_EQ(end - kRuntPattern[i].start, i + 1 < kRuntPattern.size() ? 10U : 9U) << i;
    EXPECT_LE(kRuntPattern[i].level, 2);
  }
  EXPECT_DOUBLE_EQ(kRuntPeriodSeconds, kRuntPeriodUnits * 100e-9);
}

TEST(LibraryGlobals, ExistBeforeAnyStartUp) {
  EXPECT_EQ(requiredQV6MainControllerVersion().toUInt64(), 0x0001000000010000ULL);
  EXPECT_EQ(requiredQV6ChannelControllerVersion().toUInt64(), 0x0002000000020000ULL);
  EXPECT_TRUE(emptyOscilloscopeList().empty());
  EXPECT_TRUE(emptyGeneratorList().empty());
  EXPECT_EQ(libraryContextHolder().load(), nullptr);
  // try_lock succeeds only if nobody holds the mutex, and it must be released again or later users
  // in this process would block.
  EXPECT_TRUE(libraryMutex().try_lock());
  libraryMutex().unlock();
}

}  // namespace
}  // namespace korvex::hw
