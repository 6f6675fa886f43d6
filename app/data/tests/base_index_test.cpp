#include "data/base_index.h"

#include "data/nested_crop.h"
#include "data_test_helpers.h"
#include "objectmodel/values/math_errors.h"

using namespace data_arrays;

TEST(BaseIndex, MapsThroughIndexAndSectionBases) {
  const TKXDataPtr sub = LinearBase();
  const TKXDataPtr index = IndexData({10, 20, 30}, sub);
  EXPECT_EQ(GetBaseIndexEx(index, 1, true, sub, false, false), 20);
  EXPECT_EQ(GetBaseIndexEx(index, 1, false, sub, true, false), 29);
  EXPECT_EQ(GetBaseIndexEx(index, 1, false, nullptr, true, false), 1) << "no sub base";
  const TKXDataPtr onRange = IndexData({10, 20, 30}, CreateSectionData(0, 39, sub, 0, 0, 0));
  EXPECT_EQ(GetBaseIndexEx(onRange, 2, false, sub, true, false), 39);
  EXPECT_EQ(GetBaseIndexEx(index, 5, true, sub, false, false), 0) << "outside the index array";
  EXPECT_EQ(GetBaseIndexEx(index, 5, false, sub, false, false), -1);

  const TKXDataPtr sections = SectionData({{0, 4}, {5, 9}, {10, 14}}, sub);
  EXPECT_EQ(GetBaseIndexEx(sections, 1, true, sub, false, false), 5);
  EXPECT_EQ(GetBaseIndexEx(sections, 1, false, sub, false, false), 9);
  EXPECT_EQ(GetBaseIndexRecursive(sections, 7, true), 1);
  EXPECT_EQ(GetBaseIndexRecursive(sections, 7, false), 1);

  const TKXDataPtr points = IndexData({0, 10, 20}, sub);
  EXPECT_EQ(GetBaseIndexRecursive(points, 15, true), 1);
  EXPECT_EQ(GetBaseIndexRecursive(points, 15, false), 1);
  EXPECT_THROW(GetBaseIndexRecursive(NumericOf<int8_t>(vtInt8, {1}), 0, true), Exception);
  // A chain that never reaches the sub base answers as if it had.
  EXPECT_EQ(GetBaseIndexEx(IndexData({4, 8}, nullptr), 1, true, LinearBase(5, 5), false, false), 8);
}

TEST(BaseIndex, RangeOfABaseMappedToItsSubBase) {
  const TKXDataPtr sub = LinearBase();
  TSection64 range{7, 7};
  EXPECT_FALSE(GetBaseIndexRange(nullptr, range, sub));
  EXPECT_EQ(range, kEmptyRange);
  ASSERT_TRUE(GetBaseIndexRange(CreateSectionData(5, 20, sub, 0, 0, 0), range, sub));
  EXPECT_EQ(range, MakeSection64(5, 20));
  ASSERT_TRUE(GetBaseIndexRange(IndexData({10, 20, 30}, sub), range, sub));
  EXPECT_EQ(range, MakeSection64(10, 30));
  ASSERT_TRUE(GetBaseIndexRange(IndexData({10, 20, 30}, sub, kDataFinal, 4), range, nullptr));
  EXPECT_EQ(range, MakeSection64(4, 6)) << "without sub base: the own indexes";
  const TKXDataPtr cropped = CropData(NumericOf<int8_t>(vtInt8, {1, 2, 3}, 0, sub), 1, 2, 1, 0, 0)->GetBase();
  ASSERT_TRUE(GetBaseIndexRange(cropped, range, cropped));
  EXPECT_EQ(range, MakeSection64(1, 2));
}

TEST(BaseIndex, DataIndexAtABaseIndex) {
  const TKXDataPtr sub = LinearBase();
  const TKXDataPtr positions = IndexData({0, 10, 20}, sub);
  const TKXDataPtr data = NumericOf<int16_t>(vtInt16, {1, 2, 3}, 0, positions);
  EXPECT_EQ(BaseIndexToDataIndex(data, 15, sub, true), 1);
  EXPECT_EQ(BaseIndexToDataIndex(data, 99, sub, true), 2) << "clamped to the data";
  EXPECT_EQ(BaseIndexToDataIndex(data, 7, nullptr, true), 2);
  EXPECT_THROW(BaseIndexToDataIndex(data, 1, LinearBase(3, 3), true), Exception);
}

TEST(BaseIndex, RangeSectionsAndCropsWithTheirBase) {
  const TKXDataPtr base = LinearBase();
  const TKXDataPtr range = MakeRangeSection(base, 5, 9, 0, 0);
  TSection64 s;
  ASSERT_TRUE(TryGetRangeSection(range, s));
  EXPECT_EQ(s, MakeSection64(5, 9));
  EXPECT_EQ(range->GetBase()->GetArray()->GetLow(), 5);
  EXPECT_EQ(MakeRangeSection(range, 5, 9, 0, 0), range);
  const TKXDataPtr wider = MakeRangeSection(range, 2, 12, 0, 0);
  ASSERT_TRUE(TryGetRangeSection(wider, s));
  EXPECT_EQ(s, MakeSection64(2, 12));
  EXPECT_EQ(wider->GetBase()->GetArray()->GetLow(), 2) << "rebuilt from the full linear set";

  const TKXDataPtr data = NumericOf<int16_t>(vtInt16, {1, 2, 3, 4}, 0, base);
  const TKXDataPtr cut = CropDataWithBase(data, 1, 2, kUnsetBound, kUnsetBound);
  EXPECT_EQ(Values(cut), (std::vector<double>{2, 3}));
  EXPECT_EQ(cut->GetFlags(), kDataContinuation);
  ASSERT_TRUE(TryGetRangeSection(cut->GetBase(), s));
  EXPECT_EQ(s, MakeSection64(1, 2));
  EXPECT_EQ(CropDataWithBase(data, 0, 4, kUnsetBound, kUnsetBound), data);
  EXPECT_FALSE(CropDataWithBase(CreateEmptyData(), 0, 1, kUnsetBound, kUnsetBound));

  // The base alone: a range section over a linear base, the same range section when it already
  // matches, none without an array.
  TKXDataPtr cropped = CropBaseForData(base, 3, 4, kUnsetBound, kUnsetBound);
  ASSERT_TRUE(TryGetDataSection(cropped, s));
  EXPECT_EQ(s, MakeSection64(3, 6));
  EXPECT_EQ(cropped->GetBase(), base);
  EXPECT_EQ(CropBaseForData(cropped, 3, 4, kUnsetBound, kUnsetBound), cropped);
  EXPECT_FALSE(CropBaseForData(nullptr, 0, 1, kUnsetBound, kUnsetBound));
  EXPECT_FALSE(CropBaseForData(CreateEmptyData(), 0, 1, kUnsetBound, kUnsetBound));
}

// The base of a set under construction becomes a range section over it, or over the base of a
// base that already is one; the same section with the same Low and flags changes nothing.
TEST(BaseIndex, SetBaseRangeSectionReplacesTheBaseOfASetUnderConstruction) {
  const TKXDataPtr linear = LinearBase();
  const auto data = CustomOf(ArrayOf<int32_t>(vtIndex32, {2, 5}), linear);
  TSection64 s;
  data->SetBaseRangeSection(kUnsetBound, kUnsetBound, 0, 0);
  ASSERT_TRUE(TryGetRangeSection(data->GetBase(), s));
  EXPECT_EQ(s, MakeSection64(2, 5)) << "unset bounds take the set's own range in its base";
  EXPECT_EQ(data->GetBase()->GetBase(), linear);

  data->SetBaseRangeSection(3, 4, 0, 0);
  ASSERT_TRUE(TryGetRangeSection(data->GetBase(), s));
  EXPECT_EQ(s, MakeSection64(3, 4));
  EXPECT_EQ(data->GetBase()->GetBase(), linear) << "the old section is replaced, not wrapped";
  const TKXDataPtr section = data->GetBase();
  data->SetBaseRangeSection(3, kUnsetBound, 0, 0);
  EXPECT_EQ(data->GetBase(), section);

  data->SetBaseRangeSection(3, 4, 7, kDataFinal);
  EXPECT_NE(data->GetBase(), section);
  EXPECT_EQ(data->GetBase()->GetArray()->GetLow(), 7);
  EXPECT_EQ(data->GetBase()->GetFlags(), kDataFinal);
  ASSERT_TRUE(TryGetRangeSection(data->GetBase(), s));
  EXPECT_EQ(s, MakeSection64(3, 4));

  const auto alone = NumericOf<int16_t>(vtInt16, {1});
  alone->SetBaseRangeSection(0, 0, 0, 0);
  EXPECT_FALSE(alone->GetBase()) << "nothing to put a section over";
}

TEST(BaseIndex, OutOfRangeTests) {
  const TKXDataPtr small = NumericOf<int8_t>(vtInt8, {10, -3});
  EXPECT_FALSE(IsSomeOutOfRange(small, -128, 127));
  EXPECT_FALSE(IsSomeOutOfRange(small, -10.5, 10.5));
  EXPECT_TRUE(IsSomeOutOfRange(NumericOf<int8_t>(vtInt8, {11}), -10.5, 10.5));
  EXPECT_TRUE(IsAllInRange(NumericOf<double>(vtFloat64, {0.5}), 0, 1));
  EXPECT_FALSE(IsAllInRange(NumericOf<double>(vtFloat64, {0.5, 1.5}), 0, 1));
  EXPECT_TRUE(IsAllInRange(NumericOf<int8_t>(vtInt8, {-128, 127}), -128, 127));
  EXPECT_THROW(IsAllInRange(nullptr, 0, 1), Exception);
  EXPECT_TRUE(IsSomeOutOfRange(ScaleData(NumericOf<int8_t>(vtInt8, {6}), 2, 0, kUnknownUnit), 0, 10));
  try {
    IsSomeOutOfRange(nullptr, 0, 1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "IsSomeOutOfRange only supports explicit numeric data.");
  }
  EXPECT_THROW(IsSomeOutOfRange(IndexData({1}, nullptr), 0, 1), Exception);
  // Bounds of a scaler without gain have no raw counterpart.
  EXPECT_THROW(IsSomeOutOfRange(NewData<TKXDataScaler>(small, 0, 1, kUnknownUnit), 0, 10), EZeroDivide);
}

TEST(BaseIndex, StripConstantEndsAndFloatView) {
  EXPECT_EQ(Values(StripConstantEnds(NumericOf<int16_t>(vtInt16, {1, 1, 2, 3, 3}))), (std::vector<double>{2}));
  EXPECT_EQ(Values(StripConstantEnds(NumericOf<int16_t>(vtInt16, {4}))), (std::vector<double>{4}));
  const ComPtr<IArrayNew> view = ArrayAsFloat64(ArrayOf<int16_t>(vtInt16, {3}).get());
  EXPECT_EQ(view->GetElementType(), vtFloat64);
  EXPECT_TRUE(CheckIndexBases(NumericOf<int16_t>(vtInt16, {1}, 0, IndexData({0}, LinearBase()))));
  EXPECT_TRUE(CheckIndexBases(nullptr));
  EXPECT_TRUE(CheckIndexBases(NumericOf<int16_t>(vtInt16, {1})));
}
