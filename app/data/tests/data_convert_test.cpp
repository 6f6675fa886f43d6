#include "data/data_convert.h"

#include "data_test_helpers.h"

using namespace data_arrays;

TEST(ConvertDataType, FoldsScalingAndMarksPositions) {
  const TKXDataPtr scaled = NewData<TKXDataScaler>(NumericOf<int16_t>(vtInt16, {1000, -2000}), 0.001, 0, kUnknownUnit);
  const TKXDataPtr floats = ConvertDataType(scaled, vtFloat64);
  ASSERT_TRUE(floats);
  EXPECT_FALSE(QueryAs<IArrayNewGainOffset>(floats->GetArray()));
  EXPECT_EQ(floats->GetArray()->GetElementType(), vtFloat64);
  EXPECT_EQ(Values(floats), (std::vector<double>{1, -2}));

  const TKXDataPtr edges = IndexData({3, 8}, LinearBase());
  const TKXDataPtr marks = ConvertDataType(edges, vtBool8);
  ASSERT_TRUE(marks);
  EXPECT_EQ(marks->GetBase(), edges);
  const TArrayData bytes(marks->GetArray().get());
  EXPECT_EQ(bytes.As<uint8_t>()[0], 1);
  EXPECT_EQ(bytes.As<uint8_t>()[1], 1);

  const TKXDataPtr same = NumericOf<int16_t>(vtInt16, {1});
  EXPECT_EQ(ConvertDataType(same, vtInt16), same);
}

TEST(ConvertDataType, FlattensNestedData) {
  const TKXDataPtr base = LinearBase();
  const TKXDataPtr nested = Nested({NumericOf<int16_t>(vtInt16, {1, 2}, 0), NumericOf<float>(vtFloat32, {3.5f}, 2)});
  const auto withBase = CreateDataFactory(nested);
  withBase->SetBase(CreateSectionData(0, 2, base, 0, 0, 0));
  const TKXDataPtr flat = ConvertDataType(withBase->Build(), vtFloat64);
  ASSERT_TRUE(flat);
  EXPECT_EQ(Values(flat), (std::vector<double>{1, 2, 3.5}));
  EXPECT_EQ(flat->GetBase(), base);
}

TEST(FillTypedBuffer, FillsPositionsTheArrayDoesNotCover) {
  std::vector<int16_t> samples(80, 7);
  const TKXDataPtr data = NumericOf<int16_t>(vtInt16, samples, 10, CreateSectionData(0, 99, LinearBase(), 0, 0, 0));
  std::vector<int16_t> out(100, 0);
  EXPECT_EQ(FillTypedBuffer(data, out.data(), vtInt16, 100, kNoStart, -1), 100);
  EXPECT_EQ(out[9], -1);
  EXPECT_EQ(out[10], 7);
  EXPECT_EQ(out[89], 7);
  EXPECT_EQ(out[90], -1);
  EXPECT_EQ(FillTypedBuffer(data, out.data(), vtInt16, 0, kNoStart, -1), 0);
  EXPECT_THROW(FillTypedBuffer(CreateEmptyNumeric("V"), out.data(), vtInt16, 1, kNoStart, 0),
               EKXDMissingInputRangeSection);
  double ramp[3] = {};
  EXPECT_EQ(FillTypedBuffer(CropData(LinearBase(1, 2), 0, 3, 0, 0, 0), ramp, vtFloat64, 3, kNoStart, 0), 3);
  EXPECT_EQ(ramp[2], 5);
}

TEST(PackNestedData, GathersOneSamplePerElement) {
  std::vector<TKXDataPtr> elements;
  for (int i = 0; i < 10; ++i) elements.push_back(NumericOf<uint16_t>(vtUInt16, {uint16_t(i)}, 0));
  elements.push_back(NumericOf<float>(vtFloat32, {10.5f}, 0));
  const TKXDataPtr packed = PackNestedData(Nested(elements), false, vtUndefined, nullptr, vtUndefined);
  ASSERT_TRUE(packed);
  ASSERT_NE(CommonVarType(vtUInt16, vtFloat32), vtUndefined);
  EXPECT_EQ(packed->GetArray()->GetElementType(), CommonVarType(vtUInt16, vtFloat32));
  const std::vector<double> values = Values(packed);
  ASSERT_EQ(values.size(), 11u);
  EXPECT_EQ(values[9], 9);
  EXPECT_EQ(values[10], 10.5);

  // Signed integers and floats have no common element type.
  const TKXDataPtr mixed = Nested({NumericOf<int16_t>(vtInt16, {1}), NumericOf<float>(vtFloat32, {2})});
  EXPECT_EQ(PackNestedData(mixed, false, vtUndefined, nullptr, vtUndefined), mixed);
  const TKXDataPtr uneven = Nested({NumericOf<int16_t>(vtInt16, {1}), NumericOf<int16_t>(vtInt16, {1, 2})});
  EXPECT_EQ(PackNestedData(uneven, false, vtUndefined, nullptr, vtUndefined), uneven);
  const TKXDataPtr plain = NumericOf<int16_t>(vtInt16, {1});
  EXPECT_EQ(PackNestedData(plain, false, vtUndefined, nullptr, vtUndefined), plain);
  EXPECT_FALSE(PackNestedData(CreateEmptyData(), false, vtUndefined, nullptr, vtUndefined));
  EXPECT_FALSE(PackNestedData(Nested({nullptr}), false, vtUndefined, nullptr, vtUndefined));
}

TEST(ConvertDataType, NestedDataWithoutARangeSectionKeepsEveryLeafSample) {
  const TKXDataPtr base = LinearBase();
  const TKXDataPtr data = NumericOf<int16_t>(vtInt16, {1, 2, 3, 4, 5, 6}, 0, base);
  const TKXDataPtr split = SplitDataBySelection(data, SectionData({{0, 2}, {3, 5}}, base));
  const TKXDataPtr bare =
      Nested({NumericOf<int16_t>(vtInt16, {1, 2, 3}, 0), NumericOf<int16_t>(vtInt16, {4, 5, 6}, 3)});
  for (const TKXDataPtr& nested : {split, bare}) {
    ASSERT_TRUE(IsNestedData(nested));
    const TKXDataPtr flat = ConvertDataType(nested, vtFloat64);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->GetArray()->GetLow(), 0);
    EXPECT_EQ(Values(flat), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  }
}

TEST(FillTypedBuffer, PositionsAndSectionsAreUnsupported) {
  double out[2] = {};
  try {
    FillTypedBuffer(IndexData({3, 8}, nullptr), out, vtFloat64, 2, kNoStart, 0);
    FAIL();
  } catch (const EKXDUnsupportedInputDataType& e) {
    EXPECT_EQ(e.Message(), "Unsupported data.");
  }
  try {
    FillTypedBuffer(CreateEmptyNumeric("V"), out, vtFloat64, 2, 0, 0);
    FAIL();
  } catch (const EKXDUnsupportedInputDataType& e) {
    EXPECT_EQ(e.Message(), "Unsupported data.");
  }
}

TEST(PackNestedData, ScaledElementsKeepTheirValues) {
  // Each element holds one sample of 10, 20, 30 scaled by 2 plus 1, over its own piece of the
  // axis: a set on a gain/offset view, or a scaler around the raw set.
  const TKXDataPtr raw = NumericOf<int16_t>(vtInt16, {10, 20, 30}, 0, LinearBase(0, 0.5));
  const TKXDataPtr series = ScaleData(raw, 2, 1, "V");
  std::vector<TKXDataPtr> onViews, inScalers;
  for (int64_t i = 0; i < 3; ++i) {
    onViews.push_back(CropData(series, i, 1, 1, 0, 0));
    inScalers.push_back(NewData<TKXDataScaler>(CropData(raw, i, 1, 1, 0, 0), 2, 1, "V"));
  }
  const struct {
    TKXVarType packType;
    bool withBase;
  } cases[] = {{vtUndefined, false}, {vtInt16, false}, {vtUndefined, true}, {vtInt16, true}};
  for (const std::vector<TKXDataPtr>& elements : {onViews, inScalers}) {
    for (const auto& c : cases) {
      const TKXDataPtr packed = PackNestedData(Nested(elements), c.withBase, c.packType, nullptr, vtUndefined);
      ASSERT_TRUE(packed) << int(c.packType) << c.withBase;
      ASSERT_FALSE(IsNestedData(packed)) << int(c.packType) << c.withBase;
      EXPECT_EQ(Values(packed), (std::vector<double>{21, 41, 61})) << int(c.packType) << c.withBase;
      EXPECT_EQ(GetDataUnit(packed), "V");
      if (c.withBase)
        EXPECT_EQ(Values(packed->GetBase()), (std::vector<double>{0, 0.5, 1})) << "the elements' places";
      else
        EXPECT_FALSE(packed->GetBase());
    }
  }
  // Elements scaled differently have no common raw samples.
  const TKXDataPtr other = ScaleData(NumericOf<int16_t>(vtInt16, {10}), 3, 0, "V");
  const TKXDataPtr mixed = Nested({onViews[0], other});
  EXPECT_EQ(PackNestedData(mixed, false, vtUndefined, nullptr, vtUndefined), mixed);
}
