#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Blocks and streams of samples on one linear time axis, section inputs over that axis, and
// readers of the workers' results for the measurement tests.

#include "data/data_crop.h"
#include "data/data_queries.h"
#include "data/nested_crop.h"
#include "data/tests/data_test_helpers.h"
#include "workers/measurements/data_trigger_worker.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// The time axis every block lies on (Start 0, Delta 1).
inline TKXDataPtr Axis() {
  static const TKXDataPtr axis = LinearBase(0, 1);
  return axis;
}

// values at low.. on the axis, the base cut to their positions.
template <class T>
ComPtr<TKXDataNumeric> BlockOf(TKXVarType type, const std::vector<T>& values, int64_t low = 0,
                               uint32_t flags = kDataFinal) {
  const TKXDataPtr base = CropData(Axis(), low, int64_t(values.size()), 1, kExtendToNeighbour, kExtendToNeighbour);
  return NumericOf(type, values, low, base, flags);
}

// The flags of part k of n parts of one stream.
inline uint32_t StreamFlags(size_t k, size_t n) {
  if (n == 1) return kDataFinal;
  return (k > 0 ? kDataContinuation : 0) | (k + 1 == n ? kDataFinal : 0);
}

// values cut at the given points into the parts of one stream.
template <class T>
std::vector<TKXDataPtr> StreamOf(TKXVarType type, const std::vector<T>& values, const std::vector<size_t>& cuts) {
  std::vector<size_t> bounds{0};
  for (size_t c : cuts) bounds.push_back(c);
  bounds.push_back(values.size());
  std::vector<TKXDataPtr> parts;
  for (size_t k = 0; k + 1 < bounds.size(); ++k) {
    const std::vector<T> part(values.begin() + bounds[k], values.begin() + bounds[k + 1]);
    parts.push_back(BlockOf(type, part, int64_t(bounds[k]), StreamFlags(k, bounds.size() - 1)));
  }
  return parts;
}

// n - 1 ascending cut points inside 1..size - 1 (repeats give empty parts).
inline std::vector<size_t> RandomCuts(std::mt19937& rng, size_t size, size_t n) {
  std::uniform_int_distribution<size_t> pick(1, size - 1);
  std::vector<size_t> cuts;
  for (size_t i = 0; i + 1 < n; ++i) cuts.push_back(pick(rng));
  std::sort(cuts.begin(), cuts.end());
  return cuts;
}

// Section positions on the axis: section k runs from position k to the one before k + 1.
inline TKXDataPtr PositionsOn(const std::vector<int32_t>& positions, uint32_t flags = kDataFinal, int64_t low = 0) {
  return IndexData(positions, Axis(), flags, low);
}

// Values through the result's own scaling.
inline std::vector<double> ValuesOf(const TKXDataPtr& data) {
  if (!data || !data->GetArray()) return {};
  return Values(data);
}

// All values of the outputs of a run of calls, in order.
inline std::vector<double> Collect(const std::vector<TKXDataPtr>& outputs) {
  std::vector<double> all;
  for (const auto& o : outputs) {
    const auto v = ValuesOf(o);
    all.insert(all.end(), v.begin(), v.end());
  }
  return all;
}

inline std::vector<TKXDataPtr> ProcessAll(TCustomWorkerDataTrigger& worker, const std::vector<TKXDataPtr>& parts,
                                          const TKXDataPtr& sections = nullptr) {
  std::vector<TKXDataPtr> outputs;
  for (const auto& p : parts) outputs.push_back(worker.Process(sections ? TKXDataList{p, sections} : TKXDataList{p}));
  return outputs;
}

// The last sample of every section of positions.
inline std::vector<int64_t> SectionEnds(const std::vector<int32_t>& positions) {
  std::vector<int64_t> ends;
  for (size_t k = 1; k < positions.size(); ++k) ends.push_back(positions[k] - 1);
  return ends;
}

// How many of ends lie within the samples of part.
inline size_t CountWithin(const std::vector<int64_t>& ends, const TKXDataPtr& part) {
  const ComPtr<IArrayNew> a = part->GetArray();
  return size_t(
      std::count_if(ends.begin(), ends.end(), [&](int64_t e) { return e >= a->GetLow() && e <= a->GetHigh(); }));
}
