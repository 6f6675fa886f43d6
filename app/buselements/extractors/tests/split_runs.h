#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One stream of frames run whole and in random parts: the parts' values must join into the
// whole stream's, with the output index continuing and the flags of a stream's parts.

#include "buselements/extractors/tests/bus_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

// Runs the worker over the stream in parts cut at the given places, as a stream of parts.
template <class W, class T>
std::vector<TKXDataPtr> RunInParts(W& worker, const std::vector<T>& stream, std::vector<size_t> cuts) {
  cuts.push_back(stream.size());
  std::vector<TKXDataPtr> outputs;
  size_t from = 0;
  for (size_t k = 0; k < cuts.size(); ++k) {
    const uint32_t flags = (k > 0 ? kDataContinuation : 0) | (k + 1 == cuts.size() ? kDataFinal : 0);
    const std::vector<T> part(stream.begin() + int64_t(from), stream.begin() + int64_t(cuts[k]));
    outputs.push_back(worker.Process(Frames(part, flags, int64_t(from))));
    from = cuts[k];
  }
  return outputs;
}

template <class W, class T>
void ExpectSplitsGiveTheWholeResult(const std::function<ComPtr<W>()>& make, const std::vector<T>& stream,
                                    uint32_t seed) {
  const TExtracted whole = Extracted(make()->Process(Frames(stream)));
  ASSERT_FALSE(whole.values.empty());
  std::mt19937 random(seed);
  for (int round = 0; round < 20; ++round) {
    std::vector<size_t> cuts;
    const int parts = 2 + int(random() % 4);
    for (int k = 1; k < parts; ++k) cuts.push_back(random() % (stream.size() + 1));
    std::sort(cuts.begin(), cuts.end());
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << parts << " parts");
    const ComPtr<W> worker = make();
    const std::vector<TKXDataPtr> outputs = RunInParts(*worker, stream, cuts);
    TExtracted joined;
    int64_t next = 0;
    for (size_t k = 0; k < outputs.size(); ++k) {
      ASSERT_TRUE(outputs[k]);
      const ComPtr<IArrayNew> values = outputs[k]->GetArray();
      EXPECT_EQ(values->GetLow(), next) << "part " << k << ": the output index continues";
      next = values->GetHigh() + 1;
      const uint32_t flags =
          kDataContinuous | (k > 0 ? kDataContinuation : 0) | (k + 1 == outputs.size() ? kDataFinal : 0);
      EXPECT_EQ(outputs[k]->GetFlags(), flags) << "part " << k;
      const TExtracted part = Extracted(outputs[k]);
      joined.values.insert(joined.values.end(), part.values.begin(), part.values.end());
      joined.positions.insert(joined.positions.end(), part.positions.begin(), part.positions.end());
    }
    EXPECT_EQ(joined, whole);
  }
}
