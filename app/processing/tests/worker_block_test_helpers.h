#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Data sets and a feeder of them for the worker-block tests.

#include "data/tests/data_test_helpers.h"
#include "processing/tests/feeder_block.h"
#include "signals/tests/hide_at_end.h"

inline TKXDataPtr Samples(std::vector<double> values, uint32_t flags = kDataFinal) {
  return NumericOf(vtFloat64, values, 0, LinearBase(), flags);
}

inline ComPtr<TFeederBlock> Feeder(const TKXDataPtr& data = nullptr) {
  ComPtr<TFeederBlock> feeder = MakeForThisTest<TFeederBlock>(nullptr);
  if (data) feeder->Feed(data);
  return feeder;
}
