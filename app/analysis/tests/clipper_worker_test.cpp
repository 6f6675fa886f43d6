#include "analysis/shaping/clipper_display_block.h"

#include "arrays/kx_array.h"
#include "data/data_queries.h"
#include "data/kx_data.h"
#include "objectmodel/items/range_variant.h"
#include "processing/tests/chunk_round_trip.h"
#include "signals/tests/hide_at_end.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

template <class T>
TKXDataPtr ClipInput(TKXVarType type, const std::vector<T>& values, double gain = 1, double offset = 0) {
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(type, values.data(), int32_t(values.size()), 0));
  data->SetUnit(QStringLiteral("V"));
  data->SetFlags(kDataFinal);
  if (gain == 1 && offset == 0) return data;
  return ScaleData(data, gain, offset, QStringLiteral("V"));
}

struct TClipped {
  TKXVarType type;
  std::vector<double> raw;
  double gain, offset;
};

TClipped Inspect(const TKXDataPtr& out) {
  ComPtr<IKXDataScaled> scaling;
  const TKXDataPtr plain = GetPlainData(out, scaling);
  const auto numeric = QueryAs<IKXDataNumeric>(plain);
  const ComPtr<IArrayNew> array = plain->GetArray();
  TClipped c{array->GetElementType(), {}, scaling ? scaling->GetGain() : 1, scaling ? scaling->GetOffset() : 0};
  for (int64_t i = array->GetLow(); i < array->GetLow() + array->GetLength(); ++i) c.raw.push_back(numeric->GetValue(i));
  return c;
}

TEST(ClipperWorker, WholeRawBoundsKeepTheTypeAndScaling) {
  // The gain of a scaled Int8 set is held in single precision: 0.125 is exact there, as 0.1
  // is not.
  const TKXDataPtr codes = ClipInput<int8_t>(vtInt8, {-128, -9, -8, 0, 8, 9, 127}, 0.125);
  const TClipped raw = Inspect(TWorkerClipper::Perform(codes, -1, 1));
  EXPECT_EQ(raw.type, vtInt8);
  EXPECT_EQ(raw.raw, (std::vector<double>{-8, -8, -8, 0, 8, 8, 8}));
  EXPECT_EQ(raw.gain, 0.125);

  const TClipped scaled = Inspect(TWorkerClipper::Perform(codes, -1.05, 1));
  EXPECT_EQ(scaled.type, vtFloat32);
  EXPECT_EQ(scaled.gain, 1);
  for (double v : scaled.raw) {
    EXPECT_GE(v, float(-1.05));
    EXPECT_LE(v, 1.0);
  }
  EXPECT_EQ(scaled.raw.front(), float(-1.05));
  EXPECT_EQ(scaled.raw.back(), 1);
}

TEST(ClipperWorker, AnInactiveSideKeepsTheTypesLimit) {
  const TClipped lower = Inspect(TWorkerClipper::Perform(ClipInput<int8_t>(vtInt8, {-100, 127}), -50, 1000));
  EXPECT_EQ(lower.raw, (std::vector<double>{-50, 127}));
  const int64_t big = std::numeric_limits<int64_t>::max();
  const auto out = TWorkerClipper::Perform(ClipInput<int64_t>(vtInt64, {-5, big}), -2, 1e300);
  const auto array = GetDataWithArray(out)->GetArray();
  ASSERT_EQ(array->GetElementType(), vtInt64);
  const auto* codes = static_cast<const int64_t*>(array->GetDataPointer());
  EXPECT_EQ(codes[0], -2);
  EXPECT_EQ(codes[1], big) << "the upper side keeps the type's own limit";
  array->ReleaseDataPointer();
}

TEST(ClipperWorker, NothingOutsideGivesTheInputItself) {
  const TKXDataPtr input = ClipInput<double>(vtFloat64, {-1, 0, 1});
  EXPECT_EQ(TWorkerClipper::Perform(input, -1, 1).get(), input.get());
}

TEST(ClipperWorker, ARangedInputGetsTheClippedRange) {
  const auto ranged = RangedOf<uint16_t>(vtUInt16, {50, 150, 250}, 0, 65535);
  const TKXDataPtr out = TWorkerClipper::Perform(ranged, 100, 200);
  const auto r = QueryAs<IKXDataRanged>(out);
  ASSERT_TRUE(r);
  EXPECT_EQ(out->GetArray()->GetElementType(), vtUInt16);
  EXPECT_EQ(r->GetMin(), 100);
  EXPECT_EQ(r->GetMax(), 200);
  EXPECT_EQ(Inspect(out).raw, (std::vector<double>{100, 150, 200}));
}

TEST(ClipperWorker, BoundsAndNaNPass) {
  const double nan = std::nan("");
  const TClipped c = Inspect(TWorkerClipper::Perform(ClipInput<double>(vtFloat64, {-1, nan, 1, 3}), -1, 1));
  EXPECT_EQ(c.raw[0], -1);
  EXPECT_TRUE(std::isnan(c.raw[1]));
  EXPECT_EQ(c.raw[2], 1);
  EXPECT_EQ(c.raw[3], 1);
}

// Physical values stay in [ClipMin, ClipMax] for every type and sign of the gain; the result
// agrees with clipping the scaled values within the output type's rounding.
TEST(ClipperWorker, EveryTypeAgreesWithClippingTheScaledValues) {
  struct Case {
    const char* what;
    TKXDataPtr input;
    std::vector<double> scaled;
  };
  const auto scaledOf = [](std::vector<double> raw, double g, double o) {
    for (double& v : raw) v = v * g + o;
    return raw;
  };
  const std::vector<double> r{0, 3, 20, 40, 77, 100};
  std::vector<Case> cases;
  for (double gain : {0.5, -0.5, 0.0}) {
    for (double offset : {0.0, 1.25}) {
      cases.push_back({"Int8", ClipInput<int8_t>(vtInt8, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back({"Int16", ClipInput<int16_t>(vtInt16, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back({"Int32", ClipInput<int32_t>(vtInt32, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back({"Int64", ClipInput<int64_t>(vtInt64, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back({"UInt8", ClipInput<uint8_t>(vtUInt8, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back({"UInt16", ClipInput<uint16_t>(vtUInt16, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back({"UInt32", ClipInput<uint32_t>(vtUInt32, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back({"Float32", ClipInput<float>(vtFloat32, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back({"Float64", ClipInput<double>(vtFloat64, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
    }
  }
  for (const auto& [low, high] : {std::pair{2.0, 30.0}, std::pair{-30.0, -2.0}, std::pair{1.7, 9.3}}) {
    for (const Case& c : cases) {
      const TKXDataPtr out = TWorkerClipper::Perform(c.input, low, high);
      const auto numeric = QueryAs<IKXDataNumeric>(out);
      const auto array = GetDataWithArray(out)->GetArray();
      for (size_t i = 0; i < c.scaled.size(); ++i) {
        const double expected = std::clamp(c.scaled[i], low, high);
        EXPECT_NEAR(numeric->GetValue(array->GetLow() + int64_t(i)), expected, 1e-5 * (1 + std::fabs(expected)))
            << c.what << " [" << low << ", " << high << "] at " << i;
      }
    }
  }
}

TEST(DisplayClipper, BoundsRecomputeAndRoundTrip) {
  const auto source = Float64Source({-3, 0.5, 3}, -5, 5);
  source->SetSampleFrequency(1000);
  const auto block = MakeForThisTest<ioClipper::TIOClipper>(nullptr);
  EXPECT_EQ(block->GetMinLimit(), -1);
  EXPECT_EQ(block->GetMaxLimit(), 1);
  EXPECT_EQ(ioClipper::TIOClipper::kClassGUID, KxGuid("{D6E8AB04-403B-4C1F-8C06-220B9B418252}"));
  ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
  block->SetClipBounds(3, 2);
  block->SetMaxLimit(-5);
  EXPECT_EQ(block->GetMaxLimit(), 1);
  block->SetLimits(VarRangeCreate(-0.25, 0.25));
  EXPECT_EQ(VarRangeLow(block->GetLimits()), -0.25);
  const auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->GetMinLimit(), -0.25);
  EXPECT_EQ(loaded->GetMaxLimit(), 0.25);
  EXPECT_EQ(RoundTrip(block.get(), [](TIFFHelper& h) { h.Remove("BNDS"); })->GetMaxLimit(), 1);
  EXPECT_TRUE(QueryAs<IClipper>(static_cast<IInterface*>(static_cast<ISignal*>(block.get()))));
}

}  // namespace
