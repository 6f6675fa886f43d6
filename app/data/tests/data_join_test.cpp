/*
 * Exercises joining of consecutive data parts, from raw arrays through whole sets with their base
 * chains up to the accumulator that collects a stream. A part can follow another when its indexes
 * continue without a gap, its flags allow it and its bases continue too. Joining that is
 * impossible yields null or false; the accumulator then nests the parts as separate elements.
 * Buffers passed by reference carry spare room from one call to the next, so the calls that share
 * a buffer depend on their order.
 */
#include "data/data_join.h"

#include "data/nested_iterator.h"
#include "data/part_accumulation.h"
#include "data_test_helpers.h"

#include <numeric>

using namespace data_arrays;

namespace {

// With `first` equal to the low index of the array, each sample equals its own index, so a shifted
// or wrongly joined range shows up in the values.
std::vector<int16_t> Ramp(int first, int count) {
  std::vector<int16_t> v(static_cast<size_t>(count));
  std::iota(v.begin(), v.end(), int16_t(first));
  return v;
}

}  // namespace

TEST(JoinData, CanCatChecksContinuationLevelByLevel) {
  // Part a covers indexes 0..1 and is not final, so a continuation has to start at index 2. The
  // differing element types, Int16 and Float32, do not matter to this check.
  const TKXDataPtr a = NumericOf<int16_t>(vtInt16, {1, 2}, 0, nullptr, 0);
  const TKXDataPtr b = NumericOf<float>(vtFloat32, {3}, 2, nullptr, kDataContinuation);
  EXPECT_TRUE(CanCatData(a, b));
  EXPECT_FALSE(CanCatData(NumericOf<int16_t>(vtInt16, {1, 2}, 0, nullptr, kDataFinal), b));
  EXPECT_FALSE(CanCatData(a, NumericOf<float>(vtFloat32, {3}, 3, nullptr, kDataContinuation))) << "a gap";
  EXPECT_FALSE(CanCatData(a, CustomOf(ArrayOf<int32_t>(vtIndex32, {3}, 2), nullptr, kDataContinuation)));
  // The samples themselves touch, index 0 and then index 1, but the base entries sit at 0 and at
  // 5. One broken level is enough to refuse.
  EXPECT_FALSE(CanCatData(NumericOf<int16_t>(vtInt16, {1}, 0, IndexData({0}, nullptr, 0), 0),
                          NumericOf<int16_t>(vtInt16, {2}, 1, IndexData({5}, nullptr, 0, 5), kDataContinuation)))
      << "the bases do not continue each other";
}

TEST(JoinData, TryJoinAppendsTouchingAndOverlappingSlices) {
  const TKXDataPtr whole = NumericOf<int16_t>(vtInt16, Ramp(0, 150), 0, nullptr, kDataFinal);
  // The two crops cover 0..99 and 50..149, so they overlap by 50 samples. The join must count
  // these once and end at 149, and it takes the final flag from the piece that holds the end.
  const TKXDataPtr a = CropData(whole, 0, 100, 1, 0, 0);
  const TKXDataPtr b = CropData(whole, 50, 100, 1, 0, 0);
  TKXDataPtr joined;
  ASSERT_TRUE(TryJoinData(a, b, joined));
  EXPECT_EQ(joined->GetArray()->GetLow(), 0);
  EXPECT_EQ(joined->GetArray()->GetHigh(), 149);
  EXPECT_EQ(joined->GetFlags() & kDataFinal, kDataFinal);
  EXPECT_FALSE(TryJoinData(CropData(whole, 0, 10, 1, 0, 0), CropData(whole, 20, 10, 1, 0, 0), joined)) << "a gap";

  const TKXDataPtr plain = NumericOf<int16_t>(vtInt16, Ramp(0, 100), 0, nullptr, 0);
  // This part covers 10..19 with the values `plain` already has there, so the join adds nothing
  // and returns `plain` itself. The next one holds 11 at index 10 and is refused: overlapping
  // samples have to agree.
  const TKXDataPtr same = NumericOf<int16_t>(vtInt16, Ramp(10, 10), 10, nullptr, kDataContinuation);
  EXPECT_TRUE(TryJoinData(plain, same, joined));
  EXPECT_EQ(joined, plain);
  EXPECT_FALSE(TryJoinData(plain, NumericOf<int16_t>(vtInt16, Ramp(11, 10), 10, nullptr, kDataContinuation), joined));
  EXPECT_TRUE(TryJoinData(nullptr, plain, joined));
  EXPECT_EQ(joined, plain);
}

TEST(JoinData, CatArraysWidensIndexesAndRefusesMixedKinds) {
  ComPtr<IArrayNew> none;
  // 5000000000 does not fit into 32 bits, so the result takes the wider of the two index types and
  // the 32-bit entries are converted along with it.
  const ComPtr<IArrayNew> wide =
      CatArrays(ArrayOf<int32_t>(vtIndex32, {1, 2}).get(), ArrayOf<int64_t>(vtIndex64, {5000000000LL}, 2).get(), none,
                2, -1, INT64_MIN, INT64_MAX);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->GetElementType(), vtIndex64);
  EXPECT_EQ(Indexes(CustomOf(wide)), (std::vector<int64_t>{1, 2, 5000000000LL}));
  // The ranges touch at index 1, yet plain indexes and sections cannot share one array, so the
  // result is null.
  EXPECT_FALSE(CatArrays(ArrayOf<int32_t>(vtIndex32, {1}).get(), ArrayOf<TSection32>(vtSection32, {{1, 2}}, 1).get(),
                         none, 2, -1, INT64_MIN, INT64_MAX));
  // Together the arrays cover indexes 0..4. The bounds 1 and 3 are inclusive and keep their
  // meaning in the result, which starts at 1 instead of being renumbered from 0.
  const ComPtr<IArrayNew> ranged =
      CatArrayRanges(ArrayOf<int16_t>(vtInt16, {1, 2, 3}).get(), ArrayOf<int16_t>(vtInt16, {4, 5}, 3).get(), 1, 3);
  EXPECT_EQ(ranged->GetLow(), 1);
  EXPECT_EQ(ranged->GetHigh(), 3);
}

TEST(JoinData, CatDataJoinsPartsAndFillsABufferInPlace) {
  const TKXDataPtr a = NumericOf<int16_t>(vtInt16, {1, 2, 3}, 0, nullptr, 0);
  const TKXDataPtr b = NumericOf<int16_t>(vtInt16, {4, 5}, 3, nullptr, kDataContinuation | kDataFinal);
  const TKXDataPtr joined = CatData(a, b);
  ASSERT_TRUE(joined);
  EXPECT_EQ(Values(joined), (std::vector<double>{1, 2, 3, 4, 5}));
  // The joined set starts like a, without kDataContinuation, and ends like b, with kDataFinal.
  EXPECT_EQ(joined->GetFlags(), kDataFinal);
  // Samples stored under gains 2 and 3 cannot be described by one common scaling, so they are not
  // joined.
  EXPECT_FALSE(CatData(ScaleData(a, 2, 0, kUnknownUnit), ScaleData(b, 3, 0, kUnknownUnit))) << "different gains";

  TKXDataPtr buffer;
  // The first call allocates room for 10 samples although only 5 are used. The returned set covers
  // just the used samples, while `buffer` keeps the whole storage for the next call.
  const TKXDataPtr first = CatDataEx(a, b, buffer, kCatWhenFits, 10);
  ASSERT_TRUE(first && buffer);
  EXPECT_EQ(ArrayCount(buffer->GetArray().get()), 10);
  const TKXDataPtr c = NumericOf<int16_t>(vtInt16, {6}, 5, nullptr, kDataContinuation);
  // Sample 5 goes into the spare room behind the first five. This works only when the accumulated
  // set and the buffer from the previous call are passed on together.
  const TKXDataPtr second = CatDataEx(first, c, buffer, kCatWhenFits, 10);
  ASSERT_TRUE(second);
  EXPECT_EQ(Values(second), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(TArrayData(second->GetArray().get()).Pointer(), TArrayData(buffer->GetArray().get()).Pointer())
      << "appended in the same storage";
}

TEST(JoinData, CatDataCarriesTheBaseChain) {
  const TKXDataPtr a = NumericOf<int16_t>(vtInt16, {1, 2}, 0, IndexData({10, 20}, nullptr, 0), 0);
  // The base entry for sample 2 has index 2 as well: base arrays are numbered like the samples
  // above them, so both levels touch at the same place and are joined in step.
  const TKXDataPtr b = NumericOf<int16_t>(vtInt16, {3}, 2, IndexData({30}, nullptr, 0, 2), kDataContinuation);
  const TKXDataPtr joined = CatData(a, b);
  ASSERT_TRUE(joined);
  EXPECT_EQ(Indexes(joined->GetBase()), (std::vector<int64_t>{10, 20, 30}));
}

TEST(JoinData, JoinSectionDataSpansBothRanges) {
  const TKXDataPtr base = LinearBase();
  const TKXDataPtr a = SectionData({{0, 4}}, base, 0);
  // The last argument places this section at entry 1, directly behind the single entry of a.
  const TKXDataPtr b = SectionData({{5, 9}}, base, kDataFinal, 1);
  const TKXDataPtr joined = JoinSectionData(a, b);
  ASSERT_TRUE(joined);
  EXPECT_EQ(Sections(joined), (std::vector<TSection64>{{0, 4}, {5, 9}}));
  EXPECT_EQ(joined->GetFlags(), kDataFinal);
  TSection64 s;
  // The joined base is a new single range, 0..9, which spans both sections and lies on the
  // original base object. The sections therefore gain one level below them.
  ASSERT_TRUE(TryGetRangeSection(joined->GetBase(), s));
  EXPECT_EQ(s, MakeSection64(0, 9));
  EXPECT_EQ(joined->GetBase()->GetBase(), base);
  EXPECT_EQ(JoinSectionData(nullptr, b), b);
}

TEST(AccumulateDataPart, JoinsContinuingPartsAndNestsTheRest) {
  TKXDataPtr buffer;
  const TKXDataPtr first = NumericOf<int16_t>(vtInt16, {1, 2}, 0, nullptr, kDataContinuation);
  // With kAccumulateCompleteBlocks a lone part loses its continuation bit and becomes final.
  // Without the option the same object comes back untouched. No buffer is needed in the first
  // case, as there is nothing to append yet.
  const TKXDataPtr alone = AccumulateDataPart(nullptr, first, buffer, kAccumulateCompleteBlocks, 100, 10);
  EXPECT_EQ(alone->GetFlags(), kDataFinal) << "marked as a complete block";
  EXPECT_FALSE(buffer);
  EXPECT_EQ(AccumulateDataPart(nullptr, first, buffer, 0, 100, 10), first);

  const TKXDataPtr start = NumericOf<int16_t>(vtInt16, {1, 2}, 0, nullptr, 0);
  const TKXDataPtr next = NumericOf<int16_t>(vtInt16, {3, 4}, 2, nullptr, kDataContinuation);
  const TKXDataPtr joined = AccumulateDataPart(start, next, buffer, 0, 100, 10);
  EXPECT_FALSE(IsNestedData(joined));
  EXPECT_EQ(Values(joined), (std::vector<double>{1, 2, 3, 4}));

  // The joined samples end at index 3 and this part starts at 7, so it cannot be appended and
  // becomes the second element of a nested set.
  const TKXDataPtr gap = NumericOf<int16_t>(vtInt16, {9}, 7, nullptr, kDataContinuation);
  const TKXDataPtr nested = AccumulateDataPart(joined, gap, buffer, 0, 100, 10);
  ASSERT_TRUE(IsNestedData(nested));
  EXPECT_EQ(ArrayCount(nested->GetArray().get()), 2);
  EXPECT_EQ(Values(GetNestedElement(nested->GetArray().get(), 1)), (std::vector<double>{9}));
  // The last argument limits the number of elements. The gap needs two, and with a limit of 1 the
  // result is null.
  EXPECT_FALSE(AccumulateDataPart(joined, gap, buffer, 0, 100, 1));
}

TEST(AccumulateDataPart, SplitsAPartLongerThanTheBufferRoom) {
  TKXDataPtr buffer;
  // The limit of 6 samples per joined piece is the fifth argument. After the second call four
  // samples are held, which leaves room for two more.
  TKXDataPtr acc = AccumulateDataPart(nullptr, NumericOf<int16_t>(vtInt16, {0, 1}, 0, nullptr, 0), buffer, 0, 6, 10);
  acc = AccumulateDataPart(acc, NumericOf<int16_t>(vtInt16, {2, 3}, 2, nullptr, kDataContinuation), buffer, 0, 6, 10);
  ASSERT_FALSE(IsNestedData(acc));
  // Of the four new samples, 4 and 5 fill the first piece up to six, and 6 and 7 open a second
  // element. No sample is lost or repeated at the cut.
  acc = AccumulateDataPart(acc, NumericOf<int16_t>(vtInt16, {4, 5, 6, 7}, 4, nullptr, kDataContinuation), buffer, 0, 6,
                           10);
  ASSERT_TRUE(IsNestedData(acc));
  const ComPtr<IArrayNew> pieces = acc->GetArray();
  ASSERT_EQ(ArrayCount(pieces.get()), 2);
  EXPECT_EQ(Values(GetNestedElement(pieces.get(), 0)), (std::vector<double>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Values(GetNestedElement(pieces.get(), 1)), (std::vector<double>{6, 7}));
}

TEST(AccumulateDataPart, FinishedElementsFoldIntoATree) {
  TKXDataPtr buffer;
  TKXDataPtr acc;
  std::vector<TKXDataPtr> parts;
  for (int i = 0; i < 4; ++i) {
    // Parts with gaps between them never join.
    parts.push_back(NumericOf<int16_t>(vtInt16, {int16_t(i)}, 2 * i, nullptr, kDataContinuation));
    acc = AccumulateDataPart(acc, parts.back(), buffer, 0, 100, 10);
  }
  ASSERT_TRUE(IsNestedData(acc));
  const ComPtr<IArrayNew> top = acc->GetArray();
  // The top level keeps two elements: a nested set with the three finished parts, and the newest
  // part, which may still grow.
  ASSERT_EQ(ArrayCount(top.get()), 2);
  const TKXDataPtr finished = GetNestedElement(top.get(), 0);
  EXPECT_EQ(GetNestingDepth(finished), 1);
  EXPECT_EQ(ArrayCount(finished->GetArray().get()), 3);
  // The branches differ in depth, since the last leaf lies one level higher than the others. The
  // iterator must hide this and deliver the leaves in stream order.
  const auto it = CreateDataIterator(acc);
  std::vector<double> leaves;
  while (it->Next()) leaves.push_back(Values(it->GetCurrent())[0]);
  EXPECT_EQ(leaves, (std::vector<double>{0, 1, 2, 3}));
}

TEST(JoinData, PartsOverEqualLinearBasesJoin) {
  // Each part brings its own object of the same axis, whole or cut to the part.
  const auto axis = [] { return LinearBase(0, 0.5); };
  // Both bounds are inclusive, hence the + 1 for the count: cut(2, 3) asks for two entries.
  const auto cut = [&](int64_t from, int64_t to) { return CropData(axis(), from, to - from + 1, 0, 0, 0); };
  // In order: two equal whole axes, two pieces that touch, and two pieces that overlap in entry 1.
  // None of the pairs shares an object, so the bases have to be matched by content.
  const struct {
    TKXDataPtr baseA, baseB;
  } cases[] = {{axis(), axis()}, {cut(0, 1), cut(2, 3)}, {cut(0, 1), cut(1, 3)}};
  for (const auto& c : cases) {
    const TKXDataPtr a = NumericOf<int16_t>(vtInt16, {1, 2}, 0, c.baseA, 0);
    const TKXDataPtr b = NumericOf<int16_t>(vtInt16, {3, 4}, 2, c.baseB, kDataContinuation | kDataFinal);
    const TKXDataPtr joined = CatData(a, b);
    ASSERT_TRUE(joined);
    EXPECT_EQ(Values(joined), (std::vector<double>{1, 2, 3, 4}));
    const auto base = QueryAs<IKXDataLinear>(joined->GetBase());
    ASSERT_TRUE(base);
    EXPECT_EQ(base->GetDelta(), 0.5);
    // Start 0 and step 0.5 give 1.5 at index 3, so the second part's samples keep their place on
    // the axis.
    EXPECT_EQ(base->GetValue(3), 1.5);
    // A whole axis reaches far beyond the samples while joined cuts need not, so only coverage of
    // 0..3 is required.
    EXPECT_LE(joined->GetBase()->GetArray()->GetLow(), 0);
    EXPECT_GE(joined->GetBase()->GetArray()->GetHigh(), 3);

    TKXDataPtr buffer;
    const TKXDataPtr accumulated = AccumulateDataPart(a, b, buffer, 0, 100, 10);
    ASSERT_TRUE(accumulated);
    EXPECT_FALSE(IsNestedData(accumulated));
    EXPECT_EQ(Values(accumulated), (std::vector<double>{1, 2, 3, 4}));
  }
  // Axes that differ, or a gap between the axis pieces, join nothing and raise nothing.
  const TKXDataPtr a = NumericOf<int16_t>(vtInt16, {1, 2}, 0, cut(0, 1), 0);
  EXPECT_FALSE(CatData(a, NumericOf<int16_t>(vtInt16, {3}, 2, LinearBase(0, 0.25), kDataContinuation)));
  // The axis pieces cover 0..1 and 3..3, so entry 2, which belongs to the new sample, is missing.
  EXPECT_FALSE(CatData(a, NumericOf<int16_t>(vtInt16, {3}, 2, cut(3, 3), kDataContinuation)));
  TKXDataPtr buffer;
  const TKXDataPtr other = NumericOf<int16_t>(vtInt16, {3}, 2, LinearBase(0, 0.25), kDataContinuation);
  // What CatData refuses is still kept by the accumulator, as two nested elements with their own
  // axes.
  const TKXDataPtr nested = AccumulateDataPart(a, other, buffer, 0, 100, 10);
  ASSERT_TRUE(nested);
  EXPECT_TRUE(IsNestedData(nested));
}
