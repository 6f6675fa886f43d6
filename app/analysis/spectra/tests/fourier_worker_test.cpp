/*
 * Checks the Fourier worker on records whose spectrum is known in closed form: constants, sines on
 * a bin and scaled integers. Further tests cover the transform length with and without the power
 * of two limit, and the records that are refused or come out empty. Both ways of running it are
 * used, a configured worker with Process and the one-call Perform, and one test holds them to
 * identical results.
 */
#include "analysis/spectra/fourier_worker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/spectra/tests/spectra_test_data.h"
#include "data/data_queries.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/fourier/fourier_errors.h"

namespace {

// k whole periods in n samples put all the energy into bin k, with no leakage under a rectangular
// window.
std::vector<double> SineOnBin(int32_t n, int32_t k, double amplitude) {
  std::vector<double> x(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) x[size_t(i)] = amplitude * std::sin(2 * std::numbers::pi * k * i / n);
  return x;
}

TEST(WorkerFourier, LengthsBinsAndAxisFollowTheRecordAndThePowerOfTwoLimit) {
  InitUnitTexts();
  struct Case {
    int32_t length;
    bool limit;
    int32_t transform, bins;
  };
  // The spectrum has half the transform length, rounded down, so the bin at half the sampling rate
  // is left out: 1000 samples give bins 0 to 499, and 1001 also give 500.
  for (const Case c : {Case{1000, true, 512, 256}, Case{1000, false, 1000, 500}, Case{1001, false, 1001, 500}}) {
    const auto worker = NewData<TWorkerFourier>();
    worker->SetLimitTo2Powers(c.limit);
    const auto out = worker->Process(spectra_test::Doubles(std::vector<double>(size_t(c.length), 1.0), 1e-3));
    ASSERT_TRUE(out) << c.length;
    EXPECT_EQ(worker->FFTInputLength(), c.transform) << c.length;
    EXPECT_EQ(out->GetArray()->GetLength(), c.bins) << c.length;
    EXPECT_EQ(out->GetArray()->GetElementType(), vtFloat64);
    const auto axis = QueryAs<IKXDataLinear>(out->GetBase());
    ASSERT_TRUE(axis);
    EXPECT_EQ(axis->GetArray()->GetLength(), c.bins);
    // The bin width comes from the samples transformed, not from the record: 512 of 1000 samples
    // at 1 ms give 1.953 Hz instead of 1 Hz.
    EXPECT_DOUBLE_EQ(axis->GetDelta(), 1.0 / (c.transform * 1e-3)) << c.length;
    EXPECT_EQ(axis->GetStart(), 0);
    EXPECT_EQ(axis->GetUnit(), QStringLiteral("Hz"));
    EXPECT_EQ(out->GetFlags(), kDataContinuous | kDataFinal);
  }
}

TEST(WorkerFourier, ConstantsShowTheirMeanAndSinesTheirAmplitude) {
  const auto constant =
      spectra_test::Values(TWorkerFourier::Perform(spectra_test::Doubles(std::vector<double>(64, 0.75)), wtRectangle));
  // Bin 0 shows the mean itself, while the sine below shows its full amplitude: the two halves of
  // a line are added up, but the mean has just one.
  EXPECT_NEAR(constant[0], 0.75, 1e-15);
  for (size_t i = 1; i < constant.size(); ++i) EXPECT_NEAR(constant[i], 0, 1e-14) << i;
  const auto sine =
      spectra_test::Values(TWorkerFourier::Perform(spectra_test::Doubles(SineOnBin(200, 7, 1.0)), wtRectangle));
  for (size_t i = 0; i < sine.size(); ++i) EXPECT_NEAR(sine[i], i == 7 ? 1.0 : 0.0, 1e-13) << i;
}

TEST(WorkerFourier, PerformEqualsAWorkerWithTheSameWindow) {
  const auto record = spectra_test::Doubles(SineOnBin(300, 11, 2.5));
  const auto worker = NewData<TWorkerFourier>();
  QStringList reports;
  worker->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { reports << name; });
  worker->SetWindowType(wtFlatTop);
  // Setting the same window again must not report a second change.
  worker->SetWindowType(wtFlatTop);
  EXPECT_EQ(reports, QStringList{QStringLiteral("WindowType")});
  // Compared without tolerance, so both paths have to do the same arithmetic.
  EXPECT_EQ(spectra_test::Values(worker->Process(record)),
            spectra_test::Values(TWorkerFourier::Perform(record, wtFlatTop)));
}

TEST(WorkerFourier, ScaledIntegersAreTransformedInValues) {
  const std::vector<int16_t> raw(128, 400);
  const auto scaled = spectra_test::Scaled(spectra_test::Record<int16_t>(vtInt16, raw), 0.005, 1, QStringLiteral("V"));
  // 400 * 0.005 + 1 = 3: gain and offset are both applied before the transform.
  EXPECT_NEAR(spectra_test::Values(TWorkerFourier::Perform(scaled, wtRectangle))[0], 3.0, 1e-14);
}

TEST(WorkerFourier, RecordsWithoutALinearTimeAxisAreRefused) {
  const auto record = NewData<TKXDataNumeric>();
  record->SetArray(TKXArray::Create(vtFloat64, 8, 0));
  // A base of index positions has no constant step, so no sampling rate can be taken from it.
  const auto positions = NewData<TKXCustomData>();
  positions->SetArray(TKXArray::Create(vtIndex32, 8, 0));
  record->SetBase(positions);
  const auto worker = NewData<TWorkerFourier>();
  try {
    worker->Process(record);
    FAIL() << "an index base was transformed";
  } catch (const EKXDUnsupportedInputData& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unsupported input data."));
  }
}

TEST(WorkerFourier, RecordsOfTwoToTheThirtyOneSamplesAreRefused) {
  const auto base = NewData<TKXDataLinear>(true);
  const auto huge = NewData<TKXDataLinear>(true);
  const auto record = NewData<TKXDataNumeric>();
  // 2^31 is one more than the largest int32_t, the type used for transform lengths in these tests.
  record->SetArray(huge->GetArray()->SliceFromTo(0, int64_t(1) << 31));
  record->SetBase(base);
  EXPECT_THROW(NewData<TWorkerFourier>()->Process(record), EFourierSize);
}

TEST(WorkerFourier, AnEmptyRecordGivesAnEmptySpectrumOverAnEmptyAxis) {
  const auto out = TWorkerFourier::Perform(spectra_test::Doubles({}), wtHanning);
  // No samples still gives a result object, with spectrum and axis both of length 0.
  ASSERT_TRUE(out);
  EXPECT_EQ(out->GetArray()->GetLength(), 0);
  EXPECT_EQ(out->GetBase()->GetArray()->GetLength(), 0);
}

// A single-precision logarithm rounds 2^k - 1 up to k from 2^21 on, which would transform more
// samples than the record holds.
TEST(WorkerFourier, ThePowerOfTwoLimitNeverExceedsTheRecord) {
  // The expected value uses the position of the highest set bit, which involves no rounding:
  // 2097151 = 2^21 - 1 gives 2^20 = 1048576.
  for (const int64_t length : {int64_t(2097151), int64_t(8388603), int64_t(8388607), int64_t(16777215)})
    EXPECT_EQ(TWorkerFourier::TransformLengthFor(length, true), int64_t(1) << (63 - __builtin_clzll(uint64_t(length))))
        << length;
  for (const int32_t length : {2097151, 8388607}) {
    const auto worker = NewData<TWorkerFourier>();
    worker->SetLimitTo2Powers(true);
    const auto out = worker->Process(spectra_test::Record<int8_t>(vtInt8, std::vector<int8_t>(size_t(length), 3)));
    // Both lengths are one below a power of two, so the largest power that fits is half of length
    // + 1.
    EXPECT_EQ(worker->FFTInputLength(), (length + 1) / 2) << length;
    EXPECT_NEAR(spectra_test::Values(out)[0], 3.0, 1e-12) << length;
  }
}
}  // namespace
