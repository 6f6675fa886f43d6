#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// SPI captures with their ground truth: words of one data line with its clock in the four SPI
// modes, on a logic capture of two channels: bit 0 of a sample is the clock, bit 1 the data line.
// There is no chip select: the clock idles before the first word and runs without gaps.

#include <cstdint>
#include <vector>

struct TSpiFormat {
  int32_t Mode = 0;  // CPOL = bit 1, CPHA = bit 0
  int32_t WordSize = 8;
  bool MsbFirst = true;
};

struct TSpiTruth {
  uint32_t Value = 0;
  int64_t FirstSample = 0;  // the clock edge that samples the word's first bit
};

struct TSpiCapture {
  std::vector<uint8_t> Samples;
  std::vector<TSpiTruth> Words;
};

// ASamplesPerHalf samples per half clock period (may be fractional); AIdleHalves of idle clock
// before the first word and after the last.
TSpiCapture GenerateSpiCapture(const std::vector<uint32_t>& AWords, const TSpiFormat& AFormat, double ASamplesPerHalf,
                               double AIdleHalves = 8);
// Random words until ASampleCount samples are filled.
TSpiCapture RandomSpiCapture(uint32_t ASeed, int64_t ASampleCount, double ASamplesPerHalf, const TSpiFormat& AFormat);
