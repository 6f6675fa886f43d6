#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Estimates the bit period, in samples, of an asynchronous serial line from the positions at which
// it crossed its mid level: a software loop carries a period estimate from interval to interval and
// replaces it by the period that divides each interval into a whole number of bits.

#include <cstdint>
#include <optional>
#include <vector>

struct TEdgeRec {
  std::vector<int64_t> place;  // sample position of each edge; 64-bit, long searches pass 2^31
  std::vector<bool> edge;      // False for a crossing upward, True for one downward
};

struct TDCO {
  double periodTime = 0;
  std::vector<double> phaseDiff;  // phase error of each interval, in periods
  std::vector<double> periodLog;  // corrected period after each interval; 0 where none was measured
};

class TPLL {
 public:
  void addEdge(int64_t place, bool edge);
  uint32_t getEdgeCount() const { return static_cast<uint32_t>(CANSignal.place.size()); }
  // The average period in samples per bit over the intervals that could be measured, starting
  // from the estimate lowesNBits; none when no interval was measured or the result is not finite.
  std::optional<double> getFrequency(double lowesNBits);

  // Interface of this area; no caller in the program yet.
  const TDCO& DCOProperties() const { return FDCOProperties; }

 private:
  TEdgeRec CANSignal;
  TDCO FDCOProperties;
};
