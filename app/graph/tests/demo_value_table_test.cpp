// SPDX-License-Identifier: GPL-3.0-or-later
// The first road through the application: a demo oscilloscope measures once on the event loop
// and a value table connected to both channels computes the standard measurements of their
// whole records.
#include "core/resources/tests/app_environment.h"
#include "graph/values/value_collection.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace ss = scope_setting;

namespace {

class DemoValueTable : public AppEnvironmentTest {
 protected:
  void TearDown() override {
    if (table) table->HideNotify();
    if (hw) hw->HideNotify();
    AppEnvironmentTest::TearDown();
  }
  double Cell(TStdMeasurement m, int32_t source) {
    for (int32_t row = 0; row < table->GetMeasurementCount(); ++row)
      if (table->GetMeasurement(row).nStdNum == m) return table->GetSourceValueFromArray(row, source);
    return NAN;
  }
  // One code of the channel's range and the noise the generator adds.
  double Tolerance(int32_t channel, double amplitude) {
    const double range = double(hw->Value(htHW, sgCur, ss::Range, channel)) / 4294967296.0;
    const double resolution = double(hw->Value(htHW, sgCur, ss::Resolution, -1));
    return 2 * range / std::exp2(resolution) + std::max(0.005 * amplitude, 0.001) + 1e-9;
  }

  ComPtr<TDemoHW> hw;
  ComPtr<TValueCollection> table;
};

TEST_F(DemoValueTable, MeasuresTheDemoSignalsOfBothChannels) {
  hw = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2")));
  table = ComPtr<TValueCollection>(NewObject<TValueCollection>(nullptr));
  table->SetMeasurementDataRange(mdrAllSamples);
  table->SetStdMeasurements(SetOf(smMax) | SetOf(smMin) | SetOf(smMean) | SetOf(smRMS) | SetOf(smFrequency) |
                            SetOf(smDutyCycle));
  for (int32_t i = 0; i < 2; ++i) ASSERT_EQ(table->ConnectSource(hw->DemoChannel(i)), connect_result::Done);
  for (int32_t i = 0; i < 2; ++i) EXPECT_NE(hw->Value(htHW, sgNext, ss::Enabled, i), 0) << "a sink enables its channel";

  hw->RequestMeasurements(1);
  QElapsedTimer clock;
  clock.start();
  while (hw->Running() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  ASSERT_FALSE(hw->Running()) << "no measurement within 10 s";

  const double fs = double(hw->Value(htHW, sgCur, ss::SampleFrequency, -1)) / 16777216.0;
  const double n = double(hw->Value(htHW, sgCur, ss::DataSize, -1));
  const double tol = Tolerance(0, 2);
  EXPECT_NEAR(Cell(smMax, 0), 3, tol);
  EXPECT_NEAR(Cell(smMin, 0), -1, tol);
  EXPECT_NEAR(Cell(smMean, 0), 1, tol);
  EXPECT_NEAR(Cell(smRMS, 0), std::sqrt(3.0), tol);
  // A mean crossing moves by the noise and a code over the sine's slope there.
  const double f = 2 * fs / n, slopePerSample = 2 * M_PI * 2 * f / fs;
  EXPECT_NEAR(Cell(smFrequency, 0), f, f * (2 * tol / slopePerSample) / (fs / f));
  const double tolSquare = Tolerance(1, 5);
  EXPECT_NEAR(Cell(smMax, 1), 3.5, tolSquare);
  EXPECT_NEAR(Cell(smMin, 1), -6.5, tolSquare);
  EXPECT_NEAR(Cell(smDutyCycle, 1), 50, 1);
}

}  // namespace
