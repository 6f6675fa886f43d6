/*
 * Runs whole records through the EMI worker and checks its five outputs: the spectrum in out[0]
 * and the four limit lines in out[1] to out[4]. Synthetic sines complete a whole number of cycles
 * per record, so a level can be read at a known bin. The tests pin the unit offsets, the shown
 * range, the cut at the lowest frequency, averaging and maximum hold across records, and the
 * removal of interleaving lines. The fixture's worker keeps its state between calls, so the order
 * of calls within a test matters.
 */
#include "analysis/spectra/emi_worker.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "analysis/spectra/emi_limit_lines.h"
#include "analysis/spectra/fourier_worker.h"
#include "analysis/spectra/saver_worker.h"
#include "analysis/spectra/tests/spectra_test_data.h"
#include "data/data_queries.h"
#include "objectmodel/values/unit_constants.h"

namespace {

using EMIOutputs = std::array<TKXDataPtr, TWorkerEMI::kOutputCount>;

EMIOutputs RunEMI(TWorkerEMI& worker, const TKXDataPtr& record) {
  EMIOutputs out;
  worker.Process(record, {&out[0], &out[1], &out[2], &out[3], &out[4]});
  return out;
}

// With a whole number of cycles the sine falls on the bin of that number, as long as all n samples
// are transformed.
std::vector<double> Sine(int32_t n, double cycles, double amplitude) {
  std::vector<double> x(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) x[size_t(i)] = amplitude * std::sin(2 * std::numbers::pi * cycles * i / n);
  return x;
}

class WorkerEMITest : public ::testing::Test {
 protected:
  void SetUp() override { InitUnitTexts(); }
  ComPtr<TWorkerEMI> worker = NewData<TWorkerEMI>();
};

// A limit applies from its own frequency up to that of the next row.
struct LimitRow {
  double megahertz, limit;
};
// In the order of the outputs: table t is compared with out[t + 1]. The first one reads 40 from 30
// to 230 MHz and 47 from there to 1000 MHz. The last row of each table just closes the range, and
// its 0 is not compared.
const std::vector<LimitRow> kLimitRows[kEMILimitTableCount] = {
    {{30, 40}, {230, 47}, {1000, 0}},
    {{30, 30}, {230, 37}, {1000, 0}},
    {{30, 68},
     {47, 50},
     {68, 63},
     {80.872, 78},
     {81.848, 63},
     {87, 60},
     {134.786, 70},
     {136.414, 60},
     {156, 74},
     {174, 50},
     {188.7, 60},
     {190.979, 50},
     {230, 60},
     {400, 63},
     {470, 60},
     {1000, 0}},
    {{30, 30}, {80.872, 50}, {81.848, 30}, {134.786, 50}, {136.414, 30}, {230, 37}, {1000, 0}},
};

TEST_F(WorkerEMITest, TheLimitLinesReadBackInFieldStrengthAtTenMetres) {
  worker->SetOutputUnit(WorkerEMIOutputUnit_dBuVdivm_at10m);
  // 4 GHz sampling: the spectrum reaches 2 GHz, past every breakpoint.
  const EMIOutputs out = RunEMI(*worker, spectra_test::Doubles(Sine(64, 3, 0.1), 0.25e-9));
  for (int32_t t = 0; t < kEMILimitTableCount; ++t) {
    const TKXDataPtr line = out[size_t(t + 1)];
    ASSERT_TRUE(line) << t;
    EXPECT_EQ(QueryAs<IKXDataNumeric>(line)->GetUnit(), UnitFieldStrength);
    const std::vector<double> levels = spectra_test::Values(line);
    const TKXDataPtr positions = line->GetBase();
    // The line's base is a set of positions, whose own base is the linear frequency axis.
    const auto axis = QueryAs<IKXDataLinear>(positions->GetBase());
    ASSERT_TRUE(axis);
    const auto& rows = kLimitRows[t];
    // One level per segment, so one fewer than the breakpoints.
    ASSERT_EQ(levels.size(), rows.size() - 1) << t;
    ASSERT_EQ(positions->GetArray()->GetLength(), int32_t(rows.size())) << t;
    const auto* at = static_cast<const double*>(positions->GetArray()->GetDataPointer());
    for (size_t j = 0; j < rows.size(); ++j) {
      // A position counts steps of the axis and may be fractional: 64 samples of 0.25 ns give
      // steps of 62.5 MHz, so neighbouring breakpoints can share one step.
      EXPECT_NEAR((axis->GetStart() + at[j] * axis->GetDelta()) / 1e6, rows[j].megahertz, 1e-9) << t << " " << j;
      if (j + 1 < rows.size()) {
        EXPECT_NEAR(levels[j], rows[j].limit, 1e-9) << t << " " << j;
      }
    }
    positions->GetArray()->ReleaseDataPointer();
  }
  worker->SetOutputUnit(WorkerEMIOutputUnit_dBuV);
  const std::vector<double> inMicrovolts =
      spectra_test::Values(RunEMI(*worker, spectra_test::Doubles(Sine(64, 3, 0.1), 0.25e-9))[1]);
  // Both levels lie 22.22 above the field strength values 40 and 47: the change of unit shifts the
  // whole line by a constant.
  EXPECT_NEAR(inMicrovolts[0], 62.22, 1e-9);
  EXPECT_NEAR(inMicrovolts[1], 69.22, 1e-9);
}

TEST_F(WorkerEMITest, OutputsShowValuePlusTheUnitOffsetOverTheInputRange) {
  struct Case {
    TWorkerEMIOutputUnit unit;
    double rangeMax, antenna, lo, hi;
  };
  // The shown range spans 100 dB in each case, and its top follows the input range in steps of 20
  // dB: 0.2, 2 and 20 give 100, 120 and 140 in dBuV. An antenna attenuation of 10 lowers both ends
  // by 10. An input range of zero or infinity still has to give a finite one, 0 to 100.
  const Case cases[] = {{WorkerEMIOutputUnit_dBuV, 2, 0, 20, 120},    {WorkerEMIOutputUnit_dBuV, 2, 10, 10, 110},
                        {WorkerEMIOutputUnit_dBuV, 0.2, 0, 0, 100},   {WorkerEMIOutputUnit_dBuV, 20, 0, 40, 140},
                        {WorkerEMIOutputUnit_dBm, 0.2, 0, -110, -10}, {WorkerEMIOutputUnit_dBV, 2, 0, -100, 0},
                        {WorkerEMIOutputUnit_dBuV, 0, 0, 0, 100},     {WorkerEMIOutputUnit_dBuV, INFINITY, 0, 0, 100}};
  for (const Case& c : cases) {
    const auto emi = NewData<TWorkerEMI>();
    emi->SetOutputUnit(c.unit);
    emi->SetAntennaAttenuation(c.antenna);
    // Keeps bin 0, so that index 50 below is the bin of the 50-cycle sine.
    emi->SetFrequencyMin(0);
    emi->WorkerFourier()->SetWindowType(wtRectangle);
    const EMIOutputs out =
        RunEMI(*emi, spectra_test::Ranged(spectra_test::Doubles(Sine(1000, 50, 0.5)), -c.rangeMax, c.rangeMax));
    const auto spectrum = QueryAs<IKXDataRanged>(out[0]);
    ASSERT_TRUE(spectrum);
    EXPECT_NEAR(spectrum->GetMin(), c.lo, 1e-9) << c.unit << " " << c.rangeMax;
    EXPECT_NEAR(spectrum->GetMax(), c.hi, 1e-9) << c.unit << " " << c.rangeMax;
    EXPECT_EQ(spectrum->GetUnit(), WorkerEMIOutputUnitText(c.unit));
    // Amplitude 0.5 gives -6.02 dB plus the offset of the unit. The antenna attenuation is absent
    // from this sum: it moves the range, not the values.
    EXPECT_NEAR(spectra_test::Values(out[0])[50], 20 * std::log10(0.5) + WorkerEMIOutputUnitInfo(c.unit).Offset, 1e-9);
    for (size_t i = 1; i < out.size(); ++i) {
      const auto line = QueryAs<IKXDataRanged>(out[i]);
      ASSERT_TRUE(line) << i;
      EXPECT_NEAR(line->GetMin(), c.lo, 1e-9) << i;
    }
  }
}

TEST_F(WorkerEMITest, BinsBelowTheLowestFrequencyAreDropped) {
  // 2000 samples at 2 MHz: 1 kHz bins.
  const std::vector<double> record = Sine(2000, 300, 0.01);
  const EMIOutputs out = RunEMI(*worker, spectra_test::Doubles(record, 0.5e-6));
  const auto axis = QueryAs<IKXDataLinear>(out[0]->GetBase());
  ASSERT_TRUE(axis);
  // Of the 1000 bins, 0 to 99 lie below the default lowest frequency of 100 kHz, which leaves 900.
  EXPECT_EQ(out[0]->GetArray()->GetLength(), 900);
  // The axis must still give true frequencies after the cut, so the first kept item reads 100 kHz,
  // not 0.
  EXPECT_NEAR(axis->GetValue(out[0]->GetArray()->GetLow()), 100e3, 1e-6);
  // The spectrum ends at 1 MHz, below every breakpoint: the breakpoint axes hold no points.
  for (size_t i = 1; i < out.size(); ++i) EXPECT_EQ(out[i]->GetBase()->GetBase()->GetArray()->GetLength(), 0) << i;
}

// A lowest frequency at or above the spectrum's end leaves an empty spectrum, while the limit
// lines stay.
TEST_F(WorkerEMITest, ALowestFrequencyPastTheEndGivesAnEmptySpectrum) {
  // At 40 MHz sampling the spectrum ends at 20 MHz, below this limit.
  worker->SetFrequencyMin(30e6);
  const EMIOutputs out = RunEMI(*worker, spectra_test::Doubles(Sine(4000, 300, 0.01), 1 / 40e6));
  // The output is present but holds no items; a null pointer would fail here.
  ASSERT_TRUE(out[0]);
  EXPECT_EQ(out[0]->GetArray()->GetLength(), 0);
  for (size_t i = 1; i < out.size(); ++i) EXPECT_TRUE(out[i]) << i;
}

TEST_F(WorkerEMITest, ModesRouteTheSpectrumThroughTheirHolder) {
  QStringList reports;
  worker->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { reports << name; });
  worker->SetFrequencyMin(0);
  worker->SetMode(WorkerEMIMode_Average8);
  EXPECT_EQ(worker->WorkerAverage()->Count(), 8);
  // Each call feeds one more record to the same worker, so the result depends on the calls before
  // it.
  const auto level = [&](double amplitude) {
    return spectra_test::Values(RunEMI(*worker, spectra_test::Doubles(Sine(1000, 50, amplitude)))[0])[50];
  };
  const double first = level(1);
  // Amplitude 3 lies 9.54 dB above amplitude 1, and half of that is 4.77 dB; a mean of the
  // amplitudes would give 6.02 dB.
  EXPECT_NEAR(level(3) - first, 10 * std::log10(3.0), 1e-6);  // the mean of the decibel records
  EXPECT_EQ(worker->WorkerAverage()->CurrentCount(), 2u);
  worker->SetMode(WorkerEMIMode_MaxHold);
  // Changing the mode discards the records averaged so far.
  EXPECT_EQ(worker->WorkerAverage()->CurrentCount(), 0u);
  // Puts the higher level into the hold; the weaker record after it must not lower the result.
  level(3);
  EXPECT_NEAR(level(1), first + 20 * std::log10(3.0), 1e-6);
  worker->SetMode(WorkerEMIMode_Normal);
  // Normal mode shows the record alone, without the held maximum.
  EXPECT_NEAR(level(1), first, 1e-9);
  worker->WorkerFourier()->SetWindowType(wtHanning);
  // One report per change, in order; the window change made on the inner Fourier worker is
  // reported by the EMI worker too.
  EXPECT_EQ(reports, (QStringList{"FrequencyMin", "Mode", "Mode", "Mode", "WindowType"}));
}

// Offsets that differ per interleaved converter branch show as lines at multiples of fs / K.
TEST_F(WorkerEMITest, SpurCompensationRemovesTheInterleavingLines) {
  constexpr int32_t n = 1024, k = 4;
  // The offsets add up to zero, so they leave the mean alone and show at bin n / k = 256 and its
  // multiples.
  const double phaseOffset[k] = {0.2, -0.1, 0.15, -0.25};
  std::vector<double> x = Sine(n, 37, 0.1);
  for (int32_t i = 0; i < n; ++i) x[size_t(i)] += phaseOffset[i % k];
  // A fresh worker for each run, so no setting carries over; returns the levels at the
  // interleaving line and at the sine.
  const auto lineLevel = [&](uint16_t branches, const TKXDataPtr& record) {
    const auto emi = NewData<TWorkerEMI>();
    emi->SetFrequencyMin(0);
    emi->WorkerFourier()->SetWindowType(wtRectangle);
    emi->SetADCSpurCompensationOffsetBranchCount(branches);
    emi->SetADCSpurCompensationGainBranchCount(branches);
    const std::vector<double> spectrum = spectra_test::Values(RunEMI(*emi, record)[0]);
    return std::pair{spectrum[n / k], spectrum[37]};
  };
  // A branch count of 0 serves as the uncompensated reference.
  const auto [untouched, sineBefore] = lineLevel(0, spectra_test::Ranged(spectra_test::Doubles(x), -2, 2));
  const auto [cleaned, sineAfter] = lineLevel(k, spectra_test::Ranged(spectra_test::Doubles(x), -2, 2));
  EXPECT_GT(untouched, 80);
  EXPECT_LT(cleaned, untouched - 100);
  // The compensation may take the line away but must leave the real signal at its level.
  EXPECT_NEAR(sineAfter, sineBefore, 0.01);  // the branch gains are matched as well
  // A record without a range is cleaned as well.
  const auto [unranged, sineUnranged] = lineLevel(k, spectra_test::Doubles(x));
  EXPECT_LT(unranged, untouched - 100);
  EXPECT_NEAR(sineUnranged, sineBefore, 0.01);
}

TEST_F(WorkerEMITest, SettersIgnoreValuesWithoutMeaning) {
  worker->SetAntennaAttenuation(std::nan(""));
  worker->SetProbeAttenuation(std::nan(""));
  // Casts to values that the setters must ignore, so the getters further down still show the
  // defaults, including the flat top window and the 100 kHz lowest frequency.
  worker->SetOutputUnit(TWorkerEMIOutputUnit(6));
  worker->SetMode(TWorkerEMIMode(7));
  EXPECT_EQ(worker->AntennaAttenuation(), 0);
  EXPECT_EQ(worker->ProbeAttenuation(), 0);
  EXPECT_EQ(worker->OutputUnit(), WorkerEMIOutputUnit_dBuV);
  EXPECT_EQ(worker->Mode(), WorkerEMIMode_Normal);
  EXPECT_EQ(worker->WorkerFourier()->WindowType(), wtFlatTop);
  EXPECT_TRUE(worker->ADCSpurCompensation());
  EXPECT_EQ(worker->FrequencyMin(), 100000);
}

TEST_F(WorkerEMITest, TheEmptyResultIsAnEmptyRangedDecibelSet) {
  // Asks for a limit line output, which has to be a ranged set over a hertz axis even without any
  // input.
  const auto empty = QueryAs<IKXDataRanged>(worker->GetEmptyResult(2));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GetMin(), -120);
  EXPECT_EQ(empty->GetMax(), 0);
  EXPECT_EQ(empty->GetUnit(), UnitDecibel);
  EXPECT_EQ(empty->GetArray()->GetLength(), 0);
  EXPECT_EQ(QueryAs<IKXDataLinear>(empty->GetBase())->GetUnit(), UnitHertz);
}
}  // namespace
