/*
 * Cuts data sets to a range, first with the worker alone, then with the block around it. A range
 * is a section whose ends are sample indexes when it has no base, or values on an axis when it has
 * one. The worker clamps it to the samples, and cuts the base along with them. The block hands its
 * range to the worker, but a new range shows only when the next data arrive.
 */
#include "processing/slice/slice_block.h"
#include "processing/slice/slice_worker.h"

#include "data/base_index.h"
#include "processing/processing_registration.h"
#include "processing/tests/worker_block_test_helpers.h"
#include "signals/signal_registry.h"

#include <gtest/gtest.h>

namespace {

// The null base makes both ends, which are inclusive, plain sample indexes.
TKXDataPtr IndexRange(int64_t begin, int64_t end) { return CreateSectionData(begin, end, nullptr, 0, 0, 0); }

ComPtr<TWorkerSlice> Slice(const TKXDataPtr& range) {
  const auto w = NewData<TWorkerSlice>();
  w->SetRange(range);
  return w;
}

std::vector<double> Ramp(int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

TEST(Slice, WithoutARangeTheInputPassesAsItIs) {
  const TKXDataPtr in = Samples({1, 2});
  EXPECT_EQ(Slice(nullptr)->Process(in), in);
}

// A span wholly outside gives no samples, yet its low bound still lies at the nearer end of the
// input: 99 for a span from 150, and 0 for one that ends at -2.
TEST(Slice, IndexSpansAreClampedToTheSamples) {
  struct Case {
    int64_t begin, end;
    int64_t low;
    std::vector<double> values;
  } const cases[] = {
      {10, 20, 10, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {150, 200, 99, {}},
      {-5, 3, 0, {0, 1, 2, 3}},
      {-9, -2, 0, {}},
      {99, 99, 99, {99}},
  };
  const TKXDataPtr in = Samples(Ramp(100));
  for (const Case& c : cases) {
    const TKXDataPtr out = Slice(IndexRange(c.begin, c.end))->Process(in);
    ASSERT_TRUE(out) << c.begin;
    EXPECT_EQ(out->GetArray()->GetLow(), c.low) << c.begin;
    EXPECT_EQ(Values(out), c.values) << c.begin;
    // The base is compared for non-empty results alone, where the expected range follows from the
    // low bound and the count.
    if (!c.values.empty()) {
      TSection64 range;
      ASSERT_TRUE(GetBaseIndexRange(out->GetBase(), range, nullptr));
      EXPECT_EQ(range, MakeSection64(c.low, c.low + int64_t(c.values.size()) - 1)) << "the base is cut along";
    }
  }
}

TEST(Slice, AValueSpanKeepsTheSamplesFromTheFloorOfEachEnd) {
  const TKXDataPtr in = Samples(Ramp(20));
  // Indexes 0 and 1 on this axis mean the values 2.3 and 2.3 + 4.1 = 6.4, whose floors are samples
  // 2 and 6.
  const TKXDataPtr range = CreateSectionData(0, 1, LinearBase(2.3, 4.1), 0, 0, 0);
  EXPECT_EQ(Values(Slice(range)->Process(in)), (std::vector<double>{2, 3, 4, 5, 6}));
}

TEST(Slice, ScaledInputKeepsItsScaling) {
  const TKXDataPtr in = ScaleData(NumericOf(vtInt16, std::vector<int16_t>{1, 2, 3, 4}, 0, LinearBase()), 2, 1, "V");
  const TKXDataPtr out = Slice(IndexRange(1, 2))->Process(in);
  // Raw samples 2 and 3 are kept and read as 2 x 2 + 1 = 5 and 2 x 3 + 1 = 7.
  EXPECT_EQ(Values(out), (std::vector<double>{5, 7}));
  EXPECT_EQ(GetDataUnit(out), "V");
}

// Without samples there is just the base to cut: 50 to 200 meets 0 to 100 in 50 to 100, still on
// the same axis. An axis without a range of its own takes the wanted range unchanged.
TEST(Slice, InputWithoutSamplesGetsTheIntersectedRange) {
  const TKXDataPtr axis = LinearBase();
  const TKXDataPtr in = NumericOf(vtFloat64, std::vector<double>{}, 0, CreateSectionData(0, 100, axis, 0, 0, 0));
  const TKXDataPtr out = Slice(IndexRange(50, 200))->Process(in);
  TSection64 range;
  ASSERT_TRUE(TryGetRangeSection(out->GetBase(), range));
  EXPECT_EQ(range, MakeSection64(50, 100));
  EXPECT_EQ(out->GetBase()->GetBase(), axis);

  const TKXDataPtr disjoint = Slice(IndexRange(300, 400))->Process(in);
  ASSERT_TRUE(TryGetRangeSection(disjoint->GetBase(), range));
  EXPECT_EQ(range, kEmptyRange);

  const TKXDataPtr bare = Slice(IndexRange(5, 6))->Process(NumericOf(vtFloat64, std::vector<double>{}, 0, axis));
  ASSERT_TRUE(TryGetRangeSection(bare->GetBase(), range));
  EXPECT_EQ(range, MakeSection64(5, 6));
  EXPECT_EQ(bare->GetBase()->GetBase(), axis);
}

// The exception type tells what was wrong: a range that is no section, a section whose base is a
// list of positions, or empty input that lies on such a list.
TEST(Slice, RangesOfTheWrongShapeAreRefused) {
  const TKXDataPtr in = Samples(Ramp(10));
  EXPECT_THROW(Slice(IndexData({1, 2}, nullptr))->Process(in), EKXDMissingInputRangeSection);
  EXPECT_THROW(Slice(CreateSectionData(1, 2, IndexData({0, 5, 9}, LinearBase()), 0, 0, 0))->Process(in),
               EKXDUnsupportedInputBase);
  const TKXDataPtr onIndexes = NumericOf(vtFloat64, std::vector<double>{}, 0, IndexData({1}, LinearBase()));
  EXPECT_THROW(Slice(IndexRange(0, 1))->Process(onIndexes), EKXDUnsupportedInputData);
}

TEST(SliceBlock, IsCreatedByClassAndCutsTheNextData) {
  // Has to run before the lookup, which finds catalogued classes by name.
  RegisterProcessingClasses();
  const TSignalClass* cls = FindCataloguedSignalClass(QStringLiteral("ioSlice.TIOSlice"));
  ASSERT_TRUE(cls) << "catalogued by the area's start-up";
  const ComPtr<ISignal> signal = ObjectsOfThisTest()(cls->Create());
  ASSERT_TRUE(signal);
  ASSERT_TRUE(QueryAs<ISlice>(signal));

  ComPtr<TIOSlice> block = MakeForThisTest<TIOSlice>(nullptr);
  const ComPtr<ISlice> slice = QueryAs<ISlice>(block.get());
  const auto feeder = Feeder(Samples(Ramp(10)));
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  // Set after connecting, so the ten samples already processed stay as they are until the next
  // feed.
  slice->SetRange(IndexRange(2, 4));
  EXPECT_EQ(Values(block->WorkerOutput(0)->GetData()).size(), 10u) << "the range waits for the next data";
  feeder->Feed(Samples(Ramp(10)));
  EXPECT_EQ(Values(block->WorkerOutput(0)->GetData()), (std::vector<double>{2, 3, 4}));
  slice->SetIsNameTransparent(true);
  EXPECT_TRUE(slice->GetIsNameTransparent());
  slice->SetAlias("trace 1");
  EXPECT_EQ(block->GetAlias(), "trace 1");
  slice->SetRange(CreateSectionData(0, 1, LinearBase(), 0, 0, 0));
  feeder->Feed(Samples(Ramp(10)));
  EXPECT_EQ(Values(block->WorkerOutput(0)->GetData()), (std::vector<double>{0, 1}));
  // Index data are no section, and the worker throws on them. Inside the block that does not reach
  // the feeder; the output is left without data rather than with the last good slice.
  slice->SetRange(IndexData({1}, nullptr));
  feeder->Feed(Samples(Ramp(10)));
  EXPECT_FALSE(block->WorkerOutput(0)->GetData()) << "a failing range empties the output";
}

}  // namespace
