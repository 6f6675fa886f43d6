// SPDX-License-Identifier: GPL-3.0-or-later
// Recorded-style level patterns of the demo signals: bus traffic of the
// serial, CAN, FlexRay and I2C kinds and the falling edges of the SENT
// frames. Built once on first use and read from any thread afterwards.
#pragma once

#include <cstdint>
#include <vector>

namespace korvex::hw {

// A level holds from its entry's time until the next entry's time; the last
// one until the period ends, after which the pattern repeats.
struct PatternEntry {
  uint32_t time;
  uint8_t level;
};

struct LevelPattern {
  std::vector<PatternEntry> entries;
  uint32_t period = 0;  // in time units
  double unit = 0;      // seconds per time unit
};

// Serial bus levels: 0 idle or undriven, 1 mark, 2 space; units of 100 ns.
// Null for a code outside 200, 201, 300, 301, 400, 401, 700 and 800.
const LevelPattern* findBusLevelPattern(int32_t code);

// The runt pattern (0 low, 1 middle, 2 high).
const LevelPattern& runtPattern();
// I2C: bit 0 SCL high, bit 1 SDA high.
const LevelPattern& i2cPattern();
// CAN and CAN FD: 0 recessive, 1 dominant.
const LevelPattern& canPattern();
const LevelPattern& canFdPattern();
// FlexRay: 0 Data_1, 1 Data_0, 2 idle.
const LevelPattern& flexRayPatternA();
const LevelPattern& flexRayPatternB();

// Tick times of the falling edges of one SENT period, from 0 to the period
// length; null for a code other than 1000 and 1001.
struct SentEdges {
  std::vector<uint32_t> edges;
  double tickRate = 0;
};
const SentEdges* findSentEdges(int32_t code);

}  // namespace korvex::hw
