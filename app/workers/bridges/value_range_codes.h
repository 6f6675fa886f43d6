#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Linear histograms of integer samples through their codes: the samples of each code of the scale
// are counted first, and each code's count then goes to the bin that the math library's linear
// histogram gives that code. The bins are the library's own, bin for bin, but the per-sample work
// is a count instead of a division.

#include <cstdint>

// As korvex_m_histogram_lin_1d_<type>u64(AData, ACount, ALow, AHigh, ABins, ABinCount, nullptr,
// nullptr): adds the samples of ALow .. AHigh to ABins and returns how many there were.
uint64_t HistogramOfCodes(const uint8_t* AData, uint64_t ACount, uint8_t ALow, uint8_t AHigh, uint64_t* ABins,
                          uint64_t ABinCount);
uint64_t HistogramOfCodes(const int16_t* AData, uint64_t ACount, int16_t ALow, int16_t AHigh, uint64_t* ABins,
                          uint64_t ABinCount);
uint64_t HistogramOfCodes(const uint16_t* AData, uint64_t ACount, uint16_t ALow, uint16_t AHigh, uint64_t* ABins,
                          uint64_t ABinCount);
