/*
 * Feeds blocks of samples to a TWorkerChunkPositions and checks the block borders it gives back as
 * positions. One worker serves a whole test, since what it returns depends on the blocks before: a
 * first block gives its start and end, a continuation only its end. Block makes the input, and
 * ExpectPositions compares positions, their numbering, flags, values and time stamps with one
 * TExpected.
 */
#include "workers/chunks/chunk_positions_worker.h"

#include "data/tests/data_test_helpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TKXDataPtr Block(int64_t low, int32_t count, uint32_t flags, int64_t timeStamp = 0) {
  const auto data = NumericOf(vtInt16, std::vector<int16_t>(size_t(count), 1), low, LinearBase(), flags);
  data->SetTimeStamp(timeStamp);
  return data;
}

struct TExpected {
  std::vector<int64_t> positions;
  int64_t number;  // of the first position
  uint32_t flags;
};

// A failed ASSERT_TRUE leaves only this helper, so the calling test goes on with its next block.
void ExpectPositions(const TKXDataPtr& result, const TExpected& e, TKXVarType type = vtIndex32) {
  ASSERT_TRUE(result);
  const TKXDataPtr positions = result->GetBase();
  EXPECT_EQ(Indexes(positions), e.positions);
  EXPECT_EQ(positions->GetArray()->GetElementType(), type);
  EXPECT_EQ(positions->GetArray()->GetLow(), e.number);
  EXPECT_EQ(positions->GetFlags(), e.flags);
  EXPECT_EQ(result->GetFlags(), e.flags);
  EXPECT_EQ(positions->GetTimeStamp(), 0);
  EXPECT_EQ(result->GetTimeStamp(), 0);
  const ComPtr<IArrayNew> values = result->GetArray();
  EXPECT_EQ(values->GetElementType(), vtBool16);
  EXPECT_EQ(values->GetLow(), e.number);
  EXPECT_EQ(values->GetLength(), int32_t(e.positions.size()));
  for (int64_t i = values->GetLow(); i <= values->GetHigh(); ++i) {
    TWordBool b;
    values->GetItemRaw(i, &b);
    EXPECT_EQ(b.value, 0xFFFF);
  }
}

TEST(ChunkPositionsWorker, OneSectionPerBlockOfAStream) {
  const auto worker = NewData<TWorkerChunkPositions>();
  // The flag bit of value 1 is dropped, so 5 comes back as 4, and the time stamp 77 comes back as
  // 0.
  ExpectPositions(worker->Process(Block(0, 1000, 5, 77)), {{0, 1000}, 0, 4});
  const struct {
    int64_t low;
    uint32_t flags;
    TExpected expected;
  } stream[] = {
      {0, 1, {{0, 1000}, 0, 0}},      {1000, 3, {{2000}, 2, 2}},
      {2000, 7, {{3000}, 3, 6}},      {3000, 3, {{3000, 4000}, 0, 2}},  // a continuation after a final part starts anew
      {-100, 1, {{-100, 900}, 0, 0}},                                   // pre-samples
  };
  for (const auto& b : stream) ExpectPositions(worker->Process(Block(b.low, 1000, b.flags)), b.expected);
}

TEST(ChunkPositionsWorker, EmptyBlocksAddNoPosition) {
  const auto worker = NewData<TWorkerChunkPositions>();
  ExpectPositions(worker->Process(Block(0, 0, 1)), {{}, 0, 0});
  // A continuation, yet the start 0 is given too, because the empty block before it left no
  // position.
  ExpectPositions(worker->Process(Block(0, 10, 3)), {{0, 10}, 0, 2});
  ExpectPositions(worker->Process(Block(10, 0, 2)), {{}, 2, 2});
  // 0 and 10 took the numbers 0 and 1 and the empty block took none, so 15 is number 2.
  ExpectPositions(worker->Process(Block(10, 5, 6)), {{15}, 2, 6});
}

TEST(ChunkPositionsWorker, WidePositionsBeyondThe32BitRange) {
  const auto worker = NewData<TWorkerChunkPositions>();
  const int64_t max32 = std::numeric_limits<int32_t>::max();
  ExpectPositions(worker->Process(Block(max32 - 10, 10, 4)), {{max32 - 10, max32}, 0, 4}, vtIndex32);
  ExpectPositions(worker->Process(Block(max32 - 9, 10, 4)), {{max32 - 9, max32 + 1}, 0, 4}, vtIndex64);
  // The end -max32 fits into 32 bits but the start does not; one such position widens the type.
  ExpectPositions(worker->Process(Block(-max32 - 10, 10, 4)), {{-max32 - 10, -max32}, 0, 4}, vtIndex64);
  const TKXDataPtr empty = worker->GetEmptyResult();
  EXPECT_EQ(empty->GetArray()->GetElementType(), vtIndex32);
  EXPECT_EQ(empty->GetArray()->GetLength(), 0);
  EXPECT_EQ(empty->GetFlags(), kDataFinal);
}

}  // namespace
