/*
 * Tests TWorkerDifferentiate, which turns a record into the differences of neighbouring samples
 * over their distance, and the block that shows its result. TimeSamples builds the input with an
 * element type, a sample distance, flags and a first index; RawValues reads the result without its
 * scaling. The worker remembers the last sample between calls to Process, so a test that feeds
 * parts keeps one worker and sends them in order, with kDataContinuation on the later ones. Other
 * tests take a fresh worker for each record.
 */
#include "analysis/arithmetic/differentiate_block.h"

#include "analysis/tests/unit_texts_for_tests.h"
#include "arrays/kx_array.h"
#include "data/data_queries.h"
#include "data/kx_data.h"
#include "signals/tests/hide_at_end.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Samples of the element type over a linear time base.
template <class T>
TKXDataPtr TimeSamples(TKXVarType type, const std::vector<T>& values, double delta, uint32_t flags = kDataFinal,
                       int64_t low = 0) {
  // low is the index of the first sample within the whole record, so a later part passes the
  // number of samples before it. The flags decide whether the worker joins the part to the one
  // before.
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(type, values.data(), int32_t(values.size()), low));
  data->SetBase(LinearAxis(0, delta));
  data->SetUnit(QStringLiteral("V"));
  data->SetFlags(flags);
  return data;
}

// Gives a new worker with no sample remembered. Parts of one record must share a single worker, or
// the difference across the seam is lost.
ComPtr<TWorkerDifferentiate> Differentiator() { return ComPtr<TWorkerDifferentiate>(NewData<TWorkerDifferentiate>()); }

// Returns stored values, before any gain, so that tests can check counts and gain apart. A result
// without samples gives an empty vector.
std::vector<double> RawValues(const TKXDataPtr& data) {
  ComPtr<IKXDataScaled> scaling;
  const TKXDataPtr plain = GetPlainData(data, scaling);
  const auto numeric = QueryAs<IKXDataNumeric>(plain);
  const ComPtr<IArrayNew> array = plain->GetArray();
  std::vector<double> values;
  for (int64_t i = array->GetLow(); i < array->GetLow() + array->GetLength(); ++i)
    values.push_back(numeric->GetValue(i));
  return values;
}

TEST(DifferentiateWorker, KernelsByElementType) {
  struct Case {
    const char* what;
    TKXDataPtr input;
    TKXVarType outType;
    std::vector<double> raw;
    double gain;
  };
  // Integers are subtracted as counts in a wider type, because the extremes do not fit their own:
  // 127 - (-128) = 255 needs Int16. The sample distance then goes into the gain: 65535 counts at a
  // distance of 0.5 have gain 2. Float types divide at once and keep gain 1, as 1 / 0.001 = 1000
  // shows. Int64 has no wider integer here and gives Float64.
  const Case cases[] = {
      {"Float64", TimeSamples<double>(vtFloat64, {0, 1, 4, 9}, 0.001), vtFloat64, {1000, 3000, 5000}, 1},
      {"Float32", TimeSamples<float>(vtFloat32, {0, 0.5f}, 0.5), vtFloat32, {1}, 1},
      {"Int8", TimeSamples<int8_t>(vtInt8, {-128, 127}, 1), vtInt16, {255}, 1},
      {"Int16", TimeSamples<int16_t>(vtInt16, {-32768, 32767}, 0.5), vtInt32, {65535}, 2},
      {"Int32", TimeSamples<int32_t>(vtInt32, {INT32_MIN, INT32_MAX}, 1), vtInt64, {4294967295.0}, 1},
      {"Int64", TimeSamples<int64_t>(vtInt64, {5, -3}, 1), vtFloat64, {-8}, 1},
      {"UInt8", TimeSamples<uint8_t>(vtUInt8, {200, 10}, 1), vtInt16, {-190}, 1},
      {"UInt16", TimeSamples<uint16_t>(vtUInt16, {0, 65535}, 1), vtInt32, {65535}, 1},
      {"UInt32", TimeSamples<uint32_t>(vtUInt32, {5, 3}, 1), vtInt64, {-2}, 1},
  };
  for (const Case& c : cases) {
    const TKXDataPtr out = Differentiator()->Process(c.input);
    ComPtr<IKXDataScaled> scaling;
    const TKXDataPtr plain = GetPlainData(out, scaling);
    EXPECT_EQ(plain->GetArray()->GetElementType(), c.outType) << c.what;
    // The first sample of a new record has no predecessor, so n samples give n - 1 values,
    // starting one index later.
    EXPECT_EQ(plain->GetArray()->GetLow(), 1) << c.what << ": each value sits at the later sample";
    EXPECT_EQ(RawValues(out), c.raw) << c.what;
    EXPECT_EQ(scaling ? scaling->GetGain() : 1.0, c.gain) << c.what;
  }
}

TEST(DifferentiateWorker, InstrumentCountsAreShownThroughTheGain) {
  // Has to exist before the units are read, as the expected text V/s depends on it.
  const TUnitTextsForTests units;
  const TKXDataPtr counts = TimeSamples<int16_t>(vtInt16, {100, 50}, 1e-3);
  // The offset 0.5 is the same in both samples and cancels in the difference, so the result's
  // offset is 0. The count 50 - 100 = -50 with the gain 0.01 / 0.001 = 10 stands for -500 V/s.
  const TKXDataPtr out = Differentiator()->Process(ScaleData(counts, 0.01, 0.5, QStringLiteral("V")));
  ComPtr<IKXDataScaled> scaling;
  const TKXDataPtr plain = GetPlainData(out, scaling);
  ASSERT_TRUE(scaling);
  EXPECT_EQ(plain->GetArray()->GetElementType(), vtInt32);
  EXPECT_EQ(RawValues(out), std::vector<double>{-50});
  EXPECT_NEAR(scaling->GetGain(), 0.01 / 1e-3, 1e-6) << "the input gain over the sample distance";
  EXPECT_EQ(scaling->GetOffset(), 0);
  EXPECT_EQ(scaling->GetUnit(), "V/s");
}

TEST(DifferentiateWorker, PartsContinueAcrossTheSeam) {
  const auto worker = Differentiator();
  // The flags are 0, so the part is neither a continuation nor the end, and its last sample 3 is
  // kept for the next call.
  EXPECT_EQ(RawValues(worker->Process(TimeSamples<double>(vtFloat64, {1, 2, 3}, 1, 0))), (std::vector<double>{1, 1}));
  const TKXDataPtr second =
      worker->Process(TimeSamples<double>(vtFloat64, {5, 6}, 1, kDataContinuation | kDataFinal, 3));
  // The first value is 5 - 3 = 2, across the seam. Because that sample now has a predecessor, the
  // output starts at the part's own first index 3 and not one later.
  EXPECT_EQ(RawValues(second), (std::vector<double>{2, 1}));
  EXPECT_EQ(second->GetArray()->GetLow(), 3);
  // A new record starts again.
  EXPECT_EQ(RawValues(worker->Process(TimeSamples<double>(vtFloat64, {7, 9}, 1))), std::vector<double>{2});
}

TEST(DifferentiateWorker, ASingleSampleStartsTheNextPart) {
  const auto worker = Differentiator();
  EXPECT_TRUE(RawValues(worker->Process(TimeSamples<double>(vtFloat64, {4}, 1))).empty());
  // Without kDataContinuation the 10 replaces the remembered 4 and gives no difference. The next
  // part then starts with 13 - 10 = 3; a 4 left over would have given 9.
  EXPECT_TRUE(RawValues(worker->Process(TimeSamples<double>(vtFloat64, {10}, 1, 0))).empty());
  EXPECT_EQ(RawValues(worker->Process(TimeSamples<double>(vtFloat64, {13, 14}, 1, kDataContinuation, 1))),
            (std::vector<double>{3, 1}));
}

TEST(DifferentiateWorker, RangedInputGivesAShareOfItsSpan) {
  const auto ranged = RangedOf<double>(vtFloat64, {0, 1, 2}, 0, 10);
  ranged->SetBase(LinearAxis(0, 1e-6));
  const auto out = QueryAs<IKXDataRanged>(Differentiator()->Process(ranged));
  ASSERT_TRUE(out);
  // A jump over the full span of 10 in one step of 1e-6 would be 1e7 per second. The declared
  // range is 2 percent of that, 200000, on both sides of 0 because a slope can fall as well as
  // rise.
  EXPECT_DOUBLE_EQ(out->GetMax(), 200000);
  EXPECT_DOUBLE_EQ(out->GetMin(), -200000);
}

TEST(DifferentiateWorker, PositionsOfAnIndexBaseDivideTheDifferences) {
  const auto positions = NewData<TKXDataNumeric>();
  // The base is itself a data set of positions, each counted in steps of 0.5. The distances 2, 1
  // and 0 differ from pair to pair, so one common gain cannot hold them and Int16 input gives
  // divided Float32 values.
  const std::vector<int32_t> at{0, 2, 3, 3};
  positions->SetArray(TKXArray::CreateOfRaw(vtIndex32, at.data(), int32_t(at.size()), 0));
  positions->SetBase(LinearAxis(0, 0.5));
  const auto data = NewData<TKXDataNumeric>();
  const std::vector<int16_t> x{0, 4, 10, 11};
  data->SetArray(TKXArray::CreateOfRaw(vtInt16, x.data(), int32_t(x.size()), 0));
  data->SetBase(positions);
  data->SetFlags(kDataFinal);
  const TKXDataPtr out = Differentiator()->Process(data);
  EXPECT_EQ(out->GetArray()->GetElementType(), vtFloat32);
  const std::vector<double> values = RawValues(out);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], 4.0);   // 4 / (2 * 0.5)
  EXPECT_EQ(values[1], 12.0);  // 6 / (1 * 0.5)
  // The samples 10 and 11 share a position, so the difference 1 meets a distance of 0. A bare
  // division would give infinity; the result has to be NaN.
  EXPECT_TRUE(std::isnan(values[2])) << "equal positions";
}

TEST(DifferentiateWorker, UnsupportedInputRaises) {
  // Two different exceptions are told apart: an element type the worker does not handle, and below
  // it a data set that has an array but no numeric interface.
  EXPECT_THROW(Differentiator()->Process(TimeSamples<uint64_t>(vtUInt64, {1, 2}, 1)), EKXDUnsupportedInputDataType);
  const auto bare = NewData<TKXCustomData>();
  const std::vector<double> x{1, 2};
  bare->SetArray(TKXArray::CreateOfRaw(vtFloat64, x.data(), 2, 0));
  EXPECT_THROW(Differentiator()->Process(bare), EKXDUnsupportedInputData) << "no numeric data set";
}

TEST(DifferentiateWorker, AnEmptyInputGivesTheEmptyVoltPerSecondResult) {
  const TUnitTextsForTests units;
  // The empty result is available before any input was processed and already has its type and
  // unit. An input with no samples must also give an empty result rather than an error.
  const TKXDataPtr empty = Differentiator()->GetEmptyResult();
  EXPECT_EQ(empty->GetArray()->GetElementType(), vtFloat32);
  EXPECT_EQ(QueryAs<IKXDataNumeric>(empty)->GetUnit(), "V/s");
  EXPECT_TRUE(RawValues(Differentiator()->Process(TimeSamples<double>(vtFloat64, {}, 1))).empty());
}

TEST(DifferentiateWorker, RandomPartsGiveTheWholeRecord) {
  std::mt19937 random(142);
  std::uniform_int_distribution<int> code(-32768, 32767);
  std::vector<int16_t> counts(4000);
  for (int16_t& v : counts) v = int16_t(code(random));
  std::vector<double> floats(counts.begin(), counts.end());
  // Thirds are not exact in binary, so a seam computed in another way than the inside of a part
  // would show in the exact comparison below.
  for (double& v : floats) v *= 1.0 / 3;
  const auto whole = [&](auto input) { return RawValues(Differentiator()->Process(input)); };
  const std::vector<double> wholeInt = whole(TimeSamples<int16_t>(vtInt16, counts, 1e-3));
  const std::vector<double> wholeFloat = whole(TimeSamples<double>(vtFloat64, floats, 1e-3));
  for (int trial = 0; trial < 10; ++trial) {
    std::uniform_int_distribution<size_t> at(1, counts.size() - 1);
    // The cuts may coincide, and sorting puts equal ones side by side, where the loop skips the
    // empty part. The record's length comes last, so the final part always reaches the end.
    std::vector<size_t> cuts{at(random), at(random), at(random)};
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(counts.size());
    const auto worker = Differentiator(), floatWorker = Differentiator();
    std::vector<double> parts, floatParts;
    size_t from = 0;
    for (size_t end : cuts) {
      if (end == from) continue;
      // Cuts of 10, 10, 500 and 4000 give three parts: 0 to 10 with no flag, 10 to 500 as a
      // continuation, and 500 to 4000 as a continuation that is also final.
      const uint32_t flags = (from ? kDataContinuation : 0) | (end == counts.size() ? kDataFinal : 0);
      const std::vector<int16_t> c(counts.begin() + ptrdiff_t(from), counts.begin() + ptrdiff_t(end));
      const std::vector<double> f(floats.begin() + ptrdiff_t(from), floats.begin() + ptrdiff_t(end));
      // The parts have an offset of 0.25 that the whole record lacks. It cancels in every
      // difference, so the raw counts must still be identical.
      const auto scaledPart =
          ScaleData(TimeSamples<int16_t>(vtInt16, c, 1e-3, flags, int64_t(from)), 1, 0.25, QStringLiteral("V"));
      for (double v : RawValues(worker->Process(scaledPart))) parts.push_back(v);
      for (double v : RawValues(floatWorker->Process(TimeSamples<double>(vtFloat64, f, 1e-3, flags, int64_t(from)))))
        floatParts.push_back(v);
      from = end;
    }
    EXPECT_EQ(parts, wholeInt) << "trial " << trial;
    EXPECT_EQ(floatParts, wholeFloat) << "trial " << trial;
  }
}

TEST(DifferentiateBlock, TheOutputShowsVoltPerSecond) {
  const TUnitTextsForTests units;
  const auto block = MakeForThisTest<TIODifferentiate>(nullptr);
  // No source is connected, so the unit has to come from the block's own empty result or defaults.
  EXPECT_EQ(block->GetOutput(0)->GetUnit(), "V/s");
  EXPECT_TRUE(block->GetOutputObj(0)->GetOutputRangeSnapToStd());
  EXPECT_TRUE(block->GetOutputObj(0)->InterfaceItems()->InterfaceItemObjectOf("UnitUI")->GetVisible());
}

}  // namespace
