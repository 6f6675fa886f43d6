/*
 * Runs sampled data through a recursive low pass worker and compares the results with known values
 * or with a second run. Small helpers build the 15 Hz coefficients, the worker and the input
 * blocks, whose spacing of 0.001 makes the sample rate 1 kHz. The flags on each block decide
 * whether the worker treats it as a complete record or as one part of a stream whose history
 * carries over. Element types, very short inputs and rejected settings are covered as well.
 */
#include "analysis/filters/filter_worker.h"

#include "arrays/kx_array.h"
#include "data/data_queries.h"
#include "data/tests/data_test_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ComPtr<IFilterCoefficients> LowPass15(int order = 1) {
  auto fc = ComPtr<TFCLowPassRC>(NewObject<TFCLowPassRC>());
  fc->SetOrder(order);
  fc->SetCutoffFrequency(15);
  return fc;
}

// Wraps raw values as a numeric block. The type argument describes the memory behind values and
// has to match T, since the array is created from a bare pointer. The low argument is the index of
// the first sample, which later parts of a stream need to continue the count.
template <class T>
TKXDataPtr Samples(TKXVarType type, const std::vector<T>& values, int64_t low, uint32_t flags, double delta = 0.001) {
  const auto base = NewData<TKXDataLinear>(true);
  base->SetDelta(delta);
  const auto set = NewData<TKXDataNumeric>();
  set->SetArray(TKXArray::CreateOfRaw(type, values.data(), int32_t(values.size()), low));
  set->SetBase(base);
  set->SetFlags(flags);
  set->SetUnit(QStringLiteral("V"));
  return set;
}

ComPtr<TWorkerFilter> Filter(int order = 1) {
  auto worker = NewData<TWorkerFilter>();
  worker->SetFilterCoefficients(LowPass15(order));
  return worker;
}

TEST(WorkerFilter, StepResponseRisesFromTheFirstCoefficient) {
  const auto worker = Filter();
  const auto out = worker->Process(Samples<double>(vtFloat64, std::vector<double>(1000, 1.0), 0, kDataFinal));
  const std::vector<double> y = Values(out);
  ASSERT_EQ(y.size(), 1000u);
  // With k = tan(pi * 15 / 1000), about 0.04716, the first output for a unit step is k / (1 + k),
  // about 0.045035.
  EXPECT_NEAR(y[0], 0.045035005911131264, 1e-15);
  // Growth is strict only at the start. Close to 1 the increments shrink below what a double can
  // resolve, so neighbouring samples may become equal and the second loop allows that.
  for (size_t i = 1; i < 100; ++i) EXPECT_GT(y[i], y[i - 1]) << i;
  for (size_t i = 100; i < y.size(); ++i) EXPECT_GE(y[i], y[i - 1]) << i;
  EXPECT_NEAR(y.back(), 1.0, 1e-12);
  EXPECT_EQ(out->GetArray()->GetElementType(), vtFloat64);
  // A whole record keeps no history: the same input gives the same output.
  EXPECT_EQ(Values(worker->Process(Samples<double>(vtFloat64, std::vector<double>(1000, 1.0), 0, kDataFinal))), y);
}

TEST(WorkerFilter, StreamPartsEqualTheJoinedRecord) {
  std::vector<double> all(300);
  for (size_t i = 0; i < all.size(); ++i) all[i] = std::sin(double(i) * 0.1) + 0.3;
  // The reference comes from its own worker, so no history is shared with the one that gets the
  // parts.
  const auto whole = Values(Filter(2)->Process(Samples<double>(vtFloat64, all, 0, kDataFinal)));
  const auto worker = Filter(2);
  std::vector<double> parts;
  // The middle part is shorter than the filter's history.
  const std::pair<int, int> cuts[] = {{0, 150}, {150, 151}, {151, 300}};
  for (const auto& [from, to] : cuts) {
    // The three parts get continuous alone, then continuous with continuation, then both plus
    // final. A part without the continuation flag would start with a fresh history and break the
    // match with the joined record.
    const uint32_t flags = kDataContinuous | (from > 0 ? kDataContinuation : 0) | (to == 300 ? kDataFinal : 0);
    const std::vector<double> part(all.begin() + from, all.begin() + to);
    const auto y = Values(worker->Process(Samples<double>(vtFloat64, part, from, flags)));
    parts.insert(parts.end(), y.begin(), y.end());
  }
  ASSERT_EQ(parts.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_NEAR(parts[i], whole[i], 1e-12) << i;
}

TEST(WorkerFilter, ScaledIntegersAreFilteredAsPhysicalValuesIntoFloat32) {
  const std::vector<int16_t> raw{1000, 2000, -500, 0, 300};
  const auto input = ScaleData(Samples<int16_t>(vtInt16, raw, 0, kDataFinal), 0.001, 0.5, QStringLiteral("V"));
  std::vector<double> physical;
  // These are the values the filter has to see: raw 1000 becomes 1.5 and raw -500 becomes 0.
  // Filtering the raw integers would give a different result.
  for (int16_t r : raw) physical.push_back(r * 0.001 + 0.5);
  const auto out = Filter()->Process(input);
  EXPECT_EQ(out->GetArray()->GetElementType(), vtFloat32);
  const auto expected = Values(Filter()->Process(Samples<double>(vtFloat64, physical, 0, kDataFinal)));
  const auto got = Values(out);
  // The tolerance is wider than elsewhere because the output is stored as Float32.
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-6);
}

TEST(WorkerFilter, EdgeInputs) {
  const auto worker = Filter(2);
  EXPECT_EQ(Values(worker->Process(Samples<double>(vtFloat64, {1.0}, 0, kDataFinal))).size(), 1u);
  // An empty input yields an empty block, not a null pointer.
  const auto empty = worker->Process(Samples<double>(vtFloat64, {}, 0, kDataFinal));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GetArray()->GetLength(), 0);
  // Written as try and catch because the message is checked too. An exception of another type is
  // not caught here and fails the test.
  try {
    worker->Process(Samples<uint64_t>(vtUInt64, {1, 2}, 0, kDataFinal));
    FAIL();
  } catch (const EKXDUnsupportedInputDataType& e) {
    EXPECT_TRUE(e.Message().startsWith(u"Unsupported input data type"));
  }
  auto invalid = ComPtr<TFCLowPassRC>(NewObject<TFCLowPassRC>());
  invalid->SetCutoffFrequency(900);  // above half of 1 kHz
  // Setting the coefficients must not throw; the error is expected from Process, where the sample
  // rate of the data is at hand.
  worker->SetFilterCoefficients(invalid);
  EXPECT_THROW(worker->Process(Samples<double>(vtFloat64, {1.0}, 0, kDataFinal)), EKXDInvalidFilterCoefficients);
}

}  // namespace
