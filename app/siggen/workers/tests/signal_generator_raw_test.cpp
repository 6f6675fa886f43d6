// SPDX-License-Identifier: GPL-3.0-or-later
// The raw waveform generator worker: blocks over a time base, continuation of a block sequence,
// frequency modulation and sweeps aligned with the block, ranges, and its errors.
#include "siggen/workers/signal_generator_raw.h"

#include "data/tests/data_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A linear time axis without base (the block's own time base when given as input).
TKXDataPtr TimeBase(double delta, int64_t timeStamp = 0, uint32_t flags = 0) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(delta);
  factory->SetTimeStamp(timeStamp);
  factory->SetFlags(flags);
  return factory->Build();
}

// Linear data over a time base: a frequency start + i x delta at absolute index i.
TKXDataPtr SweepOver(const TKXDataPtr& base, double start, double delta, uint32_t flags = 0) {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetStart(start);
  factory->SetDelta(delta);
  factory->SetBase(base);
  factory->SetFlags(flags);
  return factory->Build();
}

ComPtr<TWorkerSignalGeneratorRaw> Generator(TKXVarType type, TSoftGeneratorSignalType signal, int32_t length) {
  const auto worker = NewData<TWorkerSignalGeneratorRaw>();
  worker->SetDataType(type);
  worker->SetSignalType(signal);
  worker->SetDataLength(length);
  worker->SetAmplitude(100);
  return worker;
}

int64_t Low(const TKXDataPtr& data) { return data->GetArray()->GetLow(); }

TEST(SignalGeneratorRaw, StartsWithItsDocumentedSettings) {
  const auto worker = NewData<TWorkerSignalGeneratorRaw>();
  EXPECT_EQ(worker->Symmetry(), 0.5);
  EXPECT_EQ(worker->DataType(), vtUndefined);
  EXPECT_EQ(worker->SignalType(), sgstSine);
  EXPECT_EQ(worker->InputMode(), gimNoModulation);
}

TEST(SignalGeneratorRaw, BlocksOverATimeBaseContinueOneAnother) {
  const TKXDataPtr base = TimeBase(0.001, 5000);
  for (TKXVarType type : {vtInt16, vtFloat64}) {
    for (TSoftGeneratorSignalType signal : {sgstSine, sgstTriangle, sgstSquare}) {
      SCOPED_TRACE(testing::Message() << int(type) << " signal " << int(signal));
      const auto whole = Generator(type, signal, 10);
      whole->SetFrequency(70);  // 0.07 cycles per sample
      whole->SetPhase(0.1);
      const std::vector<double> reference = Values(whole->Process(base));

      const auto blocks = Generator(type, signal, 5);
      blocks->SetFrequency(70);
      blocks->SetPhase(0.1);
      blocks->SetAutoIncrementLow(true);
      const TKXDataPtr first = blocks->Process(base);
      const TKXDataPtr second = blocks->Process(base);
      EXPECT_EQ(blocks->LowIndex(), 10);
      EXPECT_EQ(Low(first), 0);
      EXPECT_EQ(Low(second), 5);
      EXPECT_EQ(first->GetFlags(), kDataContinuous);
      EXPECT_EQ(second->GetFlags(), kDataContinuous | kDataContinuation);
      EXPECT_EQ(first->GetTimeStamp(), 5000);
      EXPECT_EQ(second->GetTimeStamp(), 5000 + 5000000);  // five samples of 1 ms
      EXPECT_TRUE(SameDataObject(first->GetBase().get(), base.get()));
      EXPECT_EQ(first->GetArray()->GetElementType(), type);
      EXPECT_EQ(QueryAs<IKXDataRanged>(first), nullptr) << "no range set";
      std::vector<double> joined = Values(first);
      for (double v : Values(second)) joined.push_back(v);
      for (size_t i = 0; i < 10; ++i) EXPECT_NEAR(joined[i], reference[i], 1e-9) << i;
    }
  }
}

TEST(SignalGeneratorRaw, TheFirstBlockOfATimeBaseIsNoContinuation) {
  const auto worker = Generator(vtInt16, sgstSquare, 3);
  worker->SetLowIndex(1);
  worker->SetAutoIncrementLow(true);
  const TKXDataPtr base = TimeBase(1);
  EXPECT_EQ(worker->Process(base)->GetFlags() & kDataContinuation, 0u) << "after construction, even at index 1";
  EXPECT_NE(worker->Process(base)->GetFlags() & kDataContinuation, 0u);
  EXPECT_EQ(worker->Process(TimeBase(1))->GetFlags() & kDataContinuation, 0u) << "another time base";
  worker->SetDataFlagsExtra(0x100);
  EXPECT_EQ(worker->Process(TimeBase(1))->GetFlags(), 0x100u | kDataContinuous);
}

TEST(SignalGeneratorRaw, StreamBlocksCarryThePhaseUnreduced) {
  // Inputs marked as continuations: the phase comes from the previous block, not from LowIndex.
  const TKXDataPtr base = TimeBase(1, 0, kDataContinuation);
  const auto worker = Generator(vtFloat64, sgstSine, 4);
  worker->SetFrequency(0.25);
  worker->SetLowIndex(0);
  for (int block = 0; block < 3; ++block) {
    const std::vector<double> values = Values(worker->Process(base));
    EXPECT_NEAR(values[1], 100, 1e-9) << block;  // the same block again: four samples per cycle
  }
  // Three cycles of 2 pi, kept in radians and never folded back.
  worker->SetFrequency(0);
  worker->SetSignalType(sgstSquare);
  EXPECT_EQ(Values(worker->Process(base))[0], -100) << "the carried 6 pi, read as cycles, lies at 0.85 of a cycle";
}

TEST(SignalGeneratorRaw, ModulationValuesPairWithTheBlocksIndices) {
  // Frequencies for indices 10..15 over 1 ms samples: 250 Hz is a quarter cycle per sample.
  const TKXDataPtr base = TimeBase(0.001);
  const TKXDataPtr input = NumericOf<double>(vtFloat64, {250, 250, 0, 500, 0, 0}, 10, base, kDataContinuation);
  const auto worker = Generator(vtInt8, sgstSquare, 4);
  worker->SetInputMode(gimFrequencyModulation);
  worker->SetLowIndex(12);
  worker->SetFrequency(1e6);  // not used: the input carries the frequency
  const TKXDataPtr block = worker->Process(input);
  EXPECT_EQ(Low(block), 12);
  // Index 12 holds the phase (0 Hz), 13 moves half a cycle before its sample, 14 and 15 hold it.
  EXPECT_EQ(Values(block), (std::vector<double>{100, -100, -100, -100}));
  EXPECT_EQ(block->GetFlags(), kDataContinuous | kDataContinuation) << "the flags follow the modulation data";

  // A scaled input: frequency = offset + gain x raw value.
  const TKXDataPtr scaled =
      ScaleData(NumericOf<int16_t>(vtInt16, {1, 1, 1, 1}, 0, base), 125, 125, QStringLiteral("Hz"));
  worker->SetLowIndex(0);
  EXPECT_EQ(Values(worker->Process(scaled)), (std::vector<double>{100, -100, -100, 100}));
}

TEST(SignalGeneratorRaw, SweepBlocksContinueTheSweepWhateverTheirLow) {
  const TKXDataPtr base = TimeBase(0.001);
  for (uint32_t flags : {0u, uint32_t(kDataContinuation)}) {
    SCOPED_TRACE(flags);
    const TKXDataPtr sweep = SweepOver(base, 20, 15, flags);  // 20 Hz, rising 15 Hz per sample
    const auto whole = Generator(vtFloat64, sgstTriangle, 9);
    whole->SetInputMode(gimFrequencyModulation);
    whole->SetPhase(0.3);
    const std::vector<double> reference = Values(whole->Process(sweep));
    const auto blocks = Generator(vtFloat64, sgstTriangle, 3);
    blocks->SetInputMode(gimFrequencyModulation);
    blocks->SetPhase(0.3);
    blocks->SetAutoIncrementLow(true);
    for (int64_t low : {0, 3, 6}) {
      const std::vector<double> part = Values(blocks->Process(sweep));
      for (int64_t i = 0; i < 3; ++i) EXPECT_NEAR(part[size_t(i)], reference[size_t(low + i)], 1e-9) << low + i;
    }
  }
}

TEST(SignalGeneratorRaw, BlockRangesFollowTheInput) {
  // Five values at 100..104 over a time base cut to the same indices.
  const TKXDataPtr unbounded = NumericOf<double>(vtFloat64, {1, 2, 3, 4, 5}, 100, TimeBase(1));
  const TKXDataPtr input = CropDataFromTo(unbounded, 100, 104, 1, 0, 0);
  struct Case {
    int64_t lowIndex;
    int32_t length;
    bool inputLow, inputLength;
    int64_t wantLow;
    int32_t wantCount;
  };
  const Case cases[] = {
      {0, 3, false, false, 100, 3},
      {102, 10, false, false, 102, 3},
      {500, 3, false, false, 500, 0},
      {0, 0, true, true, 100, 5},
  };
  for (const Case& c : cases) {
    const auto worker = Generator(vtInt32, sgstSquare, c.length);
    worker->SetLowIndex(c.lowIndex);
    worker->SetUseInputBaseLow(c.inputLow);
    worker->SetUseInputBaseLength(c.inputLength);
    worker->SetAutoIncrementLow(true);
    const ComPtr<IArrayNew> array = worker->Process(input)->GetArray();
    EXPECT_EQ(array->GetLow(), c.wantLow) << c.lowIndex;
    EXPECT_EQ(array->GetHigh() - array->GetLow() + 1, c.wantCount) << c.lowIndex;
    EXPECT_EQ(worker->LowIndex(), c.wantLow + c.wantCount) << "an empty block leaves LowIndex at its Low";
  }

  // Over an unbounded linear base the input's length is the base's: more than a block can hold.
  const auto worker = Generator(vtInt32, sgstSquare, 0);
  worker->SetUseInputBaseLength(true);
  EXPECT_THROW(worker->Process(unbounded), EKXDUnsupportedInputCount);
  // A block whose end, or the index after it, lies beyond the 64-bit indices.
  const auto last = Generator(vtInt32, sgstSquare, 10);
  last->SetLowIndex(INT64_MAX - 9);
  EXPECT_THROW(last->Process(TimeBase(1)), EKXDIndexOutOfBounds);
  EXPECT_EQ(last->LowIndex(), INT64_MAX - 9);
}

TEST(SignalGeneratorRaw, RangedBlocksTakeTheKernelsLimits) {
  struct Case {
    TKXVarType type;
    double rangeMin, rangeMax, wantMin, wantMax;
  };
  const Case cases[] = {
      {vtUInt8, -0.5, 300.7, 0, 255}, {vtInt16, -2.5, 2.5, -2, 2}, {vtFloat32, -0.5, 300.7, -0.5, 300.7}};
  for (const Case& c : cases) {
    const auto worker = Generator(c.type, sgstSquare, 4);
    worker->SetRangeMin(c.rangeMin);
    worker->SetRangeMax(c.rangeMax);
    worker->SetUnit_("V");
    const auto ranged = QueryAs<IKXDataRanged>(worker->Process(TimeBase(1)));
    ASSERT_TRUE(ranged) << int(c.type);
    EXPECT_EQ(ranged->GetMin(), c.wantMin);
    EXPECT_EQ(ranged->GetMax(), c.wantMax);
    EXPECT_EQ(ranged->GetUnit(), "V");
    EXPECT_EQ(Values(ranged)[0], std::min(100.0, c.wantMax)) << "the square's high level, held at the range";
    // The empty result keeps the range as set, over the shared default base.
    const auto empty = QueryAs<IKXDataRanged>(worker->GetEmptyResult());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetMin(), c.rangeMin);
    EXPECT_EQ(empty->GetMax(), c.rangeMax);
    EXPECT_EQ(empty->GetArray()->GetElementType(), c.type);
    EXPECT_TRUE(IsDefaultLinearBase(empty->GetBase()));
  }
  const auto plain = Generator(vtInt16, sgstSine, 1);
  EXPECT_EQ(QueryAs<IKXDataRanged>(plain->GetEmptyResult()), nullptr);
}

TEST(SignalGeneratorRaw, ErrorsLeaveTheBlockSequenceAsItWas) {
  const TKXDataPtr base = TimeBase(1, 0, kDataContinuation);
  const auto worker = Generator(vtInt16, sgstSquare, 3);
  worker->SetAutoIncrementLow(true);
  worker->SetFrequency(0.1);
  worker->Process(base);
  ASSERT_EQ(worker->LowIndex(), 3);

  worker->SetDataType(vtUInt64);
  EXPECT_THROW(worker->Process(base), EKXDUnsupportedOutputDataType);
  worker->SetDataType(vtUndefined);
  EXPECT_THROW(worker->Process(base), EKXAUnsupportedData);
  worker->SetDataType(vtInt16);
  worker->SetSignalType(TSoftGeneratorSignalType(7));
  EXPECT_THROW(worker->Process(base), Exception);
  worker->SetSignalType(sgstSquare);
  // A time base that is not linear, and modulation values of a type without kernels.
  EXPECT_THROW(worker->Process(NumericOf<double>(vtFloat64, {1, 2}, 0, NumericOf<double>(vtFloat64, {0, 1}))),
               EKXDUnsupportedInputBase);
  worker->SetInputMode(gimFrequencyModulation);
  EXPECT_THROW(worker->Process(NumericOf<uint8_t>(vtBool8, {1, 0, 1}, 3, base)), EKXDUnsupportedInputDataType);
  worker->SetInputMode(gimNoModulation);
  EXPECT_EQ(worker->LowIndex(), 3);

  // The next good block continues from where the last good one ended.
  const auto reference = Generator(vtInt16, sgstSquare, 6);
  reference->SetFrequency(0.1);
  const std::vector<double> whole = Values(reference->Process(base));
  const std::vector<double> next = Values(worker->Process(base));
  EXPECT_EQ(next, std::vector<double>(whole.begin() + 3, whole.end()));
}

}  // namespace
