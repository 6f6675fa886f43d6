#include "data/data_factory.h"

#include "data/virtual_linear_array.h"
#include "data_test_helpers.h"

using namespace data_arrays;

TEST(DataFactory, EmptyFactoryWithDeltaBuildsAFullLinearSet) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1);
  const TKXDataPtr data = factory->Build();
  const auto linear = QueryAs<IKXDataLinear>(data);
  ASSERT_TRUE(linear);
  EXPECT_EQ(linear->GetStart(), 0);
  EXPECT_EQ(linear->GetDelta(), 1);
  EXPECT_EQ(linear->GetUnit(), kUnknownUnit);
  EXPECT_EQ(data->GetFlags(), 0u);
  EXPECT_EQ(data->GetArray()->GetLow(), TKXVirtualArrayLinearFloat64::kLow);
}

TEST(DataFactory, RangedSetOnAViewIsTakenApartAndBuiltBack) {
  const auto raw = ArrayOf<int16_t>(vtInt16, {1, 3});
  const auto view = ApplyGainOffset(raw.get(), 2, 1, false);
  const auto ranged = NewData<TKXDataRanged>();
  ranged->SetArray(view);
  ranged->SetMin(3);
  ranged->SetMax(7);
  const auto factory = CreateDataFactory(ranged);
  EXPECT_EQ(factory->GetMin(), 1);
  EXPECT_EQ(factory->GetMax(), 3);
  EXPECT_EQ(factory->GetGain(), 2);
  EXPECT_EQ(factory->GetOffset(), 1);
  EXPECT_EQ(factory->GetArray(), raw);
  const auto built = QueryAs<IKXDataRanged>(factory->Build());
  ASSERT_TRUE(built);
  EXPECT_EQ(built->GetMin(), 3);
  EXPECT_EQ(built->GetMax(), 7);
  EXPECT_EQ(built->GetArray(), view);

  const auto flat = NewData<TKXDataRanged>();
  flat->SetArray(ApplyGainOffset(raw.get(), 0, 1, false));
  flat->SetMin(3);
  const auto flatFactory = CreateDataFactory(flat);
  EXPECT_FALSE(flatFactory->GetRanged());
  EXPECT_EQ(flatFactory->GetMin(), 0);
  EXPECT_EQ(flatFactory->GetMax(), 0);
}

TEST(DataFactory, ScaledSetBuildsNumericDataWithAViewAndTheScaledUnit) {
  const auto plain = NumericOf<int16_t>(vtInt16, {2, 4});
  plain->SetUnit("mV");
  const auto scaled = NewData<TKXDataScaler>(plain, 0.5, -1, "V");
  const TKXDataPtr built = CreateDataFactory(scaled)->Build();
  EXPECT_FALSE(QueryAs<IKXDataScaled>(built));
  EXPECT_EQ(GetDataUnit(built), "V");
  const auto view = QueryAs<IArrayNewGainOffset>(built->GetArray());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetGain(), 0.5);
  EXPECT_EQ(view->GetOffset(), -1);
  EXPECT_EQ(Values(built), (std::vector<double>{0, 1}));
}

TEST(DataFactory, SettersSwitchEachOtherInTheirOrder) {
  const auto linear = CreateDataFactory(LinearBase(0, 1));
  linear->SetRanged(true);
  const TKXDataPtr ranged = linear->Build();
  EXPECT_TRUE(QueryAs<IKXDataRanged>(ranged));
  EXPECT_FALSE(QueryAs<IKXDataLinear>(ranged));

  const auto factory = CreateDataFactory(nullptr);
  factory->SetGain(2);
  factory->SetOffset(3);
  factory->SetIsScaled(true);
  EXPECT_EQ(factory->GetGain(), 2);
  factory->SetIsScaled(false);
  EXPECT_EQ(factory->GetGain(), 1);
  EXPECT_EQ(factory->GetOffset(), 0);
  EXPECT_FALSE(factory->GetIsScaled());

  factory->SetArray(ArrayOf<TByteBool>(vtBool8, {TByteBool{1}}));
  EXPECT_FALSE(factory->GetNumeric());
  factory->SetArray(ArrayOf<int64_t>(vtInt64, {1}));
  EXPECT_TRUE(factory->GetNumeric());
  factory->SetArray(ArrayOf<TByteBool>(vtBool8, {TByteBool{1}}));
  EXPECT_TRUE(factory->GetNumeric()) << "Bool8 leaves Numeric as it was";

  const auto fromLinear = CreateDataFactory(LinearBase(0, 1));
  fromLinear->SetArray(ArrayOf<double>(vtFloat64, {1}));
  EXPECT_FALSE(fromLinear->GetLinear());
  EXPECT_FALSE(QueryAs<IKXDataLinear>(fromLinear->Build()));
}

TEST(DataFactory, ScaledLinearBuildMovesTheScalingIntoStartAndStep) {
  const TKXDataPtr base = CropData(LinearBase(1, 2), 5, 5, 0, 0, 0);
  const auto factory = CreateDataFactory(base);
  factory->SetGain(2);
  factory->SetOffset(3);
  const auto built = QueryAs<IKXDataLinear>(factory->Build());
  ASSERT_TRUE(built);
  EXPECT_EQ(built->GetStart(), 5);
  EXPECT_EQ(built->GetDelta(), 4);
  EXPECT_EQ(built->GetArray()->GetLow(), 5);
  EXPECT_EQ(built->GetArray()->GetHigh(), 9);
  EXPECT_EQ(built->GetValue(5), 2 * (1 + 5 * 2) + 3);
  EXPECT_FALSE(factory->GetIsScaled());

  const auto flat = CreateDataFactory(nullptr);
  flat->SetDelta(0);
  flat->SetGain(2);
  try {
    flat->Build();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TKXDataFactory: KXDataLinear.Delta may not be 0!");
  }
}

TEST(DataFactory, RangedButNotNumericBuildsNothing) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetRanged(true);
  factory->SetNumeric(false);
  EXPECT_FALSE(factory->Build());
}
