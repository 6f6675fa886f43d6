/*
 * Checks the logarithm worker, which turns each value x into gain * log(x) to a chosen base. Most
 * tests go through the one-call Perform with single values that can be worked out by hand; the
 * test of refused bases uses a worker, whose property reports it watches. Element types, the unit
 * and the value range of the result are checked as well.
 */
#include "analysis/spectra/log_worker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/spectra/tests/spectra_test_data.h"
#include "data/data_queries.h"
#include "objectmodel/values/unit_constants.h"

namespace {

TEST(WorkerLog, TakesTheLogarithmToTheBaseAndMarksValuesWithoutOne) {
  struct Case {
    double gain, base, x, y;
  };
  // For example gain 1, base 2 and x = 8 give 3. Zero and negative values give the marker -1000,
  // which the gain of 20 does not multiply.
  const Case cases[] = {{20, 10, 1, 0},
                        {20, 10, 10, 20},
                        {20, 10, 0, -1000},
                        {20, 10, -5, -1000},
                        {1, 2, 8, 3},
                        {1, 3, 9, 2},
                        {1, std::numbers::e, std::exp(2.0), 2},
                        {0, 10, 123, 0}};
  for (const Case& c : cases) {
    const auto out = TWorkerLog::Perform(spectra_test::Doubles({c.x}), c.gain, c.base);
    EXPECT_NEAR(spectra_test::Values(out)[0], c.y, 1e-15) << c.gain << " " << c.base << " " << c.x;
  }
}

TEST(WorkerLog, ScaledIntegersGiveFloat32Values) {
  const auto out = TWorkerLog::Perform(
      spectra_test::Scaled(spectra_test::Record<int16_t>(vtInt16, {1000}), 0.001, 0, QString()), 20, 10);
  EXPECT_EQ(out->GetArray()->GetElementType(), vtFloat32);
  // 1000 * 0.001 = 1, whose logarithm is 0: the scaling is applied first, otherwise 60 would come
  // out.
  EXPECT_EQ(spectra_test::Values(out)[0], 0.0);
}

TEST(WorkerLog, EveryIntegerTypeHasAKernel) {
  for (const TKXVarType type : {vtInt8, vtInt16, vtInt32, vtInt64, vtUInt8, vtUInt16, vtUInt32, vtUInt64}) {
    const auto record = spectra_test::Record<uint8_t>(vtUInt8, {});
    const auto set = NewData<TKXDataNumeric>();
    // Just the first byte is written for each type, so the value reads as 100 if the other bytes
    // are zero and the lowest byte comes first.
    const auto array = TKXArray::Create(type, 1, 0);
    *static_cast<uint8_t*>(array->GetDataPointer()) = 100;
    array->ReleaseDataPointer();
    set->SetArray(array);
    set->SetBase(record->GetBase());
    const auto out = TWorkerLog::Perform(set, 20, 10);
    ASSERT_TRUE(out) << VarTypeName(type).toStdString();
    EXPECT_EQ(out->GetArray()->GetElementType(), FloatTypeFor(type));
    // 20 * log10(100) = 40; the tolerance leaves room for single-precision results.
    EXPECT_NEAR(QueryAs<IKXDataNumeric>(out)->GetValue(0), 40, 1e-5) << VarTypeName(type).toStdString();
  }
}

TEST(WorkerLog, RefusesBasesWithoutALogarithm) {
  const auto worker = NewData<TWorkerLog>();
  QStringList reports;
  worker->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { reports << name; });
  // Base 1 has a logarithm of 0, which would be a division by zero; NaN has to be turned away too.
  for (const double base : {0.0, -1.0, 1.0, std::nan("")}) {
    worker->SetBase(base);
    EXPECT_EQ(worker->Base(), 10) << base;
  }
  EXPECT_TRUE(reports.isEmpty());
  // The refused bases left the worker usable: with base 10 the value 100 gives 40.
  const auto out = worker->Process(spectra_test::Doubles({100, 0.5}));
  EXPECT_EQ(spectra_test::Values(out)[0], 40);
  EXPECT_TRUE(std::isfinite(spectra_test::Values(out)[1]));
  worker->SetBase(2);
  EXPECT_EQ(reports, QStringList{QStringLiteral("Base")});
}

TEST(WorkerLog, ADimensionlessAmplitudeGetsDecibels) {
  InitUnitTexts();
  const auto record = spectra_test::Doubles({1, 10});
  const auto plain = NewData<TKXDataNumeric>();
  plain->SetArray(record->GetArray());
  plain->SetBase(record->GetBase());
  plain->SetUnit(QString());
  EXPECT_EQ(QueryAs<IKXDataNumeric>(TWorkerLog::Perform(plain, 20, 10))->GetUnit(), UnitDecibel);
}

TEST(WorkerLog, TheRangeFollowsTheInputsRange) {
  const auto out = QueryAs<IKXDataRanged>(TWorkerLog::Perform(spectra_test::Doubles({0.01, 1}), 20, 10));
  ASSERT_TRUE(out);
  // 0.01 maps to -40 and 1 to 0; the range may be wider but must contain both.
  EXPECT_LE(out->GetMin(), -40);
  EXPECT_GE(out->GetMax(), 0);
}
}  // namespace
