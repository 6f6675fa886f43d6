/*
 * Defines the range tables that the header declares extern; those declarations give the constexpr
 * arrays external linkage. The array length is part of each type and must match the header. A list
 * with fewer values than its length still compiles and ends in zeros, which would break the
 * ascending order.
 */
#include "hardware/range_tables.h"

namespace korvex::hw {

// Separate objects with equal contents: each model owns its table.
constexpr std::array<double, 9> kQV3Ranges = {0.2, 0.4, 0.8, 2, 4, 8, 20, 40, 80};
constexpr std::array<double, 9> kQV4Ranges = {0.2, 0.4, 0.8, 2, 4, 8, 20, 40, 80};
// The QV3 steps continued by 200, 400 and 800.
constexpr std::array<double, 12> kPD3Ranges = {0.2, 0.4, 0.8, 2, 4, 8, 20, 40, 80, 200, 400, 800};
constexpr std::array<double, 9> kQV5VoltsA = {0.2, 0.4, 0.8, 2, 4, 8, 20, 40, 80};
constexpr std::array<double, 14> kQV5OhmsA = {100,   200,   500,    1000,   2000,   5000,    10000,
                                              20000, 50000, 100000, 200000, 500000, 1000000, 2000000};
constexpr std::array<double, 11> kQV5VoltsB = {0.2, 0.4, 0.8, 2, 4, 8, 20, 40, 80, 200, 400};
constexpr std::array<double, 5> kQV5Amperes = {0.02, 0.04, 0.08, 0.2, 0.4};
// The kQV5OhmsA list without its steps of 500, 5000, 50000 and 500000, so equal positions mean
// different ranges.
constexpr std::array<double, 10> kQV5OhmsB = {100, 200, 1000, 2000, 10000, 20000, 100000, 200000, 1000000, 2000000};
constexpr std::array<double, 9> kQV6Volts = {0.2, 0.4, 0.8, 2, 4, 8, 20, 40, 80};
// Begins at 1000: the kQV6OhmsB list without 100, 200 and 500.
constexpr std::array<double, 11> kQV6OhmsA = {1000,   2000,   5000,   10000,   20000,  50000,
                                              100000, 200000, 500000, 1000000, 2000000};
constexpr std::array<double, 14> kQV6OhmsB = {100,   200,   500,    1000,   2000,   5000,    10000,
                                              20000, 50000, 100000, 200000, 500000, 1000000, 2000000};
// Position 3 is 20 V here but 2 V in kQV6Volts, and the top step is 450 instead of 800.
constexpr std::array<double, 9> kKX450Ranges = {2, 4, 8, 20, 40, 80, 200, 400, 450};

}  // namespace korvex::hw
