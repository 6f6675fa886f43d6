// SPDX-License-Identifier: GPL-3.0-or-later
// The full-scale range tables of the instrument models, ascending, in volts
// unless the name says ohms or amperes. They are constants: complete before
// anything runs and read from any thread without a lock.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace korvex::hw {

extern const std::array<double, 9> kQV3Ranges;
extern const std::array<double, 9> kQV4Ranges;
extern const std::array<double, 12> kPD3Ranges;
// Every QV5 channel but the third: volts (DC and AC) and ohms.
extern const std::array<double, 9> kQV5VoltsA;
extern const std::array<double, 14> kQV5OhmsA;
// The third QV5 channel, which offers all five couplings.
extern const std::array<double, 11> kQV5VoltsB;
extern const std::array<double, 5> kQV5Amperes;
extern const std::array<double, 10> kQV5OhmsB;
extern const std::array<double, 9> kQV6Volts;
// Ohm ranges of the QV6 products 24 and 34, and of the other QV6 products.
extern const std::array<double, 11> kQV6OhmsA;
extern const std::array<double, 14> kQV6OhmsB;
extern const std::array<double, 9> kKX450Ranges;

// A table as the range list of one coupling in a capability record.
template <std::size_t N>
std::vector<double> rangeList(const std::array<double, N>& table) {
  return {table.begin(), table.end()};
}

}  // namespace korvex::hw
