/*
 * Checks how samples placed on index, section or float positions are expanded onto the linear axis
 * beneath those positions. The tests build small sets with the shared helpers, pass them to
 * ExpandToLinearBase with a fill value, and compare the first index, values, flags and scaling of
 * the result. The third argument decides whether samples and fill are written, the fourth whether
 * a chain without a linear set may be expanded. The last test holds LinearExpansionLayout against
 * an uncopied expansion of the same input.
 */
#include "data/linear_expansion.h"

#include "data_test_helpers.h"

using namespace data_arrays;

namespace {

// The three samples differ from one another and from the fill F, so a misplaced sample or an
// unfilled gap shows up in the compared values.
constexpr int16_t a = 11, b = 22, c = 33, F = -1;

// Value i belongs to position entry i. There may be one entry more than values; for continuous
// data it closes the stretch of the last value.
TKXDataPtr OnPositions(const std::vector<int16_t>& values, const TKXDataPtr& positions, uint32_t flags) {
  return NumericOf<int16_t>(vtInt16, values, 0, positions, flags);
}

}  // namespace

TEST(ExpandToLinearBase, DataOnALinearBaseComesBackUnchanged) {
  // Data on a linear base, or on a section of one, comes back as the same set and not as a copy.
  // Null gives null.
  const auto onLinear = NumericOf<int16_t>(vtInt16, {1, 2}, 0, LinearBase());
  EXPECT_EQ(ExpandToLinearBase(onLinear, 0, true, false), TKXDataPtr(onLinear));
  const auto onSection = NumericOf<int16_t>(vtInt16, {1, 2}, 0, CreateSectionData(0, 1, LinearBase(), 0, 0, 0));
  EXPECT_EQ(ExpandToLinearBase(onSection, 0, true, false), TKXDataPtr(onSection));
  EXPECT_FALSE(ExpandToLinearBase(nullptr, 0, true, false));
}

TEST(ExpandToLinearBase, IndexAndSectionPositionsFillTheAxis) {
  const TKXDataPtr x = LinearBase();
  // first is the axis index of the first output value. Continuous samples hold until the next
  // position: 10, 12, 15 give a at 10 and 11, b at 12 to 14, c at 15. Points leave the indices
  // between them at the fill. An extra position 20 holds c through 19. Sections include both ends,
  // so {2, 4} takes three values. Float positions 1.5 and 3.2 give the output 1 to 4. On an axis
  // of ten indices the output takes the whole axis, with fill before the first position and b held
  // to the end.
  struct Case {
    const char* name;
    TKXDataPtr data;
    int64_t first;
    std::vector<double> values;
  } cases[] = {
      {"continuous", OnPositions({a, b, c}, IndexData({10, 12, 15}, x), kDataContinuous), 10, {a, a, b, b, b, c}},
      {"points", OnPositions({a, b, c}, IndexData({10, 12, 15}, x), 0), 10, {a, F, b, F, F, c}},
      {"next position beyond the data",
       OnPositions({a, b, c}, IndexData({10, 12, 15, 20}, x), kDataContinuous),
       10,
       {a, a, b, b, b, c, c, c, c, c}},
      {"sections", OnPositions({a, b}, SectionData({{2, 4}, {7, 7}}, x), 0), 2, {a, a, a, F, F, b}},
      {"float positions",
       OnPositions({a, b}, CustomOf(ArrayOf<float>(vtIndexFloat32, {1.5f, 3.2f}), x), kDataContinuous),
       1,
       {a, a, b, b}},
      {"bounded axis",
       OnPositions({a, b}, IndexData({3, 5}, CropData(x, 0, 10, 0, 0, 0)), kDataContinuous),
       0,
       {F, F, F, a, a, b, b, b, b, b}},
  };
  for (const Case& t : cases) {
    const TKXDataPtr result = ExpandToLinearBase(t.data, F, true, false);
    ASSERT_TRUE(result) << t.name;
    EXPECT_EQ(result->GetArray()->GetLow(), t.first) << t.name;
    EXPECT_EQ(Values(result), t.values) << t.name;
    // The output has one value per axis index, so the continuous flag of the input is not carried
    // over.
    EXPECT_EQ(result->GetFlags(), 0u) << t.name;
  }
}

TEST(ExpandToLinearBase, PositionsOutsideTheOutputAreSkipped) {
  // Descending entries put a stretch and a point before the start of the output.
  const TKXDataPtr x = LinearBase();
  // The output starts at the first entry, 10, although 4 is smaller. The stretch of b runs from 4
  // up to 12, and its part from 10 on replaces a.
  const auto descending = OnPositions({a, b, c}, IndexData({10, 4, 12}, x), kDataContinuous);
  const TKXDataPtr result = ExpandToLinearBase(descending, F, true, false);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->GetArray()->GetLow(), 10);
  EXPECT_EQ(Values(result), (std::vector<double>{b, b, c}));
  // As points, a lands on 10 and c on 12; b at 4 lies before the output, so 11 keeps the fill.
  const TKXDataPtr points = ExpandToLinearBase(OnPositions({a, b, c}, IndexData({10, 4, 12}, x), 0), F, true, false);
  EXPECT_EQ(Values(points), (std::vector<double>{a, F, c}));
}

TEST(ExpandToLinearBase, EmptyDataGivesAnEmptyOutput) {
  // Having no values is not a failure: the result is a set with an empty array, distinct from the
  // null that unsupported input gives.
  const auto empty = NumericOf<int16_t>(vtInt16, {}, 0, IndexData({}, LinearBase()), 0);
  const TKXDataPtr result = ExpandToLinearBase(empty, F, true, false);
  ASSERT_TRUE(result);
  EXPECT_EQ(ArrayCount(result->GetArray().get()), 0);
}

TEST(ExpandToLinearBase, FillIsClampedToTheElementTypeAndTakenToPlainUnits) {
  const TKXDataPtr positions = IndexData({0, 2}, LinearBase());
  // A fill beyond the element type goes to the nearest limit and does not wrap: 300 becomes 127
  // for Int8, -1 becomes 0 for UInt16.
  EXPECT_EQ(Values(ExpandToLinearBase(NumericOf<int8_t>(vtInt8, {1, 2}, 0, positions, 0), 300, true, false)),
            (std::vector<double>{1, 127, 2}));
  EXPECT_EQ(Values(ExpandToLinearBase(NumericOf<uint16_t>(vtUInt16, {1, 2}, 0, positions, 0), -1, true, false)),
            (std::vector<double>{1, 0, 2}));

  // The fill is given in scaled units and stored in plain ones: with gain 2 and offset 1, 5 is
  // stored as (5 - 1) / 2 = 2. That is the middle value below.
  const TKXDataPtr scaled = ScaleData(NumericOf<int16_t>(vtInt16, {1, 2}, 0, positions, 0), 2, 1, kUnknownUnit);
  const TKXDataPtr result = ExpandToLinearBase(scaled, 5, true, false);
  ASSERT_TRUE(result);
  ComPtr<IKXDataScaled> scaling;
  double gain = 0, offset = 0;
  const TKXDataPtr plain = GetPlainDataGainOffset(result, scaling, gain, offset);
  EXPECT_EQ(gain, 2);
  EXPECT_EQ(offset, 1);
  EXPECT_EQ(Values(plain), (std::vector<double>{1, 2, 2}));
}

TEST(ExpandToLinearBase, OneSampleBlockGetsABaseSpanningItsPositions) {
  const TKXDataPtr x = LinearBase(0, 0.5);
  // The single sample has index 1, so it takes entry 1, position 5, and reaches to position 9.
  // With a step of 0.5 the new base starts at 5 x 0.5 = 2.5 and steps by (9 - 5) x 0.5 = 2, while
  // the array restarts at index 0.
  const auto data = NumericOf<int16_t>(vtInt16, {7}, 1, IndexData({1, 5, 9}, x), kDataFinal);
  const TKXDataPtr result = ExpandToLinearBase(data, F, true, false);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->GetFlags(), kDataFinal);
  EXPECT_EQ(result->GetArray()->GetLow(), 0);
  EXPECT_EQ(Values(result), (std::vector<double>{7}));
  const auto base = QueryAs<IKXDataLinear>(result->GetBase());
  ASSERT_TRUE(base);
  EXPECT_EQ(base->GetStart(), 2.5);
  EXPECT_EQ(base->GetDelta(), 2);
  EXPECT_EQ(base->GetFlags() & kDataFinal, kDataFinal);

  // With no following position the sample reaches to the end of the axis. Indices 5 to 2^62 - 2,
  // both included, are 2^62 - 6 steps of 1.
  const auto last = NumericOf<int16_t>(vtInt16, {7}, 0, IndexData({5}, LinearBase(0, 1)), kDataFinal);
  const auto lastBase = QueryAs<IKXDataLinear>(ExpandToLinearBase(last, F, true, false)->GetBase());
  EXPECT_EQ(lastBase->GetStart(), 5);
  EXPECT_EQ(lastBase->GetDelta(), double(4611686018427387904LL - 6));
}

TEST(ExpandToLinearBase, UnsupportedValuesAndSkippedCopies) {
  const TKXDataPtr positions = IndexData({0, 2}, LinearBase());
  // UInt64 values cannot be copied, so a call that asks for the copy gives null.
  EXPECT_FALSE(ExpandToLinearBase(NumericOf<uint64_t>(vtUInt64, {1, 2}, 0, positions, 0), 0, true, false));
  // Without the copy the extent 0 to 2 is still laid out, but neither the samples nor the fill 9
  // are written.
  const TKXDataPtr uncopied = ExpandToLinearBase(NumericOf<int32_t>(vtInt32, {5, 6}, 0, positions, 0), 9, false, false);
  ASSERT_TRUE(uncopied);
  EXPECT_EQ(Values(uncopied), (std::vector<double>{0, 0, 0}));
  // Without any linear set in the chain only the allowing call expands.
  const auto free = NumericOf<int32_t>(vtInt32, {5, 6}, 0, IndexData({0, 2}, nullptr), 0);
  EXPECT_FALSE(ExpandToLinearBase(free, 0, true, false));
  EXPECT_EQ(Values(ExpandToLinearBase(free, 0, true, true)), (std::vector<double>{5, 0, 6}));
}

TEST(LinearExpansionLayout, LiesWhereTheExpansionLiesWithoutItsSamples) {
  const TKXDataPtr x = LinearBase(0.25, 0.5, 77);
  const TKXDataPtr bounded = CropData(x, 0, 10, 0, 0, 0);
  const auto unitOf = [](const TKXDataPtr& data) { return QueryAs<IKXDataNumeric>(data)->GetUnit(); };
  // An empty vector stands for data without a range, so the comparison also fails when just one of
  // the two sets is ranged.
  const auto rangeOf = [](const TKXDataPtr& data) {
    const auto ranged = QueryAs<IKXDataRanged>(data);
    return ranged ? std::vector<double>{ranged->GetMin(), ranged->GetMax()} : std::vector<double>{};
  };
  const auto withUnit = [](ComPtr<TKXDataNumeric> data) {
    data->SetUnit(QStringLiteral("V"));
    data->SetResolution(12);
    return data;
  };
  struct Case {
    const char* name;
    TKXDataPtr data;
  } cases[] = {
      {"continuous", withUnit(NumericOf<int16_t>(vtInt16, {a, b, c}, 0, IndexData({10, 12, 15}, x), kDataContinuous))},
      {"sections", OnPositions({a, b}, SectionData({{2, 4}, {7, 7}}, x), 0)},
      {"float positions", OnPositions({a, b}, CustomOf(ArrayOf<float>(vtIndexFloat32, {1.5f, 3.2f}), x), 0)},
      {"bounded axis", OnPositions({a, b}, IndexData({3, 5}, bounded), kDataContinuous)},
      {"scaled", ScaleData(OnPositions({a, b}, IndexData({4, 6}, x), 0), 2, 1, QStringLiteral("A"))},
      {"ranged", SetDataMinMax(OnPositions({a, b}, IndexData({4, 6}, x), 0), -5, 5)},
      {"no kernel for the values", NumericOf<uint64_t>(vtUInt64, {1, 2}, 0, IndexData({0, 2}, x), 0)},
  };
  for (const Case& t : cases) {
    // Expanding without the copy lets the UInt64 case through as well, since its place on the axis
    // does not depend on its values.
    const TKXDataPtr expanded = ExpandToLinearBase(t.data, F, false, false);
    const TKXDataPtr layout = LinearExpansionLayout(t.data, false);
    ASSERT_TRUE(expanded && layout) << t.name;
    ComPtr<IKXDataScaled> expandedScaling, layoutScaling;
    double expandedGain = 0, expandedOffset = 0, layoutGain = 0, layoutOffset = 0;
    // Both results are split into plain data and scaling first, so that a scaled set is compared
    // level by level.
    const TKXDataPtr expandedPlain = GetPlainDataGainOffset(expanded, expandedScaling, expandedGain, expandedOffset);
    const TKXDataPtr layoutPlain = GetPlainDataGainOffset(layout, layoutScaling, layoutGain, layoutOffset);
    EXPECT_EQ(layoutGain, expandedGain) << t.name;
    EXPECT_EQ(layoutOffset, expandedOffset) << t.name;
    EXPECT_EQ(GetDataUnit(layout), GetDataUnit(expanded)) << t.name;
    EXPECT_EQ(unitOf(layoutPlain), unitOf(expandedPlain)) << t.name;
    EXPECT_EQ(GetDataResolutionBits(layout), GetDataResolutionBits(expanded)) << t.name;
    EXPECT_EQ(rangeOf(layout), rangeOf(expanded)) << t.name;
    EXPECT_EQ(layoutPlain->GetBase(), expandedPlain->GetBase()) << t.name;
    EXPECT_EQ(layoutPlain->GetTimeStamp(), expandedPlain->GetTimeStamp()) << t.name;
    EXPECT_EQ(layoutPlain->GetFlags(), expandedPlain->GetFlags()) << t.name;
    const ComPtr<IArrayNew> expandedArray = expandedPlain->GetArray(), layoutArray = layoutPlain->GetArray();
    EXPECT_EQ(layoutArray->GetElementType(), expandedArray->GetElementType()) << t.name;
    EXPECT_EQ(layoutArray->GetLow(), expandedArray->GetLow()) << t.name;
    // The two arrays start at the same index, but the layout holds no samples where the expansion
    // has some.
    EXPECT_GT(ArrayCount(expandedArray.get()), 0) << t.name;
    EXPECT_EQ(ArrayCount(layoutArray.get()), 0) << t.name;
  }
  EXPECT_FALSE(LinearExpansionLayout(NumericOf<int32_t>(vtInt32, {5, 6}, 0, IndexData({0, 2}, nullptr), 0), false));
}
