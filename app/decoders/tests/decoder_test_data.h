#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small signals for the decoder tests: typed sample sets on a time axis, cuts of a whole record
// into the parts of a stream, and CAN frames as a transmitter sends them.

#include "capture_generator.h"

#include "data/tests/data_test_helpers.h"
#include "data/base_index.h"
#include "data/data_flags.h"

#include <vector>

// Whole records are continuous and final; their parts come from cropping them, which gives each
// part the flags of its place in the stream.
template <class T>
TKXDataPtr SignalOf(TKXVarType type, const std::vector<T>& values, double delta = 1, int64_t low = 0) {
  return NumericOf(type, values, low, LinearBase(0, delta), kDataFinal | kDataContinuous);
}

inline std::vector<TKXDataPtr> CutRecord(const TKXDataPtr& whole, const std::vector<int64_t>& cuts) {
  const ComPtr<IArrayNew> array = whole->GetArray();
  std::vector<TKXDataPtr> parts;
  int64_t from = array->GetLow();
  for (size_t i = 0; i <= cuts.size(); ++i) {
    const int64_t to = i < cuts.size() ? array->GetLow() + cuts[i] - 1 : array->GetHigh();
    parts.push_back(CropDataFromTo(whole, from, to, 1, 0, 0));
    from = to + 1;
  }
  return parts;
}

// A CAN bus as a differential signal: 1 V dominant, 0 V recessive, on a 10 MS/s axis.
inline TKXDataPtr CanBusSignal(const TCanCapture& capture) {
  std::vector<double> volts;
  for (uint8_t s : capture.Samples) volts.push_back(s ? 0.0 : 1.0);
  return SignalOf(vtFloat64, volts, 1e-7);
}
