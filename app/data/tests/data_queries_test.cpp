/*
 * Checks the questions asked of a data set and the small rewrites built on them: base chain
 * lookups, kinds and nesting, units, ranges, scaling and equality. Lookups follow the base chain
 * downwards or descend into nested elements, and fall back to a shared default or an unknown unit
 * where nothing is found. Rewrites return the same object when the request changes nothing, which
 * the pointer comparisons rely on. Scaling is folded into one gain and offset, so it can be split
 * off and applied again.
 */
#include "data/data_queries.h"

#include "data_test_helpers.h"

using namespace data_arrays;

TEST(DataQueries, BaseChainLookups) {
  const TKXDataPtr linear = LinearBase(0, 1, 0);
  const TKXDataPtr index = IndexData({1, 2}, linear);
  const TKXDataPtr data = NumericOf<int8_t>(vtInt8, {5, 6}, 0, index);
  // A set without a base has no root below it, so the linear set is not reported as its own root.
  EXPECT_FALSE(GetRootBase(linear, false));
  EXPECT_EQ(GetRootBase(data, false), linear);
  EXPECT_EQ(GetLinearBase(data), linear);
  EXPECT_EQ(GetLinearBase(NumericOf<int8_t>(vtInt8, {5})), DefaultLinearBase());
  EXPECT_EQ(GetLinearBase(nullptr), DefaultLinearBase());
  const auto stamped = CreateDataFactory(linear);
  stamped->SetTimeStamp(77);
  // The stamp sits only on the base; the numeric set above was given none. The lookup has to go
  // down the chain to find 77.
  EXPECT_EQ(GetChainTimeStamp(NumericOf<int8_t>(vtInt8, {5}, 0, stamped->Build())), 77);
  // Here the nested set has no base of its own, so the search first enters the leaf and then
  // follows that leaf's chain.
  EXPECT_EQ(GetLeafLinearBase(Nested({data})), linear);
}

TEST(DataQueries, TypingAndNesting) {
  const TKXDataPtr leaf = NumericOf<int8_t>(vtInt8, {5});
  EXPECT_EQ(GetNestingDepth(leaf), 0);
  EXPECT_EQ(GetNestingDepth(Nested({Nested({leaf})})), 2);
  // An empty nested set still counts as one level, although there is no element to look into.
  EXPECT_EQ(GetNestingDepth(Nested({})), 1);
  bool is32 = false;
  EXPECT_TRUE(IsIndexIntData(IndexData({1}, nullptr), is32));
  EXPECT_TRUE(is32);
  // The kind tests by the element type of the array: none for null or data without array.
  struct KindCase {
    const char* what;
    TKXDataPtr data;
    bool assigned, index, section;
  };
  const TKXDataPtr noArray = NewData<TKXCustomData>();
  for (const KindCase& c :
       {KindCase{"null", nullptr, false, false, false}, KindCase{"no array", noArray, true, false, false},
        KindCase{"numbers", leaf, true, false, false}, KindCase{"index", IndexData({1}, nullptr), true, true, false},
        KindCase{"float index", CustomOf(ArrayOf<double>(vtIndexFloat64, {1.5})), true, true, false},
        KindCase{"sections", SectionData({{1, 2}}, nullptr), true, false, true}}) {
    EXPECT_EQ(IsDataAssigned(c.data), c.assigned) << c.what;
    EXPECT_EQ(IsIndexData(c.data), c.index) << c.what;
    // Only meaningful after a true result, so the loop compares it for the section row alone.
    TKXVarType type = vtInt8;
    EXPECT_EQ(IsSectionData(c.data, type), c.section) << c.what;
    if (c.section) {
      EXPECT_EQ(type, vtSection32) << c.what;
    }
  }
  EXPECT_FALSE(IsNestedData(nullptr));
  EXPECT_THROW(GetDataWithArray(NewData<TKXDataNumeric>()), EKXDInvalidData);
  // The first element is nested but holds no leaf, so the search must go on to the second one
  // instead of stopping there.
  const TKXDataPtr empty = Nested({Nested({}), leaf});
  EXPECT_EQ(GetLeafData(empty, true, true, true), leaf);
  EXPECT_FALSE(GetLeafData(Nested({}), true, true, false));
}

TEST(DataQueries, UnitsFollowTheNumericSetOrTheFirstElement) {
  const auto volts = NumericOf<int8_t>(vtInt8, {1});
  volts->SetUnit("V");
  EXPECT_EQ(GetDataUnit(Nested({volts})), "V");
  EXPECT_EQ(GetDataUnit(nullptr), kUnknownUnit);
  const TKXDataPtr custom = CustomOf(ArrayOf<int32_t>(vtIndex32, {1}));
  // A custom set has nowhere to keep a unit, so the request leaves it as it is and raises no
  // error.
  EXPECT_EQ(SetDataUnit(custom, "V"), custom);
  EXPECT_EQ(SetDataUnit(volts, "V"), TKXDataPtr(volts));
  EXPECT_EQ(GetDataUnit(SetDataUnit(volts, "A")), "A");
  const auto base = NumericOf<int8_t>(vtInt8, {1});
  base->SetUnit("s");
  EXPECT_EQ(GetBaseUnit(NumericOf<int8_t>(vtInt8, {1}, 0, base)), "s");
  // The leaf's base, not the base of the nested set itself.
  const auto other = NumericOf<int8_t>(vtInt8, {1});
  other->SetUnit("Hz");
  EXPECT_EQ(GetLeafBaseUnit(Nested({NumericOf<int8_t>(vtInt8, {1}, 0, base)}, 0, kDataFinal)), "s");
  EXPECT_EQ(GetLeafBaseUnit(NumericOf<int8_t>(vtInt8, {1}, 0, base)), "s");
  EXPECT_EQ(GetLeafBaseUnit(nullptr), kUnknownUnit);
}

TEST(DataQueries, RangesAndResolution) {
  double lo = 0, hi = 0;
  // With the last argument true, a bound of exactly 0 makes the range unusable, although 0 and 10
  // are the real extremes.
  EXPECT_FALSE(TryGetDataRange(NumericOf<int8_t>(vtInt8, {0, 10}), lo, hi, true)) << "a zero bound";
  EXPECT_TRUE(TryGetDataRange(NumericOf<int8_t>(vtInt8, {2, 10}), lo, hi, true));
  EXPECT_EQ(hi, 10);
  // The range 0..255 has 256 steps, which is 2 to the power 8, hence 8 bits.
  const TKXDataPtr ranged = SetDataMinMax(NumericOf<uint8_t>(vtUInt8, {1}), 0, 255);
  EXPECT_EQ(GetDataResolutionBits(ranged), 8);
  EXPECT_EQ(SetDataMinMax(ranged, 0, 255), ranged);
  EXPECT_EQ(GetDataResolutionBits(NumericOf<int16_t>(vtInt16, {1})), 16);
  // A Float32 has a 24-bit significand, so its resolution is smaller than its storage size of 32
  // bits.
  EXPECT_EQ(GetDataResolutionBits(NumericOf<float>(vtFloat32, {1})), 24);
  const auto half = NumericOf<int16_t>(vtInt16, {1});
  half->SetResolution(0.5);
  // An explicitly set resolution is returned as it stands and takes precedence over the 16 bits of
  // the element type.
  EXPECT_EQ(GetDataResolutionBits(half), 0.5);

  const TKXDataPtr scaled = ScaleData(NumericOf<int16_t>(vtInt16, {1}), 2, 1, kUnknownUnit);
  // Limits are given in scaled values but kept in plain ones: with gain 2 and offset 1, 21 becomes
  // (21 - 1) / 2 = 10, and 1 becomes 0. The plain set below must therefore report 10.
  const auto scaledRange = QueryAs<IKXDataRanged>(SetDataMinMax(scaled, 1, 21));
  ASSERT_TRUE(scaledRange);
  EXPECT_EQ(scaledRange->GetMin(), 1);
  EXPECT_EQ(scaledRange->GetMax(), 21);
  ComPtr<IKXDataScaled> scaling;
  const auto plainRange = QueryAs<IKXDataRanged>(GetPlainData(scaledRange, scaling));
  EXPECT_EQ(plainRange->GetMax(), 10);
}

TEST(DataQueries, ScalingFoldsAndUndoes) {
  const auto mv = NumericOf<int16_t>(vtInt16, {4, 8});
  mv->SetUnit("mV");
  const TKXDataPtr once = ScaleData(mv, 2, 1, kUnknownUnit);
  EXPECT_EQ(Values(once), (std::vector<double>{9, 17}));
  EXPECT_EQ(ScaleData(once, 1, 0, kUnknownUnit), once);
  // 0.5 * (2x + 1) - 0.5 is x again, so the two scalings cancel and the original array is exposed
  // instead of a view over a view.
  const TKXDataPtr back = ScaleData(once, 0.5, -0.5, kUnknownUnit);
  EXPECT_EQ(back->GetArray(), mv->GetArray()) << "no second scaling layer";
  EXPECT_EQ(GetDataUnit(back), "mV");

  const TKXDataPtr scaler = NewData<TKXDataScaler>(mv, 4, 2, "V");
  // 0.25 * (4x + 2) - 0.5 gives x, and the requested unit matches the plain set's too, so no
  // wrapper is needed at all.
  EXPECT_EQ(ScaleData(scaler, 0.25, -0.5, "mV"), TKXDataPtr(mv)) << "the inverse returns the plain data";
  TKXDataPtr data = scaler;
  double gain = 0, offset = 0;
  // The call replaces `data` with the plain set and reports what was removed, so the same variable
  // can be passed in again.
  EXPECT_TRUE(UnscaleData(data, gain, offset));
  EXPECT_EQ(data, TKXDataPtr(mv));
  EXPECT_EQ(gain, 4);
  EXPECT_EQ(offset, 2);
  // On plain data the outputs are reset to the neutral 1 and 0; the 4 and 2 from the previous call
  // must not remain.
  EXPECT_FALSE(UnscaleData(data, gain, offset)) << "plain data stays";
  EXPECT_EQ(data, TKXDataPtr(mv));
  EXPECT_EQ(gain, 1);
  EXPECT_EQ(offset, 0);

  ComPtr<IKXDataScaled> scaling;
  const TKXDataPtr plain = GetPlainDataGainOffset(once, scaling, gain, offset);
  EXPECT_EQ(plain->GetArray(), mv->GetArray());
  EXPECT_EQ(gain, 2);
  EXPECT_EQ(offset, 1);
  // `scaling` remembers what was split off, so plain data can be processed and then shown on the
  // original scale again.
  EXPECT_EQ(Values(ScaleDataAs(plain, scaling)), Values(once));
}

TEST(DataQueries, CopiesAndEquality) {
  const auto linear = CreateDataFactory(LinearBase(3, 0.5));
  linear->SetUnit("s");
  linear->SetResolution(0.25);
  linear->SetFlags(0x104);
  const TKXDataPtr source = linear->Build();
  const auto copy = QueryAs<IKXDataLinear>(TKXDataPtr(DataToObject(source)));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetStart(), 3);
  EXPECT_EQ(copy->GetDelta(), 0.5);
  EXPECT_EQ(copy->GetUnit(), "s");
  EXPECT_EQ(copy->GetResolution(), 0.25);
  EXPECT_EQ(copy->GetFlags(), 0x104u);
  // A scaler cannot be copied this way and yields null, so callers have to test the result.
  EXPECT_FALSE(DataToObject(NewData<TKXDataScaler>(NumericOf<int8_t>(vtInt8, {1}), 2, 0, kUnknownUnit)));

  // A missing set is treated as the default axis with start 0 and step 1, so null equals that base
  // but not one with step 2.
  EXPECT_TRUE(SameData(nullptr, DefaultLinearBase()));
  EXPECT_FALSE(SameData(nullptr, LinearBase(0, 2)));
  const TKXDataPtr a = NumericOf<int16_t>(vtInt16, {1, 2}, 0, LinearBase(0, 1));
  const TKXDataPtr b = NumericOf<int16_t>(vtInt16, {1, 2}, 0, LinearBase(0, 1));
  EXPECT_TRUE(SameData(a, b));
  // Equality covers both the samples and the bases: one differing sample fails here, one differing
  // step in the next line.
  EXPECT_FALSE(SameData(a, NumericOf<int16_t>(vtInt16, {1, 3}, 0, LinearBase(0, 1))));
  EXPECT_FALSE(SameData(a, NumericOf<int16_t>(vtInt16, {1, 2}, 0, LinearBase(0, 2))));
  // Two linear bases are the same when they describe the same axis; how much of it each one covers
  // does not count.
  EXPECT_TRUE(SameBase(LinearBase(1, 2), CropData(LinearBase(1, 2), 0, 4, 0, 0, 0)));
  EXPECT_EQ(SetDataBase(a, a->GetBase()), a);
}
