/*
 * Runs the linear resampler on arrays of several element types and checks the values, index range
 * and element type it returns. Output k lies at input position k / R and takes its value from the
 * line between the neighbouring samples. One worker handles a stream part by part and remembers
 * the last sample, so parts go in by ascending index and those after the first carry the
 * continuation flag. Further tests cover positioned samples, cut axes and streams split at other
 * places, which must match one block.
 */
#include "analysis/resampling/linear_resampling.h"

#include "analysis/tests/resampling_test_helpers.h"
#include "data/data_crop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using TLinearValues = std::vector<double>;

// R is the number of output samples per input sample. Each call makes a new worker, so a stream
// needs one worker held across its parts.
ComPtr<TWorkerResamplingMethodLinear> Linear(double R) { return ResamplingMethodAt<TWorkerResamplingMethodLinear>(R); }

// Sample i has the value i, so an output value reads as the input position it was taken from.
TLinearValues Ramp(int n) {
  TLinearValues v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

TEST(LinearResampling, InterpolatesBetweenNeighboursAndPicksWholeSteps) {
  struct Case {
    double R;
    TKXVarType type;
    TLinearValues input;
    TLinearValues output;
    TKXVarType outputType;
  };
  // An output needs its position to lie within the input: three samples at ratio 2 end at output 4
  // (position 2), and ten samples at ratio 0.4 end at 7.5, since the next position would be 10.
  // Integers of 8 and 16 bits come out as Float32, those of 32 bits as Float64. The falling pair
  // 10, 4 is unsigned, so a difference taken in its own type would wrap.
  const Case kCases[] = {
      {2, vtInt16, {0, 10, 20}, {0, 5, 10, 15, 20}, vtFloat32},
      {0.5, vtInt16, Ramp(10), {0, 2, 4, 6, 8}, vtFloat32},
      {0.4, vtFloat64, Ramp(10), {0, 2.5, 5, 7.5}, vtFloat64},
      {2, vtUInt32, {10, 4}, {10, 7, 4}, vtFloat64},
      {2, vtInt32, {-3, 5}, {-3, 1, 5}, vtFloat64},
      {1.0 / 3, vtUInt8, Ramp(7), {0, 3, 6}, vtFloat32},
  };
  for (const Case& c : kCases) {
    TKXDataPtr input;
    switch (c.type) {
      case vtInt16:
        input = ResamplingInput(c.type, std::vector<int16_t>(c.input.begin(), c.input.end()), 0, ResamplingAxis());
        break;
      case vtUInt32:
        input = ResamplingInput(c.type, std::vector<uint32_t>(c.input.begin(), c.input.end()), 0, ResamplingAxis());
        break;
      case vtInt32:
        input = ResamplingInput(c.type, std::vector<int32_t>(c.input.begin(), c.input.end()), 0, ResamplingAxis());
        break;
      case vtUInt8:
        input = ResamplingInput(c.type, std::vector<uint8_t>(c.input.begin(), c.input.end()), 0, ResamplingAxis());
        break;
      default: input = ResamplingInput(c.type, c.input, 0, ResamplingAxis()); break;
    }
    const TKXDataPtr out = Linear(c.R)->Process(input);
    ASSERT_TRUE(out) << c.R;
    EXPECT_EQ(out->GetArray()->GetLow(), 0) << c.R;
    EXPECT_EQ(out->GetArray()->GetElementType(), c.outputType) << c.R;
    const TLinearValues values = ResampledValues(out);
    ASSERT_EQ(values.size(), c.output.size()) << c.R;
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], c.output[i], 1e-6) << c.R << ' ' << i;
  }
}

TEST(LinearResampling, WritesPhysicalValuesThatTheBaseDoesNotScaleAgain) {
  // Physical values are 2 * 0.5 + 1 = 2 and 4 * 0.5 + 1 = 3, with 2.5 halfway between them.
  const TKXDataPtr in = ScaleData(ResamplingInput(vtInt8, std::vector<int8_t>{2, 4}, 0, ResamplingAxis()), 0.5, 1, "V");
  const TKXDataPtr out = Linear(2)->Process(in);
  ComPtr<IKXDataScaled> scaled;
  double gain = 0, offset = 0;
  QString unit;
  const TKXDataPtr plain = GetPlainDataScaling(out, scaled, gain, offset, unit);
  EXPECT_EQ(plain->GetArray()->GetElementType(), vtFloat32);
  // Gain and offset are already in the samples, so the output must carry 1 and 0; the old pair
  // would apply them twice. The unit stays.
  EXPECT_EQ(gain, 1);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(unit, "V");
  EXPECT_EQ(ResampledValues(out), (TLinearValues{2, 2.5, 3}));
}

// Parts straight on a whole axis share the output axis; parts on an axis cut to an index range
// come out on the output axis cut to the same stretch, whichever part of it they hold.
TEST(LinearResampling, PartsKeepTheStretchOfTheAxisTheyLieOn) {
  const TKXDataPtr whole = ResamplingAxis(1e-3);
  for (const double R : {2.0, 0.5}) {
    const auto w = Linear(R);
    TKXDataPtr shared;
    for (const int64_t at : {0, 8}) {
      const TKXDataPtr out =
          w->Process(ResamplingInput(vtFloat64, TLinearValues(8, 1.0), at, whole, at ? kDataContinuation : 0));
      // The first part supplies the axis that the second has to return as the same object, not as
      // an equal copy.
      if (!shared) shared = out->GetBase();
      EXPECT_EQ(out->GetBase(), shared) << R << " at " << at;
    }
    // Indexes 10 .. 29, and a stretch whose outputs cross 2^32 at ratio 2.
    for (const int64_t start : {int64_t(10), (int64_t(1) << 31) - 5}) {
      const TKXDataPtr cut = CropData(whole, start, 20, 1, 0, 0);
      const auto v = Linear(R);
      // The two parts hold 16 of the 20 indexes, yet each must report the axis of the full
      // stretch.
      for (const int64_t at : {start, start + 8}) {
        const TKXDataPtr out =
            v->Process(ResamplingInput(vtFloat64, TLinearValues(8, 1.0), at, cut, at != start ? kDataContinuation : 0));
        const ComPtr<IArrayNew> axis = out->GetBase()->GetArray();
        // The first output is the first index whose position is not before the cut. For start 10
        // and ratio 0.5 that is 5, and the axis runs to 10 + 5 - 1 = 14; at ratio 2 it runs from
        // 20 to 59.
        const double first = std::ceil(double(start) * R);
        EXPECT_EQ(axis->GetLow(), int64_t(first)) << R << " at " << at;
        EXPECT_EQ(axis->GetHigh(), int64_t(std::ceil(20 * R) + first) - 1) << R << " at " << at;
      }
    }
  }
}

TEST(LinearResampling, PositionedSamplesComeOutOnAnEvenGrid) {
  const TKXDataPtr in = ResamplingInput(vtInt16, std::vector<int16_t>{0, 10, 20}, 0,
                                        ResamplingPositions(std::vector<int32_t>{0, 2, 4}, ResamplingAxis()));
  // Samples 0, 10, 20 sit at positions 0, 2, 4, so the grid fills positions 1 and 3 with 5 and 15.
  EXPECT_EQ(ResampledValues(Linear(1)->Process(in)), (TLinearValues{0, 5, 10, 15, 20}));
  const TKXDataPtr wide = ResamplingInput(vtFloat64, TLinearValues{1, 3, 3}, 0,
                                          ResamplingPositions(std::vector<int64_t>{10, 12, 12}, ResamplingAxis()));
  const TKXDataPtr out = Linear(0.5)->Process(wide);
  // At ratio 0.5, position 10 falls on output 5 and position 12 on output 6.
  EXPECT_EQ(out->GetArray()->GetLow(), 5);
  EXPECT_EQ(ResampledValues(out), (TLinearValues{1, 3})) << "an equal position adds no slot";
}

// A line from a -0 sample towards a lower one starts at -0; the offset of 0 added to every
// physical value makes it +0, whichever loop (shared pairs, one pair per output, whole steps)
// computes it.
TEST(LinearResampling, ZeroSamplesComeOutAsPlusZero) {
  const TLinearValues input{-0.0, -1, -0.0, -2, -0.0, -3};
  // These ratios step through the input by 0.5, 2.5 and 2 samples.
  for (const double R : {2.0, 0.4, 0.5}) {
    for (const TKXVarType type : {vtFloat64, vtFloat32}) {
      const TKXDataPtr in = type == vtFloat64 ? ResamplingInput(type, input, 0, ResamplingAxis())
                                              : ResamplingInput(type, std::vector<float>(input.begin(), input.end()), 0,
                                                                ResamplingAxis());
      const TLinearValues values = ResampledValues(Linear(R)->Process(in));
      // An empty output would pass the loop below without a single check.
      ASSERT_FALSE(values.empty()) << R;
      for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == 0) {
          // -0 == 0 holds, so the sign bit has to be tested by itself.
          EXPECT_FALSE(std::signbit(values[i])) << R << ' ' << type << ' ' << i;
        }
    }
  }
}

TEST(LinearResampling, TypesWithoutAKernelGiveAnEmptyFloat64Output) {
  const TKXDataPtr out =
      Linear(2)->Process(ResamplingInput(vtUInt64, std::vector<uint64_t>{1, 2, 3}, 0, ResamplingAxis()));
  // An unsupported type still yields an array object, one without samples, and not null.
  ASSERT_TRUE(out);
  EXPECT_EQ(out->GetArray()->GetElementType(), vtFloat64);
  EXPECT_EQ(out->GetArray()->GetLength(), 0);
}

TEST(LinearResampling, AStreamThatCarriedAWideTypeStaysFloat64) {
  const auto w = Linear(2);
  const TKXDataPtr axis = ResamplingAxis();
  EXPECT_EQ(w->Process(ResamplingInput(vtInt32, std::vector<int32_t>{1, 2}, 0, axis, 0))->GetArray()->GetElementType(),
            vtFloat64);
  // An Int16 part by itself would give Float32, so the Float64 here comes from the Int32 part
  // before it.
  const TKXDataPtr next = w->Process(ResamplingInput(vtInt16, std::vector<int16_t>{3}, 2, axis, kDataContinuation));
  EXPECT_EQ(next->GetArray()->GetElementType(), vtFloat64);
  // Output 3 lies at position 1.5, between the 2 kept from the first part and this part's 3;
  // output 4 lies on the 3 itself.
  EXPECT_EQ(ResampledValues(next), (TLinearValues{2.5, 3}));
}

TEST(LinearResampling, APartBeforeTheNextOutputYieldsNothingAndKeepsItsLastSample) {
  const auto w = Linear(0.25);
  const TKXDataPtr axis = ResamplingAxis();
  // At ratio 0.25 outputs lie at positions 0, 4, 8 and so on, so the next one needs sample 8.
  EXPECT_EQ(ResampledValues(w->Process(ResamplingInput(vtFloat64, Ramp(5), 0, axis, 0))), (TLinearValues{0, 4}));
  const TKXDataPtr gap = w->Process(ResamplingInput(vtFloat64, TLinearValues{5, 6}, 5, axis, kDataContinuation));
  EXPECT_EQ(gap->GetArray()->GetLength(), 0);
  EXPECT_TRUE(w->Cache().bValid);
  // The cache moves on to 6 although nothing was put out; the next line would otherwise start from
  // an older sample.
  EXPECT_EQ(w->Cache().dLastInputValue, 6);
  const TKXDataPtr last = w->Process(ResamplingInput(vtFloat64, TLinearValues{7, 8}, 7, axis, kDataContinuation));
  EXPECT_EQ(last->GetArray()->GetLow(), 2);
  EXPECT_EQ(ResampledValues(last), (TLinearValues{8}));
}

// Positions that do not ascend must write nothing beyond the output the last position sized.
TEST(LinearResampling, PositionsThatDoNotAscendWriteNothingOutside) {
  for (const std::vector<int64_t>& positions : {std::vector<int64_t>{0, 50, 10, 20}, std::vector<int64_t>{0, 0, 0}}) {
    // Positions of 64 and of 32 bits are both tried, as the array type of the base differs.
    for (const bool wide : {false, true}) {
      for (const double R : {1.0, 0.3, 2.5}) {
        const TKXDataPtr base =
            wide ? ResamplingPositions(positions, ResamplingAxis())
                 : ResamplingPositions(std::vector<int32_t>(positions.begin(), positions.end()), ResamplingAxis());
        const TKXDataPtr in = ResamplingInput(vtFloat64, Ramp(int(positions.size())), 0, base);
        const TKXDataPtr out = Linear(R)->Process(in);
        ASSERT_TRUE(out);
        // The last position sets the limit: 0, 50, 10, 20 at ratio 1 allows 21 outputs, although
        // position 50 lies far beyond them.
        EXPECT_LE(out->GetArray()->GetLength(), int64_t(std::ceil(double(positions.back() + 1) * R))) << R;
      }
    }
  }
}

TEST(LinearResampling, SplitStreamsGiveOneBlocksOutputs) {
  // The ratios include whole steps, fractional steps and values such as 1 / 7.3 that a double
  // cannot hold exactly. The null argument stands where the next test passes its positions.
  for (uint32_t seed = 1; seed <= 6; ++seed)
    for (double R : {4.0, 2.5, 2.0, 0.5, 0.4, 0.37, 1.0 / 3, 1 / 7.3})
      ExpectSplitStreamsMatchOneBlock<TWorkerResamplingMethodLinear>(R, 3, nullptr, seed);
}

TEST(LinearResampling, SplitPositionedStreamsGiveOneBlocksOutputs) {
  std::mt19937 random(5);
  std::vector<int64_t> positions{7};
  // Positions rise by 1 to 4, and by up to 40 at each 50th sample, so they ascend strictly and
  // leave some wide gaps. The first is 7, not 0.
  for (int i = 1; i < 300; ++i) positions.push_back(positions.back() + 1 + random() % (i % 50 == 0 ? 40 : 4));
  for (uint32_t seed = 1; seed <= 4; ++seed)
    for (double R : {2.5, 1.0, 0.4, 1.0 / 3})
      ExpectSplitStreamsMatchOneBlock<TWorkerResamplingMethodLinear>(R, 0, &positions, seed);
}

}  // namespace

namespace {

// Large indexes leave fewer bits for the fraction of a position, so a part that computed its
// positions differently from the whole stream would show here, above all at ratios like 1 / 3.
TEST(LinearResampling, StreamsFarIntoTheirAxisSplitAsOneBlock) {
  ExpectFarStreamsMatchOneBlock<TWorkerResamplingMethodLinear>({2.0, 1.5, 0.4, 1.0 / 3, 1 / 7.3});
}

}  // namespace
