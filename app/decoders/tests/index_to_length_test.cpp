// SPDX-License-Identifier: GPL-3.0-or-later
// Distances between consecutive sample positions, measured once across the parts of a stream.

#include "decoders/sent/index_to_length_worker.h"

#include "data/array_services.h"
#include "data/tests/data_test_helpers.h"

#include <gtest/gtest.h>

namespace {

// Defaulted equality compares both vectors, so one EXPECT_EQ checks the distances together with
// the positions they belong to.
struct TDistancesAt {
  std::vector<uint64_t> Distances;
  std::vector<int64_t> Positions;
  bool operator==(const TDistancesAt&) const = default;
};

// A missing result and one without items both come out as two empty vectors, so an expected {}
// accepts either. The items are read only when the count is above zero; the positions come from
// the base of the result.
TDistancesAt DistancesOf(const TKXDataPtr& result) {
  TDistancesAt out;
  if (!result) return out;
  const ComPtr<IArrayNew> array = result->GetArray();
  EXPECT_EQ(array->GetElementType(), vtUInt64);
  const int64_t n = data_arrays::ArrayCount(array.get());
  if (n > 0) {
    const data_arrays::TArrayData items(array.get());
    out.Distances.assign(items.As<uint64_t>(), items.As<uint64_t>() + n);
  }
  out.Positions = Indexes(result->GetBase());
  return out;
}

// Builds the same positions in either index width. For vtIndex32 the values are narrowed, so they
// must fit in 32 bits. The low argument sets the index of the first array item.
TKXDataPtr PositionPart(TKXVarType type, const std::vector<int64_t>& positions, uint32_t flags, int64_t low = 0) {
  if (type == vtIndex32) {
    std::vector<int32_t> narrow(positions.begin(), positions.end());
    return CustomOf(ArrayOf(vtIndex32, narrow, low), LinearBase(), flags);
  }
  return CustomOf(ArrayOf(vtIndex64, positions, low), LinearBase(), flags);
}

}  // namespace

TEST(IndexToLength, MeasuresEveryIntervalOnceAcrossParts) {
  struct TCase {
    const char* Name;
    std::vector<std::vector<int64_t>> Parts;
    std::vector<TDistancesAt> Expected;  // one per part
  };
  // In the first case 25 - 10 and 27 - 25 give 15 and 2, each at the later position; 27 is carried
  // over, so the next part gives 40 - 27 = 13. In the last case 5 - 20 wraps in unsigned
  // arithmetic to 2^64 - 15.
  const std::vector<TCase> cases = {
      {"three then one", {{10, 25, 27}, {40}}, {{{15, 2}, {25, 27}}, {{13}, {40}}}},
      {"a single first position only starts the interval", {{7}, {9, 19}}, {{}, {{2, 10}, {9, 19}}}},
      {"an empty first part leaves the cache unset", {{}, {5, 6}}, {{}, {{1}, {6}}}},
      {"decreasing positions wrap", {{20, 5}}, {{{uint64_t(-15)}, {5}}}},
  };
  for (TKXVarType type : {vtIndex32, vtIndex64}) {
    for (const TCase& c : cases) {
      // One worker serves all parts of a case, because the last position has to survive between
      // calls; a new case needs a new worker.
      const auto worker = NewData<TWorkerIndexToLength>();
      for (size_t i = 0; i < c.Parts.size(); ++i) {
        // The first part is no continuation and the last one is final; a stream of one part gets
        // kDataFinal alone.
        const uint32_t flags = (i > 0 ? kDataContinuation : 0) | (i + 1 == c.Parts.size() ? kDataFinal : 0);
        const TKXDataPtr result = worker->Process(PositionPart(type, c.Parts[i], flags));
        EXPECT_EQ(DistancesOf(result), c.Expected[i]) << c.Name << " part " << i << " type " << int(type);
        if (result && i > 0) {
          EXPECT_TRUE(result->GetFlags() & kDataContinuation) << c.Name;
        }
      }
    }
  }
}

TEST(IndexToLength, KeepsTheFinalFlagOnTheCroppedPositions) {
  const auto worker = NewData<TWorkerIndexToLength>();
  // The first position ends no interval and is dropped, so an array that starts at index 100 gives
  // a result that starts at 101.
  const TKXDataPtr result = worker->Process(PositionPart(vtIndex64, {3, 8, 9}, kDataFinal, 100));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->GetArray()->GetLow(), 101);
  EXPECT_TRUE(result->GetFlags() & kDataFinal);
  EXPECT_TRUE(result->GetBase()->GetFlags() & kDataFinal);
}

TEST(IndexToLength, GivesNothingForDataThatIsNotPositions) {
  const auto worker = NewData<TWorkerIndexToLength>();
  EXPECT_FALSE(worker->Process(NumericOf(vtFloat64, std::vector<double>{1, 2, 3})));
  const TKXDataPtr empty = worker->GetEmptyResult();
  EXPECT_EQ(empty->GetArray()->GetElementType(), vtUInt64);
  EXPECT_EQ(empty->GetBase()->GetArray()->GetElementType(), vtIndex32);
  EXPECT_EQ(empty->GetFlags(), kDataFinal);
}
