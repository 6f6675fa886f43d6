/*
 * Checks the basic data classes: reading samples as Double, the scaling wrappers, the linear set
 * over its computed array, the shared default axis, the constructors for empty sets, and the
 * mapping of numeric type codes. Sample indexes are those of the underlying array, so they may be
 * negative and are checked against its bounds. A scaler keeps a reference to plain data and
 * computes values on reading. The default axis is one object that can be requested from several
 * threads at once.
 */
#include "data/kx_data.h"

#include "data/virtual_linear_array.h"
#include "data_test_helpers.h"

#include <thread>

using namespace data_arrays;

TEST(KXData, GetValueReadsEveryNumericTypeAndChecksBounds) {
  EXPECT_EQ(Values(NumericOf<int8_t>(vtInt8, {-3, 4})), (std::vector<double>{-3, 4}));
  EXPECT_EQ(Values(NumericOf<uint16_t>(vtUInt16, {65535})), (std::vector<double>{65535}));
  EXPECT_EQ(Values(NumericOf<int64_t>(vtInt64, {-7})), (std::vector<double>{-7}));
  EXPECT_EQ(Values(NumericOf<float>(vtFloat32, {1.5f})), (std::vector<double>{1.5}));

  // Three samples from low index -5 cover -5..-3, so -5 is the first valid index and -6 must fail
  // with both bounds in the message.
  const auto data = NumericOf<int32_t>(vtInt32, {10, 20, 30}, -5);
  EXPECT_EQ(data->GetValue(-5), 10);
  try {
    data->GetValue(-6);
    FAIL();
  } catch (const EKXDIndexOutOfBounds& e) {
    EXPECT_EQ(e.Message(), "Index (-6) out of bounds ([-5..-3]).");
  }
  // 18000000000000000000 is above the signed 64-bit maximum, so reading it through a signed type
  // would turn it negative.
  EXPECT_EQ(Values(NumericOf<uint64_t>(vtUInt64, {1, 18000000000000000000ULL})),
            (std::vector<double>{1, 18000000000000000000.0}));
  try {
    NumericOf<TWordBool>(vtBool16, {TWordBool{1}})->GetValue(0);
    FAIL();
  } catch (const EKXDUnsupportedDataType& e) {
    EXPECT_EQ(e.Message(), "Unsupported data.");
    EXPECT_EQ(e.DataType(), vtBool16);
  }
  // A numeric set may exist without an array; reading a sample is what raises the error.
  EXPECT_THROW(NewData<TKXDataNumeric>()->GetValue(0), EKXDInvalidData);
}

TEST(KXData, ScalerFoldsAnInnerScalerAndTakesItsUnit) {
  const auto plain = NumericOf<int16_t>(vtInt16, {1, 2});
  plain->SetUnit("V");
  // kUnknownUnit means that no new unit is given, so the scaler reports the V of the data it
  // wraps.
  const auto inner = NewData<TKXDataScaler>(plain, 3, 10, kUnknownUnit);
  EXPECT_EQ(inner->GetUnit(), "V");
  const auto outer = NewData<TKXDataScaler>(inner, 2, 1, "mV");
  // The inner scaler is dissolved: 2 * (3x + 10) + 1 = 6x + 21. The outer one refers straight to
  // the plain set, so reading a sample costs one scaling however many were stacked.
  EXPECT_EQ(outer->GetPlainData(), TKXDataPtr(plain));
  EXPECT_EQ(outer->GetGain(), 6);
  EXPECT_EQ(outer->GetOffset(), 21);
  EXPECT_EQ(outer->GetUnit(), "mV");
  EXPECT_EQ(outer->GetValue(1), 2 * 6 + 21);
  // The array remains the unscaled one; scaled values come only through GetValue.
  EXPECT_EQ(outer->GetArray(), plain->GetArray());
}

TEST(KXData, RangedScalerKeepsMinBelowMaxForNegativeGain) {
  const auto plain = NewData<TKXDataRanged>();
  plain->SetMin(1);
  plain->SetMax(5);
  const auto scaled = NewData<TKXDataRangedScaled>(plain, -2, 0, kUnknownUnit);
  // The gain maps 1 to -2 and 5 to -10, which reverses their order, so the limits have to be
  // swapped.
  EXPECT_EQ(scaled->GetMin(), -10);
  EXPECT_EQ(scaled->GetMax(), -2);
  // The wrapper needs a range to scale; a plain numeric set has none and is rejected on
  // construction.
  EXPECT_THROW(NewData<TKXDataRangedScaled>(NewData<TKXDataNumeric>(), 1, 0, kUnknownUnit), EIntfCastError);
}

TEST(KXData, LinearSetReadsItsVirtualArray) {
  const auto linear = NewData<TKXDataLinear>(true);
  linear->SetStart(10);
  linear->SetDelta(0.5);
  EXPECT_EQ(linear->GetFlags(), kDataContinuous);
  // Negative indexes are valid on a linear set: 10 + (-2) * 0.5 = 9.
  EXPECT_EQ(linear->GetValue(-2), 9);
  const ComPtr<IArrayNew> array = linear->GetArray();
  EXPECT_EQ(array->GetLow(), TKXVirtualArrayLinearFloat64::kLow);
  EXPECT_EQ(array->GetHigh(), TKXVirtualArrayLinearFloat64::kHigh);
  EXPECT_EQ(ArrayCount(array.get()), INT64_MAX);
  // A slice can be materialised, the whole range cannot.
  const ComPtr<IArrayNew> slice = array->SliceFromTo(0, 3);
  // The slice 0..3 holds real values, and the last one is 10 + 3 * 0.5 = 11.5.
  EXPECT_EQ(TArrayData(slice.get()).As<double>()[3], 11.5);
  EXPECT_THROW(array->GetAccessor(), EKXData);
  // Samples of a linear set follow from start and step, so an array of stored values cannot be put
  // in their place.
  EXPECT_THROW(linear->SetArray(ArrayOf<double>(vtFloat64, {1})), EInvalidCast);
}

TEST(KXData, DefaultLinearBaseIsOneSharedObjectAcrossThreads) {
  std::vector<TKXDataPtr> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes only its own element of a vector that is not resized any more, so no lock
  // is needed. The joins must finish before the results are compared.
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = DefaultLinearBase(); });
  for (auto& t : threads) t.join();
  for (const auto& s : seen) EXPECT_EQ(s, seen[0]);
  EXPECT_EQ(seen[0]->GetFlags(), kDataContinuous);
  EXPECT_TRUE(IsDefaultLinearBase(seen[0]));

  const auto equal = LinearBase(0, 1);
  EXPECT_FALSE(IsDefaultLinearBase(equal)) << "unit ? is not dimensionless";
  const auto dimensionless = CreateDataFactory(equal);
  dimensionless->SetUnit(kEmptyUnit);
  // The default axis is recognised by content, so a separate object with the same start, step and
  // empty unit passes too.
  EXPECT_TRUE(IsDefaultLinearBase(dimensionless->Build()));
  dimensionless->SetBase(DefaultLinearBase());
  // A base of its own disqualifies the set, even though that base is the default axis itself.
  EXPECT_FALSE(IsDefaultLinearBase(dimensionless->Build()));
  EXPECT_FALSE(IsDefaultLinearBase(nullptr));
}

TEST(KXData, EmptyConstructorsCarryTheFinalFlagAlone) {
  const std::vector<TKXDataPtr> empties = {
      CreateEmptyData(),
      CreateEmptyTypedData(vtInt16, 5),
      CreateEmptyNumeric("V"),
      CreateEmptyNumericTyped(vtFloat32, "V", 0),
      CreateEmptyRanged(vtUInt8, 0, 255, "V", 0),
      CreateSingleRanged(vtUInt8, 0, 255, "V", 3, nullptr),
  };
  // kDataFinal without kDataContinuation makes each of them a complete block, so no later part can
  // be appended.
  for (const auto& e : empties) EXPECT_EQ(e->GetFlags(), kDataFinal);
  EXPECT_FALSE(CreateEmptyData()->GetArray());
  // An empty typed set still has an array with a position: its low index is the requested 5. The
  // untyped one above has no array at all.
  EXPECT_EQ(CreateEmptyTypedData(vtInt16, 5)->GetArray()->GetLow(), 5);
  EXPECT_EQ(ArrayCount(CreateSingleRanged(vtUInt8, 0, 255, "V", 3, nullptr)->GetArray().get()), 1);

  const TKXDataPtr time = EmptyLinearData();
  // Unlike an ordinary linear base, which covers nearly the whole index range, this axis has no
  // entries.
  EXPECT_EQ(ArrayCount(time->GetArray().get()), 0);
  EXPECT_EQ(time->GetArray()->GetLow(), 0);
  EXPECT_EQ(GetDataUnit(time), kTimeUnit);
}

TEST(KXData, SingleRangedCropsItsBaseToTheSample) {
  // The single sample sits at index 4, so of the endless axis only entry 4, with the value 4 * 0.5
  // = 2, is kept as its base.
  const auto data = CreateSingleRanged(vtInt16, -1, 1, "V", 4, LinearBase(0, 0.5));
  const TKXDataPtr base = data->GetBase();
  ASSERT_TRUE(base);
  EXPECT_EQ(base->GetArray()->GetLow(), 4);
  EXPECT_EQ(base->GetArray()->GetHigh(), 4);
}

TEST(KXData, LegacyDataTypeCodes) {
  const struct {
    uint32_t code;
    TKXVarType type;
  } cases[] = {{1, vtInt8},         {1024, vtInt8},   {64, vtUInt32},      {65536, vtUInt32},     {128, vtFloat32},
               {262144, vtFloat32}, {256, vtFloat64}, {524288, vtFloat64}, {131072, vtUndefined}, {3, vtUndefined}};
  // Two codes lead to each type, such as 1 and 1024 for vtInt8. Codes are compared whole and not
  // bit by bit: 3 contains the bit of code 1 and is still vtUndefined.
  for (const auto& c : cases) EXPECT_EQ(SourceDataTypeToVarType(c.code), c.type) << c.code;
}
