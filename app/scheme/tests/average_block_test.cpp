/*
 * Checks the averaging block by feeding it short records and reading back the mean, the current
 * count and the stored chunk. A helper connects a buffer source to the block, and each delivery
 * overwrites the source's bytes and then signals new data, which makes the block average them. The
 * limits and the persistence are tested on blocks without a source.
 */
#include "scheme/average_block.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "signals/tests/buffer_source.h"
#include "signals/tests/hide_at_end.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// An average fed by a Float64 source of equal records.
struct TAverageFeed {
  ComPtr<TBufferSource> source = BufferSource(std::vector<double>{0, 0, 0}, dtFloat64, -10, 10);
  ComPtr<TIOAverage> average = MakeForThisTest<TIOAverage>(nullptr);

  TAverageFeed(uint32_t count, bool running, bool stop) {
    // The settings are made before the connection, so they already apply to the first record.
    average->SetCount(count);
    average->SetRunningAverage(running);
    average->SetStopAfterCount(stop);
    average->ConnectSource(source.get());
  }
  void Deliver(double value) {
    // The samples differ by fixed factors, so a first mean of 2.5 must come with 5 at index 1;
    // this shows that each position is averaged separately.
    const double record[3] = {value, 2 * value, -value};
    std::memcpy(source->bytes.data(), record, sizeof(record));
    source->Changed(change::NewData | change::FinalPart);
  }
  double First() const { return average->Data().at(0); }
};
}  // namespace

TEST(Average, GroupsAndRunningAverages) {
  struct Case {
    const char* what;
    bool running;
    std::vector<double> blocks;
    double first;
    uint32_t current;
  };
  // The mean of 1 to 4 is 2.5. Without running average the fifth record starts a new group, so the
  // result is 8 and the count 1. With it the mean moves on to 1.875 + 2 = 3.875 and the count
  // stays at 4.
  const Case cases[] = {
      {"mean of four", false, {1, 2, 3, 4}, 2.5, 4},
      {"the fifth starts anew", false, {1, 2, 3, 4, 8}, 8, 1},
      {"running goes on with weight 1/4", true, {1, 2, 3, 4, 8}, 0.75 * 2.5 + 0.25 * 8, 4},
      {"fewer than the count", false, {2, 4}, 3, 2},
  };
  for (const Case& c : cases) {
    TAverageFeed f(4, c.running, false);
    for (double v : c.blocks) f.Deliver(v);
    EXPECT_DOUBLE_EQ(f.First(), c.first) << c.what;
    EXPECT_DOUBLE_EQ(f.average->Data().at(1), 2 * c.first) << c.what;
    EXPECT_EQ(f.average->GetCurrentCount(), c.current) << c.what;
  }
}

TEST(Average, StoppingAfterTheCountIgnoresFurtherBlocks) {
  TAverageFeed f(4, false, true);
  for (double v : {1, 2, 3, 4}) f.Deliver(v);
  EXPECT_TRUE(f.average->Status().startsWith("4 / 4 (")) << f.average->Status().toStdString();
  // The group of four is complete, so the 100 must leave the mean at 2.5.
  f.Deliver(100);
  EXPECT_DOUBLE_EQ(f.First(), 2.5);
  f.average->SetStopAfterCount(false);
  f.Deliver(100);
  EXPECT_DOUBLE_EQ(f.First(), 100) << "a new mean after switching off";
}

TEST(Average, CountsAreLimitedAndStoredWithTheBlock) {
  ComPtr<TIOAverage> a = MakeForThisTest<TIOAverage>(nullptr);
  // Both ends are limited: 0 is raised to 1, and 200000 is cut to 100000.
  a->SetCount(0);
  EXPECT_EQ(a->GetAverageCount(), 1u);
  a->SetCount(200000);
  EXPECT_EQ(a->GetAverageCount(), 100000u);
  a->SetCount(16);
  a->SetCurrentCount(9);
  // Lowering the count below the 9 records already counted pulls the current count down with it.
  a->SetCount(4);
  EXPECT_EQ(a->GetCurrentCount(), 4u);

  // Raising the count again leaves the current count at 4, which is the second value expected in
  // the stored record.
  a->SetCount(16);
  a->SetRunningAverage(false);
  auto* memory = new TMemoryStream;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory, true, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  a->SaveToIFFStream(iff.get(), chunk, parent, 0);
  TIFFHelper h(iff.get(), chunk);
  int32_t record[4] = {};
  ASSERT_EQ(h.GetSize("AVG "), 16u);
  h.ReadN("AVG ", record, 16);
  EXPECT_EQ(record[0], 16);
  EXPECT_EQ(record[1], 4);
  EXPECT_EQ(record[2], 0);
  ComPtr<TIOAverage> copy = MakeForThisTest<TIOAverage>(nullptr);
  copy->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(copy->GetAverageCount(), 16u);
  EXPECT_FALSE(copy->GetRunningAverage());

  // Overwrites the stored record with a current count of 9 for a count of 4, a pair that SetCount
  // would not leave behind.
  const int32_t tooMany[4] = {4, 9, -1, 0};
  h.Write("AVG ", tooMany, 16);
  ComPtr<TIOAverage> cut = MakeForThisTest<TIOAverage>(nullptr);
  cut->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(cut->GetCurrentCount(), 4u) << "a current count above the count is cut";
}
