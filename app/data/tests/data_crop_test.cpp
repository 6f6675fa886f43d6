#include "data/data_crop.h"

#include "data/extreme_positions.h"
#include "data_test_helpers.h"

using namespace data_arrays;

namespace {

TSection64 ArrayRange(const TKXDataPtr& data) { return {data->GetArray()->GetLow(), data->GetArray()->GetHigh()}; }

}  // namespace

TEST(CropData, SlicesSetsPartFlagsAndCropsTheBase) {
  const TKXDataPtr base = LinearBase();
  const TKXDataPtr data = NumericOf<int32_t>(vtInt32, {0, 1, 2, 3, 4, 5}, 10, base, kDataFinal | 0x100);
  const TKXDataPtr middle = CropData(data, 12, 2, 1, 0, 0);
  EXPECT_EQ(Values(middle), (std::vector<double>{2, 3}));
  EXPECT_EQ(middle->GetFlags(), kDataContinuation | 0x100);
  EXPECT_EQ(ArrayRange(middle->GetBase()), MakeSection64(12, 13));
  const TKXDataPtr tail = CropData(data, 14, 2, 0, 0, 0);
  EXPECT_EQ(tail->GetFlags(), kDataFinal | kDataContinuation | 0x100);
  EXPECT_EQ(tail->GetBase(), base) << "base mode 0 leaves the base";
  EXPECT_EQ(CropData(data, 10, 6, 0, 0, 0), data);
  EXPECT_EQ(ArrayCount(CropData(data, 16, 0, 1, 0, 0)->GetArray().get()), 0) << "an empty crop at High + 1";

  try {
    CropData(data, 9, 2, 0, 0, 0);
    FAIL();
  } catch (const EKXDIndexOutOfBounds& e) {
    EXPECT_EQ(e.Message(), "Index (9) out of bounds ([10..15]).");
  }
  EXPECT_THROW(CropData(data, 14, 3, 0, 0, 0), EKXDIndexOutOfBounds);
  EXPECT_THROW(CropData(nullptr, 0, 1, 0, 0, 0), EKXDInvalidData);
}

TEST(CropData, WholeCropKeepsTheObjectUnlessTheBaseChanges) {
  const TKXDataPtr base = CropData(LinearBase(), 0, 4, 0, 0, 0);
  const TKXDataPtr data = NumericOf<int16_t>(vtInt16, {1, 2, 3, 4}, 0, base);
  EXPECT_EQ(CropData(data, 0, 4, 0, 0, 0), data);
  EXPECT_EQ(CropData(data, 0, 4, 1, 0, 0), data) << "the base crop covers the whole base";
  const TKXDataPtr ranged = CropData(data, 0, 4, 2, 0, 0);
  EXPECT_NE(ranged, data);
  TSection64 s;
  EXPECT_TRUE(TryGetRangeSection(ranged->GetBase(), s));
  EXPECT_EQ(s, MakeSection64(0, 3));
}

TEST(CropData, IndexAndSectionBasesWithExtension) {
  const TKXDataPtr x = CropData(LinearBase(), 0, 121, 0, 0, 0);
  const TKXDataPtr index = IndexData({10, 20, 30, 40, 50, 60, 70}, x, kDataContinuous | kDataFinal);
  const TKXDataPtr middle = CropData(index, 3, 3, 1, kExtendToNeighbour, kExtendToNeighbour);
  EXPECT_EQ(ArrayRange(middle->GetBase()), MakeSection64(40, 69));

  const TKXDataPtr atEnd = IndexData({90, 100}, x, kDataContinuous | kDataFinal);
  TSection64 s;
  const TKXDataPtr emptyIndex = CropData(atEnd, 2, 0, 2, kExtendToNeighbour, kExtendToNeighbour);
  ASSERT_TRUE(TryGetRangeSection(emptyIndex->GetBase(), s));
  EXPECT_EQ(s, MakeSection64(122, 121));
  const TKXDataPtr sections = SectionData({{80, 90}, {95, 100}}, x, kDataContinuous | kDataFinal);
  const TKXDataPtr emptySection = CropData(sections, 2, 0, 2, kExtendToNeighbour, kExtendToNeighbour);
  ASSERT_TRUE(TryGetRangeSection(emptySection->GetBase(), s));
  EXPECT_EQ(s, MakeSection64(121, 120));
  const TKXDataPtr firstSection = CropData(sections, 1, 1, 2, kExtendToNeighbour, kExtendToNeighbour);
  ASSERT_TRUE(TryGetRangeSection(firstSection->GetBase(), s));
  EXPECT_EQ(s, MakeSection64(91, 120));
}

TEST(CropData, RangeSectionInputGivesANewRangeSection) {
  const auto stamped = CreateDataFactory(LinearBase());
  stamped->SetTimeStamp(5);
  const TKXDataPtr range = CreateSectionData(100, 199, stamped->Build(), kDataFinal, 9, 0);
  const TKXDataPtr cut = CropData(range, 150, 10, 1, 0, 0);
  TSection64 s;
  ASSERT_TRUE(TryGetRangeSection(cut, s));
  EXPECT_EQ(s, MakeSection64(150, 159));
  EXPECT_EQ(cut->GetFlags(), 0u);
  EXPECT_EQ(cut->GetTimeStamp(), 0);
  EXPECT_EQ(ArrayRange(cut->GetBase()), MakeSection64(150, 159));
  EXPECT_THROW(CropData(range, 99, 2, 1, 0, 0), EKXDIndexOutOfBounds);
}

TEST(CropData, ByValuesUsesTheFirstLinearSetOfTheChain) {
  const auto onTime = CreateDataFactory(nullptr);
  onTime->SetStart(0);
  onTime->SetDelta(0.5);
  const TKXDataPtr linear = CropData(onTime->Build(), 0, 10, 0, 0, 0);
  EXPECT_EQ(ArrayRange(CropDataByValues(linear, 1.0, 2.0)), MakeSection64(2, 4));
  EXPECT_FALSE(CropDataByValues(linear, -5, 2)) << "outside the array";
  EXPECT_FALSE(CropDataByValues(CustomOf(ArrayOf<int32_t>(vtIndex32, {1})), 0, 1));
}

TEST(SplitData, BySelectionAndPositions) {
  const TKXDataPtr base = LinearBase();
  const TKXDataPtr data = NumericOf<int16_t>(vtInt16, {1, 5, 2, 7, 3}, 0, base);
  const TKXDataPtr picked = SplitDataBySelection(data, IndexData({1, 3}, base));
  ASSERT_TRUE(picked);
  EXPECT_EQ(Values(picked), (std::vector<double>{5, 7}));
  const TKXDataPtr one = SplitDataBySelection(data, SectionData({{1, 2}}, base));
  ASSERT_TRUE(one);
  EXPECT_FALSE(IsNestedData(one));
  EXPECT_EQ(Values(one), (std::vector<double>{5, 2}));
  const TKXDataPtr two = SplitDataBySelection(data, SectionData({{0, 1}, {3, 4}}, base));
  ASSERT_TRUE(IsNestedData(two));
  EXPECT_EQ(Values(GetNestedElement(two->GetArray().get(), 1)), (std::vector<double>{7, 3}));
  EXPECT_FALSE(SplitDataBySelection(data, IndexData({1}, LinearBase()))) << "another base";
  EXPECT_FALSE(SplitDataBySelection(data, IndexData({9}, base))) << "index outside the data";
  EXPECT_EQ(Values(SplitDataByPositions(data, 0, 0)), (std::vector<double>{5, 7}));
  EXPECT_EQ(Values(SplitDataByPositions(data, 1, 0)), (std::vector<double>{2}));
}

TEST(GatherByIndices, CopiesItemsAndReferences) {
  const TKXDataPtr a = NumericOf<int8_t>(vtInt8, {1}), b = NumericOf<int8_t>(vtInt8, {2});
  const ComPtr<IArrayNew> nested = CreateNestedArray({a, b}, 0);
  const ComPtr<IArrayNew> gathered = GatherByIndices(nested.get(), ArrayOf<int32_t>(vtIndex32, {1, 1, 0}, 5).get());
  ASSERT_TRUE(gathered);
  EXPECT_EQ(gathered->GetLow(), 5);
  EXPECT_EQ(GetNestedElement(gathered.get(), 6), b);
  EXPECT_EQ(GetNestedElement(gathered.get(), 7), a);
  EXPECT_FALSE(GatherByIndices(nested.get(), ArrayOf<int64_t>(vtIndex64, {0}).get()));
}

TEST(CropData, RefusesInvertedRanges) {
  const TKXDataPtr base = LinearBase();
  const TKXDataPtr data = NumericOf<int32_t>(vtInt32, {0, 1, 2, 3, 4, 5}, 0, base);
  EXPECT_THROW(CropData(data, 4, -3, 1, 0, 0), EKXDNegativeLength);
  EXPECT_THROW(CropDataFromTo(data, 4, 2, 0, 0, 0), EKXDNegativeLength);
  EXPECT_THROW(CropData(SectionData({{0, 5}}, base), 4, -3, 1, 0, 0), EKXDNegativeLength) << "a range section";

  const auto onTime = CreateDataFactory(nullptr);
  onTime->SetStart(0);
  onTime->SetDelta(0.5);
  const TKXDataPtr linear = CropData(onTime->Build(), 0, 10, 0, 0, 0);
  EXPECT_FALSE(CropDataByValues(linear, 3.0, 1.0)) << "From after To";
  EXPECT_EQ(ArrayCount(CropDataByValues(linear, 1.0, 1.0)->GetArray().get()), 1);
}

TEST(GatherByIndices, AGainOffsetViewGivesItsScaledItems) {
  const ComPtr<IArrayNew> view = ApplyGainOffset(ArrayOf<int16_t>(vtInt16, {1, 2, 3}).get(), 2, 1, true);
  const ComPtr<IArrayNew> gathered = GatherByIndices(view.get(), ArrayOf<int32_t>(vtIndex32, {2, 0}).get());
  ASSERT_TRUE(gathered);
  ASSERT_EQ(gathered->GetElementType(), view->GetElementType());
  ASSERT_EQ(gathered->GetElementType(), vtFloat32);
  float items[2];
  gathered->GetItemRaw(0, &items[0]);
  gathered->GetItemRaw(1, &items[1]);
  EXPECT_EQ(items[0], 7);
  EXPECT_EQ(items[1], 3);
  const TArrayData memory(gathered.get());
  EXPECT_EQ(memory.As<float>()[0], 7) << "the items and the memory agree";
  EXPECT_EQ(memory.As<float>()[1], 3);
}
