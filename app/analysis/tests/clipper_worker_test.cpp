/*
 * Tests the clipping of data sets by TWorkerClipper::Perform and the limits of the display block
 * TIOClipper. ClipInput builds a record of raw codes, optionally behind a gain and offset, Perform
 * clips it, and Inspect takes the result apart into element type, raw values and scaling. The
 * first tests pin results worked out by hand, and the later ones run many types, gains and bounds
 * against the clipping rule computed a second time in the test. Bounds are in scaled units
 * throughout, so a bound corresponds to the raw code (bound - offset) / gain.
 */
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
#include <random>
#include <string>

namespace {

// A gain of 1 with an offset of 0 returns the bare numeric set, so the worker meets input without
// any scaling; other pairs go through ScaleData. A gain of 0 is passed on as a real scaling too.
// The array starts at index 0.
template <class T>
TKXDataPtr ClipInput(TKXVarType type, const std::vector<T>& values, double gain = 1, double offset = 0) {
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(type, values.data(), int32_t(values.size()), 0));
  data->SetUnit(QStringLiteral("V"));
  data->SetFlags(kDataFinal);
  if (gain == 1 && offset == 0) return data;
  return ScaleData(data, gain, offset, QStringLiteral("V"));
}

// A result with its scaling taken off: raw holds the stored codes, not the physical values, which
// are raw * gain + offset.
struct TClipped {
  TKXVarType type;
  std::vector<double> raw;
  double gain, offset;
};

// GetPlainData hands back the unscaled set and fills scaling when there is one. A null scaling is
// reported as gain 1 and offset 0, so a bare set and an identity scaling look the same to the
// tests.
TClipped Inspect(const TKXDataPtr& out) {
  ComPtr<IKXDataScaled> scaling;
  const TKXDataPtr plain = GetPlainData(out, scaling);
  const auto numeric = QueryAs<IKXDataNumeric>(plain);
  const ComPtr<IArrayNew> array = plain->GetArray();
  TClipped c{array->GetElementType(), {}, scaling ? scaling->GetGain() : 1, scaling ? scaling->GetOffset() : 0};
  // The loop starts at GetLow because an array's first index need not be 0. The values pass
  // through double, so Int64 codes beyond 2^53 may come back rounded.
  for (int64_t i = array->GetLow(); i < array->GetLow() + array->GetLength(); ++i)
    c.raw.push_back(numeric->GetValue(i));
  return c;
}

TEST(ClipperWorker, WholeRawBoundsKeepTheTypeAndScaling) {
  // The gain of a scaled Int8 set is held in single precision: 0.125 is exact there, as 0.1
  // is not.
  const TKXDataPtr codes = ClipInput<int8_t>(vtInt8, {-128, -9, -8, 0, 8, 9, 127}, 0.125);
  // With the gain 0.125 the bounds -1 and 1 are the whole codes -8 and 8, so the clip can be done
  // on the Int8 codes: -128 and -9 become -8, 9 and 127 become 8, and the scaling stays as it was.
  const TClipped raw = Inspect(TWorkerClipper::Perform(codes, -1, 1));
  EXPECT_EQ(raw.type, vtInt8);
  EXPECT_EQ(raw.raw, (std::vector<double>{-8, -8, -8, 0, 8, 8, 8}));
  EXPECT_EQ(raw.gain, 0.125);

  // -1.05 / 0.125 is -8.4, which no Int8 code can express. The result therefore turns to scaled
  // values in Float32, and the gain becomes 1 because it is already multiplied in.
  const TClipped scaled = Inspect(TWorkerClipper::Perform(codes, -1.05, 1));
  EXPECT_EQ(scaled.type, vtFloat32);
  EXPECT_EQ(scaled.gain, 1);
  for (double v : scaled.raw) {
    // The lower bound is rounded to float before comparing, since -1.05 has no exact float and the
    // stored value is the rounded one. The upper bound 1 is exact in both precisions.
    EXPECT_GE(v, float(-1.05));
    EXPECT_LE(v, 1.0);
  }
  EXPECT_EQ(scaled.raw.front(), float(-1.05));
  EXPECT_EQ(scaled.raw.back(), 1);
}

TEST(ClipperWorker, AnInactiveSideKeepsTheTypesLimit) {
  // 1000 is no Int8 code, but no sample lies above it, so that side must not push the result out
  // of Int8. The sample 127 passes unchanged while -100 becomes -50.
  const TClipped lower = Inspect(TWorkerClipper::Perform(ClipInput<int8_t>(vtInt8, {-100, 127}), -50, 1000));
  EXPECT_EQ(lower.raw, (std::vector<double>{-50, 127}));
  const int64_t big = std::numeric_limits<int64_t>::max();
  // The same for Int64 with an upper bound far beyond the type. Converting 1e300 to a 64-bit
  // integer has no defined result, so an unmet side has to use the type's own limit instead.
  const auto out = TWorkerClipper::Perform(ClipInput<int64_t>(vtInt64, {-5, big}), -2, 1e300);
  const auto array = GetDataWithArray(out)->GetArray();
  ASSERT_EQ(array->GetElementType(), vtInt64);
  // The codes are read through the data pointer because the largest Int64, 2^63 - 1, would round
  // to 2^63 as a double and hide an error of one. ReleaseDataPointer below ends this access.
  const auto* codes = static_cast<const int64_t*>(array->GetDataPointer());
  EXPECT_EQ(codes[0], -2);
  EXPECT_EQ(codes[1], big) << "the upper side keeps the type's own limit";
  array->ReleaseDataPointer();
}

TEST(ClipperWorker, NothingOutsideGivesTheInputItself) {
  // Samples equal to a bound count as inside. The pointers are compared, not the values: when
  // nothing is clipped the caller gets the same object back and no copy.
  const TKXDataPtr input = ClipInput<double>(vtFloat64, {-1, 0, 1});
  EXPECT_EQ(TWorkerClipper::Perform(input, -1, 1).get(), input.get());
}

TEST(ClipperWorker, ARangedInputGetsTheClippedRange) {
  // The input declares the range 0 to 65535. After clipping, the declared range must shrink to the
  // bounds 100 and 200, and the output must still offer IKXDataRanged while its codes stay UInt16.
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
  // NaN compares unequal to itself, so this needs isnan. A clamp written as two comparisons leaves
  // NaN alone, because both comparisons are false.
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
  // Takes the vector by value, so each call scales its own copy and r stays raw for the next case.
  const auto scaledOf = [](std::vector<double> raw, double g, double o) {
    for (double& v : raw) v = v * g + o;
    return raw;
  };
  const std::vector<double> r{0, 3, 20, 40, 77, 100};
  std::vector<Case> cases;
  // The negative gain makes the lower physical bound the upper code. The gain 0 turns a whole
  // record into its offset, so a bound has no raw code and dividing by the gain would fail.
  for (double gain : {0.5, -0.5, 0.0}) {
    for (double offset : {0.0, 1.25}) {
      cases.push_back(
          {"Int8", ClipInput<int8_t>(vtInt8, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back(
          {"Int16", ClipInput<int16_t>(vtInt16, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back(
          {"Int32", ClipInput<int32_t>(vtInt32, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back(
          {"Int64", ClipInput<int64_t>(vtInt64, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back(
          {"UInt8", ClipInput<uint8_t>(vtUInt8, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back(
          {"UInt16", ClipInput<uint16_t>(vtUInt16, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back(
          {"UInt32", ClipInput<uint32_t>(vtUInt32, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back(
          {"Float32", ClipInput<float>(vtFloat32, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
      cases.push_back(
          {"Float64", ClipInput<double>(vtFloat64, {0, 3, 20, 40, 77, 100}, gain, offset), scaledOf(r, gain, offset)});
    }
  }
  // The pairs take different paths. With gain 0.5 and offset 0, 2 to 30 are the codes 4 to 60; -30
  // to -2 clips the whole record to -2, whose code -4 does not exist in the unsigned types; 1.7 to
  // 9.3 gives 3.4 and 18.6, which are not whole.
  for (const auto& [low, high] : {std::pair{2.0, 30.0}, std::pair{-30.0, -2.0}, std::pair{1.7, 9.3}}) {
    for (const Case& c : cases) {
      const TKXDataPtr out = TWorkerClipper::Perform(c.input, low, high);
      const auto numeric = QueryAs<IKXDataNumeric>(out);
      const auto array = GetDataWithArray(out)->GetArray();
      for (size_t i = 0; i < c.scaled.size(); ++i) {
        const double expected = std::clamp(c.scaled[i], low, high);
        // The tolerance grows with the value, because results in Float32 carry a relative rounding
        // error. Which type the result has is not checked here, just the physical value.
        EXPECT_NEAR(numeric->GetValue(array->GetLow() + int64_t(i)), expected, 1e-5 * (1 + std::fabs(expected)))
            << c.what << " [" << low << ", " << high << "] at " << i;
      }
    }
  }
}

// The clipping rule written out sample by sample: the input itself when no scaled value lies
// outside the bounds; integer codes clipped to the bounds that are met where those fall on whole
// codes (the others keep the type's limits), scaled values clamped in the float type otherwise.
template <class T>
void ExpectClippedByTheRule(TKXVarType type, const std::vector<T>& x, double gain, double offset, double low,
                            double high, const std::string& what) {
  const TKXDataPtr input = ClipInput<T>(type, x, gain, offset);
  ComPtr<IKXDataScaled> scaling;
  GetPlainData(input, scaling);
  // The gain and offset are read back from the set, not taken from the arguments, because the set
  // may hold them in lower precision, and the worker computes with what the set holds.
  const double g = scaling ? scaling->GetGain() : 1, o = scaling ? scaling->GetOffset() : 0;
  bool below = false, above = false;
  for (T v : x) {
    // The test for lying outside is strict and made on the scaled value in double, so a sample
    // exactly on a bound does not cause a clip.
    below |= double(v) * g + o < low;
    above |= double(v) * g + o > high;
  }
  const TKXDataPtr out = TWorkerClipper::Perform(input, low, high);
  if (!below && !above) {
    EXPECT_EQ(out.get(), input.get()) << what;
    return;
  }
  // long double is used because the Int64 maximum 2^63 - 1 does not fit a double; where long
  // double has a 64-bit mantissa it is exact. lowest() and not min() is needed since min() of a
  // float type is its smallest positive value.
  constexpr long double lowest = std::numeric_limits<T>::lowest(), highest = std::numeric_limits<T>::max();
  long double lowCode = lowest, highCode = highest;
  // Clipping raw codes needs an integer type and a gain that can be divided by. raw can later turn
  // from true to false but not back.
  bool raw = std::is_integral_v<T> && g != 0;
  // Turns a physical bound, already divided back to a code, into a code limit. A tiny distance
  // from a whole number is forgiven as division error; a fraction, or a code outside T, ends the
  // raw path for the entire record, not just for this side.
  const auto onWholeCode = [&](double code, long double& bound) {
    const double rounded = std::round(code);
    raw = raw && std::fabs(code - rounded) <= 1e-12 && rounded >= lowest && rounded <= highest;
    bound = rounded;
  };
  // A negative gain swaps the sides. With gain -0.5, offset 0 and bounds 2 to 30, the lowest code
  // comes from the upper bound, 30 / -0.5 = -60, and the highest from the lower, 2 / -0.5 = -4. A
  // side no sample crosses is skipped and keeps the type's limit.
  if (raw && (g < 0 ? above : below)) onWholeCode(((g < 0 ? high : low) - o) / g, lowCode);
  if (raw && (g < 0 ? below : above)) onWholeCode(((g < 0 ? low : high) - o) / g, highCode);
  const TClipped c = Inspect(out);
  ASSERT_EQ(c.raw.size(), x.size()) << what;
  if (raw) {
    EXPECT_EQ(c.type, type) << what;
    EXPECT_EQ(c.gain, g) << what;
    EXPECT_EQ(c.offset, o) << what;
    for (size_t i = 0; i < x.size(); ++i)
      ASSERT_EQ(c.raw[i], double(std::clamp<long double>(x[i], lowCode, highCode))) << what << " at " << i;
    return;
  }
  const TKXVarType floatType = FloatTypeFor(type);
  EXPECT_EQ(c.type, floatType) << what;
  for (size_t i = 0; i < x.size(); ++i) {
    const double e = double(x[i]) * g + o;
    // The order matters for the result type: the value is scaled and clamped in double first and
    // rounded to float last, so the expected bound is the rounded bound.
    const double clamped = e > high ? high : e < low ? low : e;
    const double expected = floatType == vtFloat32 ? double(float(clamped)) : clamped;
    ASSERT_EQ(c.raw[i], expected) << what << " at " << i;
    // ASSERT_EQ treats -0 and +0 as equal, so the sign is compared separately.
    ASSERT_EQ(std::signbit(c.raw[i]), std::signbit(expected)) << what << " at " << i;
  }
}

// Integers are floored from a double in [from, to). The caller must keep that range inside T,
// since converting a double that does not fit is undefined.
template <class T>
std::vector<T> RandomCodes(size_t n, double from, double to, std::mt19937& random) {
  std::uniform_real_distribution<double> values(from, to);
  std::vector<T> x(n);
  for (T& v : x) v = std::is_integral_v<T> ? T(std::floor(values(random))) : T(values(random));
  return x;
}

// Every element type, sign of the gain and placing of the bounds against the rule, on records of
// a single sample up to one longer than the kernels' blocks.
TEST(ClipperWorker, EveryComputationFollowsTheClippingRule) {
  std::mt19937 random(20261220);
  // sample serves just to carry the element type into the lambda, which cannot be given a template
  // argument by name in a call; its value is not used.
  const auto forType = [&](auto sample, TKXVarType type, const char* name, double from, double to) {
    using T = decltype(sample);
    for (size_t n : {size_t(1), size_t(7), size_t(4099), size_t(100003)}) {
      const std::vector<T> x = RandomCodes<T>(n, from, to, random);
      for (double gain : {1.0, 0.125, -0.5, 0.0}) {
        for (double offset : {0.0, 1.25}) {
          // The longest record runs with the identity scaling alone, instead of all eight pairs of
          // gain and offset.
          if (n > 5000 && (gain != 1 || offset != 0)) continue;
          const double a = from * gain + offset, b = to * gain + offset;
          // A negative gain reverses the ends, so the smaller is taken. For Int8 with gain -0.5
          // and offset 1.25, a is 61.25 and b is -58.75; the first pair of bounds is then -28.75
          // and 31.25, which are the codes 60 and -60.
          const double lo = std::min(a, b), span = std::fabs(b - a);
          // With a gain of 0 the span is 0 and all values equal the offset. The pair with 0.01
          // added then lies just above them and forces a clip in the float type; the other pairs
          // contain the offset, so the input itself must come back.
          const std::pair<double, double> bounds[] = {
              {lo + 0.25 * span, lo + 0.75 * span},              // both sides met
              {lo + 0.25 * span, lo + 2 * span + 1},             // the lower only
              {lo - span - 1, lo + 0.75 * span},                 // the upper only
              {lo - span - 1, lo + 2 * span + 1},                // none
              {lo + 0.3 * span + 0.01, lo + 0.6 * span + 0.01},  // off whole codes
              {offset - 0.5, offset + 0.5},                      // around a gain of 0
          };
          for (const auto& [low, high] : bounds)
            ExpectClippedByTheRule<T>(type, x, gain, offset, low, high,
                                      std::string(name) + " n " + std::to_string(n) + " gain " + std::to_string(gain) +
                                          " offset " + std::to_string(offset) + " [" + std::to_string(low) + ", " +
                                          std::to_string(high) + "]");
        }
      }
    }
  };
  forType(int8_t{}, vtInt8, "Int8", -120, 120);
  forType(int16_t{}, vtInt16, "Int16", -30000, 30000);
  forType(int32_t{}, vtInt32, "Int32", -2e9, 2e9);
  // Near 1e18 neighbouring doubles lie more than 1 apart, so adding 0.01 changes nothing. Int64
  // therefore stays on whole codes even for the pair meant to miss them.
  forType(int64_t{}, vtInt64, "Int64", -4e18, 4e18);
  forType(uint8_t{}, vtUInt8, "UInt8", 0, 250);
  forType(uint16_t{}, vtUInt16, "UInt16", 0, 65000);
  forType(uint32_t{}, vtUInt32, "UInt32", 0, 4e9);
  forType(float{}, vtFloat32, "Float32", -3, 3);
  forType(double{}, vtFloat64, "Float64", -3, 3);
}

// A NaN among the samples hides none of the values outside the bounds, wherever it lies; -0 comes
// out as the scaled value +0.
TEST(ClipperWorker, NaNHidesNoValueOutsideTheBounds) {
  const double nan = std::nan("");
  struct TNaNCase {
    std::vector<double> x, clipped;  // NaN where NaN stays
  };
  // The nine-sample row has its value outside just before a NaN at the end. In the last row the 5
  // is needed to force a clip; without it the input itself would be returned, with its -0 intact.
  const TNaNCase cases[] = {
      {{5, nan}, {1, nan}},
      {{nan, 5}, {nan, 1}},
      {{-5, nan, 0.5}, {-1, nan, 0.5}},
      {{0, 0, 0, 0, 0, 0, 0, 9, nan}, {0, 0, 0, 0, 0, 0, 0, 1, nan}},
      {{-0.0, 5, -0.0}, {0, 1, 0}},
  };
  for (const TNaNCase& c : cases) {
    // The finite samples are all exact in float, so both precisions can be held to the same
    // expected values.
    for (const bool single : {false, true}) {
      const TKXDataPtr input = single ? ClipInput<float>(vtFloat32, std::vector<float>(c.x.begin(), c.x.end()))
                                      : ClipInput<double>(vtFloat64, c.x);
      const TClipped out = Inspect(TWorkerClipper::Perform(input, -1, 1));
      ASSERT_EQ(out.raw.size(), c.clipped.size());
      for (size_t i = 0; i < c.x.size(); ++i) {
        if (std::isnan(c.clipped[i])) {
          EXPECT_TRUE(std::isnan(out.raw[i])) << i;
          continue;
        }
        EXPECT_EQ(out.raw[i], c.clipped[i]) << (single ? "Float32 " : "Float64 ") << c.x.size() << " samples, at " << i;
        EXPECT_EQ(std::signbit(out.raw[i]), std::signbit(c.clipped[i])) << "-0 plus the offset 0 is +0, at " << i;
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
  // Neither call leaves a usable interval: 3 to 2 is reversed, and a maximum of -5 lies under the
  // minimum of -1. The maximum still reads 1 after both.
  block->SetClipBounds(3, 2);
  block->SetMaxLimit(-5);
  EXPECT_EQ(block->GetMaxLimit(), 1);
  // A quarter is exact in binary, so the limits can be compared for equality here and after the
  // round trip.
  block->SetLimits(VarRangeCreate(-0.25, 0.25));
  EXPECT_EQ(VarRangeLow(block->GetLimits()), -0.25);
  const auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->GetMinLimit(), -0.25);
  EXPECT_EQ(loaded->GetMaxLimit(), 0.25);
  // The callback drops the chunk BNDS from the saved block before it is loaded; the maximum then
  // falls back to the default 1 instead of 0.25.
  EXPECT_EQ(RoundTrip(block.get(), [](TIFFHelper& h) { h.Remove("BNDS"); })->GetMaxLimit(), 1);
  // The query starts from the ISignal side of the object, as a holder of the signal would, and
  // must still find IClipper.
  EXPECT_TRUE(QueryAs<IClipper>(static_cast<IInterface*>(static_cast<ISignal*>(block.get()))));
}

}  // namespace
