/*
 * Checks the functions that turn positions on a base into ranges, element paths and values, and
 * the crops built on them. Sets are plain, on index or section bases, or nested from several
 * blocks; sub is the base against which the positions are counted. Lookups report a miss through
 * false, an empty path or a default value, while section data that is not one range and quotients
 * without an index throw.
 */
#include "data/nested_crop.h"

#include "data_test_helpers.h"
#include "objectmodel/values/math_errors.h"

#include <cmath>

using namespace data_arrays;

TEST(NestedCrop, BaseRanges) {
  TSection64 r;
  // Empty data reports false and still sets r, to the empty range.
  EXPECT_FALSE(GetBaseRange(CreateEmptyData(), r, nullptr, false));
  EXPECT_EQ(r, kEmptyRange);
  EXPECT_EQ(GetBaseLength(CreateEmptyData(), nullptr), 0);
  const TKXDataPtr sub = LinearBase();
  const TKXDataPtr data = NumericOf<int16_t>(vtInt16, {1, 2, 3}, 0, IndexData({10, 20, 30}, sub));
  // The range comes from the index entries, 10 to 30. Without a base it comes from the array
  // itself: two values from index 4 on give 4 to 5.
  EXPECT_TRUE(GetBaseRange(data, r, sub, false));
  EXPECT_EQ(r, MakeSection64(10, 30));
  EXPECT_EQ(GetBaseRange(NumericOf<int16_t>(vtInt16, {1, 2}, 4), r, nullptr, false), true);
  EXPECT_EQ(r, MakeSection64(4, 5));
  // A low bound needs one section: two of them throw, while {3, 4} alone gives 3.
  EXPECT_THROW(GetBaseLow(SectionData({{1, 2}, {3, 4}}, sub), nullptr), EKXDUnsupportedInputDataType);
  EXPECT_EQ(GetBaseLow(SectionData({{3, 4}}, sub), nullptr), 3);
  // The index range counts samples, 0 to 2, and ignores the positions 10 to 30.
  EXPECT_TRUE(GetIndexRange(data, r));
  EXPECT_EQ(r, MakeSection64(0, 2));
  EXPECT_EQ(GetBaseStartIndex(NumericOf<int16_t>(vtInt16, {1}, 0, CreateSectionData(7, 9, sub, 0, 0, 0))), 7);
}

TEST(NestedCrop, FindsElementsAndPaths) {
  const TKXDataPtr sub = LinearBase();
  // Each block lies on the stretch of the time base that it covers.
  const TKXDataPtr first =
      NumericOf<int16_t>(vtInt16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, CropData(sub, 0, 10, 0, 0, 0));
  const TKXDataPtr second =
      NumericOf<int16_t>(vtInt16, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29}, 20, CropData(sub, 20, 10, 0, 0, 0));
  const TKXDataPtr nested = Nested({first, second});
  int64_t index = -1;
  // Index 15 lies in the gap between the blocks 0 to 9 and 20 to 29. The last argument picks the
  // neighbour: true gives the block before, false the block after.
  EXPECT_TRUE(FindNestedElement(nested, 15, index, sub, true));
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(FindNestedElement(nested, 15, index, sub, false));
  EXPECT_EQ(index, 1);
  // The last path entry is the sample's own index in its array, which starts at 20, so it is 23
  // and not 3.
  EXPECT_EQ(GetIndexPath(nested, 23, sub, false), (TIndexPath{1, 23}));
  EXPECT_TRUE(GetIndexPath(nested, 40, sub, false).empty());
  double value = 0;
  EXPECT_TRUE(TryGetValueAtBaseIndex(ScaleData(nested, 2, 0, kUnknownUnit), 24, value, sub));
  EXPECT_EQ(value, 48);
  EXPECT_EQ(GetValueAtBaseIndex(nested, 99, sub, -1), -1);
}

TEST(NestedCrop, CutsNestedDataAtAPath) {
  const TKXDataPtr a = NumericOf<int16_t>(vtInt16, {1, 2, 3}, 0, nullptr, kDataContinuation);
  const TKXDataPtr b = NumericOf<int16_t>(vtInt16, {4, 5, 6}, 3, nullptr, kDataContinuation | kDataFinal);
  const TKXDataPtr nested = Nested({a, b});
  TKXDataPtr buffer;
  // Keeping the tail from the last sample of the first element leaves one sample.
  const TKXDataPtr tail = CropNestedAtPath(nested, {0, 2}, buffer, false, false, 1);
  ASSERT_TRUE(IsNestedData(tail));
  const ComPtr<IArrayNew> pieces = tail->GetArray();
  EXPECT_EQ(ArrayCount(pieces.get()), 2);
  EXPECT_EQ(Values(GetNestedElement(pieces.get(), 0)), (std::vector<double>{3}));
  // The second element lies wholly behind the cut and is passed on as the same set.
  EXPECT_EQ(GetNestedElement(pieces.get(), 1), b);
  // Cutting the other way keeps the sample at the path, so {0, 1} leaves two samples. The second
  // true marks the result final, although a itself is not.
  const TKXDataPtr head = CropNestedAtPath(nested, {0, 1}, buffer, true, true, 1);
  EXPECT_FALSE(IsNestedData(head)) << "one remaining piece stands for itself";
  EXPECT_EQ(Values(head), (std::vector<double>{1, 2}));
  EXPECT_EQ(head->GetFlags() & kDataFinal, kDataFinal);
  EXPECT_FALSE(CropNestedAtPath(nested, {}, buffer, true, false, 1));
  EXPECT_FALSE(CropNestedAtPath(CreateEmptyData(), {0}, buffer, true, false, 1)) << "invalid data gives null";
}

TEST(NestedCrop, CropToBaseRangeAndValues) {
  const TKXDataPtr sub = LinearBase();
  const TKXDataPtr data = NumericOf<int16_t>(vtInt16, {0, 1, 2, 3, 4, 5}, 0, sub);
  // Start -5 and length 8 end at index 2. The from-to form below includes both of its ends.
  const TKXDataPtr cut = CropDataToBaseRange(data, -5, 8, false, 1, sub);
  EXPECT_EQ(Values(cut), (std::vector<double>{0, 1, 2})) << "a start before the data cuts only the tail";
  EXPECT_EQ(Values(CropDataToBaseFromTo(data, 2, 3, false, 1, sub)), (std::vector<double>{2, 3}));
  const auto stamped = CreateDataFactory(nullptr);
  stamped->SetStart(0);
  stamped->SetDelta(0.001);
  stamped->SetTimeStamp(500000000);
  // The time stamp amounts to 0.5 on this axis and is taken off first: (1.0 - 0.5) / 0.001 = 500.
  EXPECT_EQ(LinearValueToIndex(QueryAs<IKXDataLinear>(stamped->Build()), 1.0, true), 500);
  EXPECT_EQ(GetDataItemAsVariant(data, 3).toInt(), 3);
  EXPECT_FALSE(GetDataItemAsVariant(data, 9).isValid());
}

TEST(NestedCrop, LinearValueToIndexRefusesQuotientsWithoutAnIndex) {
  const struct {
    // The quotients are NaN, infinite or outside the signed 64-bit range; 9.3e18 lies just above
    // 2^63, about 9.22e18.
    double value, delta;
  } cases[] = {{std::nan(""), 1}, {1e300, 1}, {-1e300, 1}, {1, 0}, {0, 0}, {9.3e18, 1}};
  for (const auto& c : cases) {
    const auto axis = NewData<TKXDataLinear>(false);  // the factory refuses a zero step
    axis->SetDelta(c.delta);
    EXPECT_THROW(LinearValueToIndex(QueryAs<IKXDataLinear>(TKXDataPtr(axis)), c.value, false), EInvalidOp)
        << c.value << " / " << c.delta;
  }
  // Quotients are rounded down, so -2.5 gives -3. The large negative value below still fits and is
  // accepted.
  EXPECT_EQ(LinearValueToIndex(QueryAs<IKXDataLinear>(LinearBase(0, 1)), -2.5, false), -3);
  EXPECT_EQ(LinearValueToIndex(QueryAs<IKXDataLinear>(LinearBase(0, 1)), -9.2e18, false), -9200000000000000000);
}

TEST(NestedCrop, SectionDataThatIsNoRangeSectionIsUnsupported) {
  try {
    // The sections touch at 4 and 5 but remain two, so they do not count as one range. FAIL is
    // reached when nothing is thrown.
    GetBaseLow(SectionData({{0, 4}, {5, 9}}, nullptr), nullptr);
    FAIL();
  } catch (const EKXDUnsupportedInputDataType& e) {
    EXPECT_EQ(e.Message(), "Unsupported data.");
    EXPECT_EQ(e.DataType(), vtSection32);
  }
}

TEST(NestedCrop, ValueAtABaseIndexOfEveryNumericType) {
  double value = 0;
  // The second value is above the signed 64-bit maximum, so it would not survive a detour through
  // int64_t.
  ASSERT_TRUE(TryGetValueAtBaseIndex(NumericOf<uint64_t>(vtUInt64, {7, 18000000000000000000ULL}), 1, value, nullptr));
  EXPECT_EQ(value, 18000000000000000000.0);
  ASSERT_TRUE(
      TryGetValueAtBaseIndex(ScaleData(NumericOf<uint64_t>(vtUInt64, {7, 9}), 2, 1, kUnknownUnit), 0, value, nullptr));
  // Scaling is applied to the value found: 7 x 2 + 1 = 15. Bool16 data has no numeric value here
  // and gives false.
  EXPECT_EQ(value, 15);
  EXPECT_FALSE(TryGetValueAtBaseIndex(CustomOf(ArrayOf<TWordBool>(vtBool16, {TWordBool{1}})), 0, value, nullptr));
}
