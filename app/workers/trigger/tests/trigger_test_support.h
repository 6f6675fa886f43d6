#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the trigger kernel tests: running a check for every sample type, and feeding one
// signal to a kernel in consecutive blocks the way the trigger worker does.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

template <class F>
void ForEachSampleType(F&& f) {
  f(int8_t{});
  f(int16_t{});
  f(int32_t{});
  f(int64_t{});
  f(uint8_t{});
  f(uint16_t{});
  f(uint32_t{});
  f(float{});
  f(double{});
}

template <class T>
std::vector<T> Samples(const std::vector<double>& values) {
  std::vector<T> out;
  for (double v : values) out.push_back(T(v));
  return out;
}

// One kernel call on a block: writes positions to the buffer and returns their count.
template <class TIndex>
using BlockCall = std::function<int32_t(int32_t first, int32_t count, TIndex* result, int32_t limit)>;

// Feeds samples 0..total-1 in blocks cut at the given points and returns every position made
// absolute by adding the block's first index, as the worker does.
template <class TIndex>
std::vector<double> RunInBlocks(int32_t total, const std::vector<int32_t>& cuts, const BlockCall<TIndex>& call) {
  std::vector<double> positions;
  std::vector<TIndex> buffer(total + 1);
  int32_t first = 0;
  std::vector<int32_t> ends = cuts;
  ends.push_back(total);
  for (int32_t end : ends) {
    const int32_t n = call(first, end - first, buffer.data(), int32_t(buffer.size()));
    for (int32_t k = 0; k < n; ++k) positions.push_back(double(buffer[k]) + first);
    first = end;
  }
  return positions;
}

// Random ascending cut points inside 1..total-1 (some blocks may be empty).
inline std::vector<int32_t> RandomCuts(std::mt19937& rng, int32_t total, int32_t count) {
  std::uniform_int_distribution<int32_t> pick(0, total);
  std::vector<int32_t> cuts;
  for (int32_t k = 0; k < count; ++k) cuts.push_back(pick(rng));
  std::sort(cuts.begin(), cuts.end());
  return cuts;
}

// A noisy square-ish wave that crosses every level of the tests many times, in 0..100.
inline std::vector<double> TestWave(std::mt19937& rng, int32_t total) {
  std::uniform_real_distribution<double> noise(-12, 12);
  std::vector<double> wave;
  for (int32_t i = 0; i < total; ++i) {
    const double base = (i / 9) % 2 ? 80 : 20;
    wave.push_back(std::clamp(base + noise(rng) + ((i * 7) % 13) * 1.5, 0.0, 100.0));
  }
  return wave;
}
