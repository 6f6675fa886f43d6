/*
 * Drives the sample-and-hold resampling worker on small integer records whose expected outputs can
 * be worked out by hand. The helpers build input of two kinds: samples on consecutive indexes, and
 * samples at listed positions. A worker keeps its ratio, its output axis and the last sample
 * between calls of Process, so the stream tests pass their parts to one worker in order, marked
 * with the continuation and final flags. Tests of single records take a fresh worker, so that
 * nothing held from an earlier record reaches the next expectation.
 */
#include "processing/resampling/constant_resampling.h"

#include "data/tests/data_test_helpers.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using TValues = std::vector<double>;

ComPtr<TWorkerResamplingMethodConstant> Hold(double ratio) {
  const auto w = NewData<TWorkerResamplingMethodConstant>();
  w->SetRatio(ratio);
  return w;
}

// The default flag marks a complete record. Stream tests pass their own flags and one shared axis
// object, because they compare the bases of the outputs.
TKXDataPtr Uniform(const std::vector<int16_t>& values, int64_t low = 0, const TKXDataPtr& base = LinearBase(),
                   uint32_t flags = kDataFinal) {
  return NumericOf(vtInt16, values, low, base, flags);
}

// The positions sit in the base, so the flags go on both the values and their index data; a stream
// part has to be marked the same way on each.
TKXDataPtr Positioned(const std::vector<int16_t>& values, const std::vector<int32_t>& positions,
                      uint32_t flags = kDataFinal, const TKXDataPtr& axis = LinearBase()) {
  return NumericOf(vtInt16, values, 0, IndexData(positions, axis, flags), flags);
}

int64_t Low(const TKXDataPtr& d) { return d->GetArray()->GetLow(); }

// Each value equals its offset in the record, so a value in the output tells which input sample
// was read.
std::vector<int16_t> RampInt16(int n) {
  std::vector<int16_t> v;
  for (int i = 0; i < n; ++i) v.push_back(int16_t(i));
  return v;
}

// With nothing to resample, the very same data set comes back. A prescribed axis still has to
// appear on the output, so in that mode a new data set carries it, while the sample array is
// shared and not copied.
TEST(ResamplingMethod, RatioOneHandsTheInputOn) {
  const TKXDataPtr in = Uniform({1, 2, 3});
  EXPECT_EQ(Hold(1)->Process(in), in);
  const auto w = Hold(1);
  const TKXDataPtr axis = LinearBase(0, 1);
  w->SetMode(rmLinearBase);
  w->SetLinearBase(axis);
  const TKXDataPtr out = w->Process(in);
  EXPECT_EQ(out->GetBase(), axis);
  EXPECT_EQ(out->GetArray(), in->GetArray());
}

// Whichever quantity the mode prescribes, the others follow from the input's step. A step of 1e-3
// means 1000 samples per second: ratio 2 gives 2000, a wanted 500 gives ratio 0.5, and a wanted
// step of 0.25e-3 gives ratio 4, so 10 samples become 40.
TEST(ResamplingMethod, ModesSettleRatioAndOutputSampleFrequency) {
  const TKXDataPtr in = Uniform(RampInt16(10), 0, LinearBase(0, 1e-3));
  const auto byRatio = Hold(2);
  const TKXDataPtr doubled = byRatio->Process(in);
  EXPECT_DOUBLE_EQ(byRatio->GetOutputSampleFrequency(), 2000);
  EXPECT_EQ(doubled->GetArray()->GetLength(), 20);
  EXPECT_DOUBLE_EQ(QueryAs<IKXDataLinear>(GetLinearBase(doubled))->GetDelta(), 0.5e-3);

  const auto byFrequency = NewData<TWorkerResamplingMethodConstant>();
  byFrequency->SetMode(rmSampleFrequency);
  byFrequency->SetOutputSampleFrequency(500);
  byFrequency->Process(in);
  EXPECT_DOUBLE_EQ(byFrequency->GetRatio(), 0.5);

  const auto byBase = NewData<TWorkerResamplingMethodConstant>();
  byBase->SetMode(rmLinearBase);
  byBase->SetLinearBase(LinearBase(0, 0.25e-3));
  EXPECT_EQ(byBase->Process(in)->GetArray()->GetLength(), 40);
  EXPECT_DOUBLE_EQ(byBase->GetRatio(), 4);

  // The ratio of 2 set above has to survive all three calls. NaN belongs here as well, since it
  // does not compare as above 0.
  byRatio->SetRatio(0);
  byRatio->SetRatio(-1);
  byRatio->SetOutputSampleFrequency(std::nan(""));
  EXPECT_EQ(byRatio->GetRatio(), 2) << "values not above 0 are ignored";
}

// Output j shows input floor(j / ratio), both counted as absolute indexes. At ratio 1.5, outputs 0
// to 5 fall on 0, 0.67, 1.33, 2, 2.67 and 3.33, which gives 1, 1, 2, 3, 3, 4. The low bound scales
// too: an input from 10 at ratio 0.5 starts at output 5.
TEST(ConstantResampling, HoldsAndPicksEquallySpacedSamples) {
  struct Case {
    std::vector<int16_t> in;
    int64_t low;
    double ratio;
    int64_t outLow;
    TValues out;
  } const cases[] = {
      {{1, 2, 3}, 0, 2, 0, {1, 1, 2, 2, 3, 3}},
      {{1, 2, 3}, 0, 0.5, 0, {1, 3}},
      {{1, 2, 3}, 1, 3, 3, {1, 1, 1, 2, 2, 2, 3, 3, 3}},
      {{1, 2, 3, 4}, 0, 1.5, 0, {1, 1, 2, 3, 3, 4}},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, 0.5, 5, {0, 2, 4, 6, 8}},
      // Outputs beyond 2^31 and across 2^32.
      {{1, 2, 3}, 2000000000, 2, 4000000000, {1, 1, 2, 2, 3, 3}},
      {{1, 2, 3, 4}, 2863311530, 1.5, 4294967295, {1, 1, 2, 3, 3, 4}},
  };
  for (const Case& c : cases) {
    const TKXDataPtr out = Hold(c.ratio)->Process(Uniform(c.in, c.low));
    EXPECT_EQ(Low(out), c.outLow) << c.ratio;
    EXPECT_EQ(Values(out), c.out) << c.ratio;
    EXPECT_EQ(out->GetArray()->GetElementType(), vtInt16);
  }
}

// Rounded products named samples outside the input: 100 x 0.07 gives 8 outputs whose last asked
// for sample 100, and 25 x 0.52 gave a first output that asked for sample 24 of an input from 25.
TEST(ConstantResampling, ReadsNoSampleOutsideTheInput) {
  // In double arithmetic 100 x 0.07 comes out slightly above 7, so rounding up gives 8 outputs.
  // The last one must settle for sample 99, the end of the ramp.
  const TKXDataPtr out = Hold(0.07)->Process(Uniform(RampInt16(100)));
  ASSERT_EQ(out->GetArray()->GetLength(), 8);
  EXPECT_EQ(Values(out).back(), 99);

  std::vector<int16_t> from25(20, 0);
  // The value 1000 marks the sample at index 25, so reading one sample too early or too late shows
  // at once.
  for (int i = 0; i < 20; ++i) from25[size_t(i)] = int16_t(1000 + i);
  const TKXDataPtr shifted = Hold(0.52)->Process(Uniform(from25, 25));
  // Stops the test on an empty output, because front() below needs at least one value.
  ASSERT_GT(shifted->GetArray()->GetLength(), 0);
  EXPECT_EQ(Low(shifted), 13);
  EXPECT_EQ(Values(shifted).front(), 1000) << "the first output takes the first sample";

  // The positioned walk stops at the last position however the product rounds.
  std::vector<int32_t> positions;
  // Positions equal the sample values here. Output 7 falls on 7 / 0.07 = 100, which is the last
  // position.
  for (int i = 0; i <= 100; ++i) positions.push_back(i);
  const TKXDataPtr walked = Hold(0.07)->Process(Positioned(RampInt16(101), positions));
  EXPECT_EQ(Values(walked).back(), 100);
}

// Sample 1 covers positions 0 to 3, sample 2 covers 4 and 5, and the last sample gets its own
// position alone, as nothing tells how long it lasts. At ratio 0.5 the outputs look at positions
// 0, 2, 4 and 6.
TEST(ConstantResampling, PositionedSamplesHoldUntilTheNextPosition) {
  const TKXDataPtr out = Hold(1)->Process(Positioned({1, 2, 3}, {0, 4, 6}));
  EXPECT_EQ(Values(out), (TValues{1, 1, 1, 1, 2, 2, 3}));
  EXPECT_EQ(Low(out), 0);

  const TKXDataPtr slow = Hold(0.5)->Process(Positioned({1, 2, 3}, {0, 4, 6}));
  EXPECT_EQ(Values(slow), (TValues{1, 1, 2, 3}));

  // Here the positions lie on a range of 0 to 9, which does tell how long the last sample lasts: 6
  // fills outputs 4 to 9.
  const TKXDataPtr inRange = Hold(1)->Process(NumericOf(
      vtInt16, std::vector<int16_t>{5, 6}, 0, IndexData({0, 4}, CreateSectionData(0, 9, LinearBase(), 0, 0, 0))));
  EXPECT_EQ(Values(inRange), (TValues{5, 5, 5, 5, 6, 6, 6, 6, 6, 6})) << "the last sample holds to the range's end";
}

// The first part ends at its last position, 2. The second output therefore starts at 3 and fills 3
// and 4 with the held value 2, before sample 3 takes over at position 5.
TEST(ConstantResampling, AStreamHoldsTheLastSampleAcrossTheGap) {
  const auto w = Hold(1);
  const TKXDataPtr axis = LinearBase();
  const TKXDataPtr first = w->Process(Positioned({1, 2}, {0, 2}, 0, axis));
  EXPECT_EQ(Values(first), (TValues{1, 1, 2}));
  const TKXDataPtr second = w->Process(Positioned({3, 4}, {5, 7}, kDataContinuation | kDataFinal, axis));
  EXPECT_EQ(Low(second), 3);
  EXPECT_EQ(Values(second), (TValues{2, 2, 3, 3, 4}));
  EXPECT_TRUE(second->GetFlags() & kDataContinuation);
}

// The first and last positions, 0 and 5, span six places, while 9 in between points past them. The
// output may not grow beyond that span: at most 2, 6 and 15 samples for the three ratios. Which
// values it holds is left open.
TEST(ConstantResampling, PositionsThatDoNotAscendWriteNothingOutside) {
  for (double ratio : {0.3, 1.0, 2.5}) {
    const TKXDataPtr out = Hold(ratio)->Process(Positioned({1, 2, 3, 4}, {0, 9, 3, 5}));
    ASSERT_TRUE(out);
    EXPECT_LE(out->GetArray()->GetLength(), int64_t(std::ceil(6 * ratio))) << ratio;
  }
}

// The raw integers 1 and 2 are resampled and the scaling is wrapped around the result, so the
// values read 2 x 1 + 1 = 3 and 2 x 2 + 1 = 5, and the element type does not widen to floating
// point.
TEST(ConstantResampling, ScaledInputKeepsItsScaling) {
  const TKXDataPtr in = ScaleData(Uniform({1, 2}), 2, 1, "V");
  const TKXDataPtr out = Hold(2)->Process(in);
  ComPtr<IKXDataScaled> scaled;
  double gain = 0, offset = 0;
  QString unit;
  const TKXDataPtr plain = GetPlainDataScaling(out, scaled, gain, offset, unit);
  EXPECT_EQ(plain->GetArray()->GetElementType(), vtInt16) << "raw values kept";
  EXPECT_EQ(gain, 2);
  EXPECT_EQ(offset, 1);
  EXPECT_EQ(unit, "V");
  EXPECT_EQ(Values(out), (TValues{3, 3, 5, 5}));
}

// Floating-point samples at their own positions are copied as they are: their scaling must stay
// with them, in one part and held across the next.
template <class T>
void ExpectScaledFloatsAtPositionsKeepTheirScaling(TKXVarType type) {
  const auto w = Hold(1);
  const TKXDataPtr axis = LinearBase();
  // All parts share the one axis and differ in positions, flags and scaling. The sample values are
  // exact in binary, so float and double can be compared for equality.
  const auto part = [&](const std::vector<T>& values, const std::vector<int32_t>& positions, uint32_t flags,
                        double gain = 2, double offset = 1) {
    return ScaleData(NumericOf(type, values, 0, IndexData(positions, axis, flags), flags), gain, offset, "V");
  };
  // Scaled, 1.5 and 2.5 become 4 and 6. The next part first repeats the held 6 at position 3, then
  // gives 2 x 3.5 + 1 = 8 at position 4.
  EXPECT_EQ(Values(w->Process(part({1.5, 2.5}, {0, 2}, 0))), (TValues{4, 4, 6}));
  EXPECT_EQ(Values(w->Process(part({3.5}, {4}, kDataContinuation))), (TValues{6, 8}));
  // A part of another scaling: the held sample keeps its value.
  EXPECT_EQ(Values(w->Process(part({0.5}, {6}, kDataContinuation | kDataFinal, 4, 0))), (TValues{8, 2}));
}

TEST(ConstantResampling, ScaledFloatsAtPositionsKeepTheirScaling) {
  ExpectScaledFloatsAtPositionsKeepTheirScaling<float>(vtFloat32);
  ExpectScaledFloatsAtPositionsKeepTheirScaling<double>(vtFloat64);
}

// The static form makes one pass without a worker in the caller's hands. Input without an axis
// gives a null result here, where Process throws for the same kind of input.
TEST(ConstantResampling, PerformRunsOnceAndSwallowsFailures) {
  const TKXDataPtr in = Uniform(RampInt16(100), 0, LinearBase(0, 1e-3));
  EXPECT_EQ(TWorkerResamplingMethodConstant::Perform(in, 1), in);
  const TKXDataPtr out = TWorkerResamplingMethodConstant::Perform(in, 2);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->GetArray()->GetLength(), 200);
  EXPECT_DOUBLE_EQ(QueryAs<IKXDataLinear>(GetLinearBase(out))->GetDelta(), 0.5e-3);
  EXPECT_FALSE(TWorkerResamplingMethodConstant::Perform(NumericOf(vtInt16, RampInt16(3)), 2)) << "no axis";
}

// Process throws when it cannot put the output on an axis: no base set in the mode that needs one,
// a step of 0, or no axis on the input at all.
TEST(ResamplingMethod, RefusesInputItCannotPlace) {
  const TKXDataPtr in = Uniform({1, 2, 3});
  const auto noBase = NewData<TWorkerResamplingMethodConstant>();
  noBase->SetMode(rmLinearBase);
  EXPECT_THROW(noBase->Process(in), EKXDUnsupportedInputData);
  EXPECT_THROW(Hold(2)->Process(Uniform({1, 2}, 0, NewData<TKXDataLinear>(true))), EKXDUnsupportedInputData)
      << "an axis with step 0";
  // A low bound of 2^62 times 4 is 2^64, more than a signed 64-bit index can hold.
  EXPECT_THROW(Hold(4)->Process(Uniform({1, 2}, int64_t(1) << 62)), EKXDUnsupportedInputData)
      << "beyond 64-bit indexes";
  EXPECT_THROW(Hold(2)->Process(NumericOf(vtInt16, RampInt16(3))), EKXDUnsupportedInputData);
}

// A stream cut anywhere gives the whole's samples, in outputs that touch and share one axis.
TEST(ConstantResampling, SplitStreamsTouchAndShareOneAxis) {
  const std::vector<int16_t> samples = RampInt16(300);
  // The fixed seed makes the cuts repeatable. The generator runs on from ratio to ratio, so the
  // ratios are tried with different cuts.
  std::mt19937 random(11);
  for (double ratio : {2.0, 0.5, 1.5, 0.07, 3.0}) {
    const TKXDataPtr axis = LinearBase(0, 1e-3);
    const TValues whole = Values(Hold(ratio)->Process(Uniform(samples, 0, axis)));
    const auto w = Hold(ratio);
    TValues joined;
    TKXDataPtr sharedBase;
    int64_t next = 0;
    size_t at = 0;
    while (at < samples.size()) {
      // Parts have 1 to 40 samples, cut short at the end of the record. At ratio 0.07 outputs lie
      // about 14 samples apart, so a short part may yield none; it must still return a data set
      // whose low bound is the next free index.
      const size_t n = std::min<size_t>(samples.size() - at, 1 + random() % 40);
      const uint32_t flags = (at ? kDataContinuation : 0) | (at + n == samples.size() ? kDataFinal : 0);
      const TKXDataPtr out =
          w->Process(Uniform({samples.begin() + at, samples.begin() + at + n}, int64_t(at), axis, flags));
      ASSERT_TRUE(out);
      EXPECT_EQ(Low(out), next) << ratio;
      // The first output's axis object is the reference; later parts must carry that same object,
      // not an equal copy.
      if (!sharedBase) sharedBase = out->GetBase();
      EXPECT_EQ(out->GetBase(), sharedBase) << ratio;
      const TValues part = Values(out);
      joined.insert(joined.end(), part.begin(), part.end());
      next = out->GetArray()->GetHigh() + 1;
      at += n;
    }
    EXPECT_EQ(joined, whole) << ratio;
  }
}

// The second part starts at input 3, so its output starts at 3 x 3 = 9 and not at 6, where the
// outputs of ratio 2 ended. As it does not join on to them, it loses the continuation flag
// although the input has it.
TEST(ConstantResampling, AChangedRatioRestartsTheStream) {
  const auto w = Hold(2);
  const TKXDataPtr axis = LinearBase();
  w->Process(Uniform({1, 2, 3}, 0, axis, 0));
  w->SetRatio(3);
  const TKXDataPtr out = w->Process(Uniform({4, 5}, 3, axis, kDataContinuation));
  EXPECT_EQ(Low(out), 9);
  EXPECT_FALSE(out->GetFlags() & kDataContinuation);
}

// Accepts nested data sets, whose references the held value must keep.
class THoldAnything : public TWorkerResamplingMethodConstant {
 public:
  THoldAnything() {
    FIsAnyDataTypeSupported = true;
    FCanHandleNesting = true;
  }
};

TEST(ConstantResampling, AHeldReferenceStaysCountedUntilItIsReplaced) {
  const TKXDataPtr element = Uniform({7});
  // The count is read from the concrete class behind the interface pointer.
  auto* counted = dynamic_cast<TInterfacedObject*>(element.get());
  ASSERT_TRUE(counted);
  const auto w = NewData<THoldAnything>();
  {
    const TKXDataPtr in = CustomOf(CreateNestedArray({element}, 0), IndexData({0}, LinearBase(), 0), 0);
    // Taken while both the local pointer and the input refer to the element, so one more reference
    // after the output is gone can come from the worker alone.
    const int32_t before = counted->RefCount();
    TKXDataPtr out = w->Process(in);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetArray()->GetLength(), 1);
    EXPECT_EQ(GetNestedElement(out->GetArray().get(), 0), element);
    out = nullptr;
    EXPECT_EQ(counted->RefCount(), before + 1) << "the held value";
  }
  // The next part replaces it.
  const TKXDataPtr next = CustomOf(CreateNestedArray({Uniform({8})}, 0),
                                   IndexData({5}, LinearBase(), kDataContinuation), kDataContinuation);
  EXPECT_TRUE(w->Process(next));
  // The first input went with its scope and the second output with its statement. Once the worker
  // has let go of the old value, the local pointer is the one reference left.
  EXPECT_EQ(counted->RefCount(), 1);
}

}  // namespace
