#include "analysis/spectra/psd_block.h"

#include "coregui/uibase/usage_trace.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "signals/tests/hide_at_end.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

ComPtr<TIOPSD> Psd() { return MakeForThisTest<TIOPSD>(nullptr); }

ComPtr<TBufferSource> PsdInput(const std::vector<double>& samples, double rate, int64_t preSamples = 0) {
  auto s = Float64Source(samples, -2, 2);
  s->SetSampleFrequency(rate);
  s->SetPreSamples(preSamples);
  return s;
}

std::vector<double> PsdOf(const std::vector<double>& samples, double rate, TWindowType window = wtRectangle) {
  const auto source = PsdInput(samples, rate);
  const auto psd = Psd();
  psd->SetMeasurementDataRange(mdrAllSamples);
  psd->SetWindowType(window);
  psd->ConnectSource(source.get());
  return psd->Data();
}

double SumTimesBinWidth(const std::vector<double>& p, double rate, size_t n) {
  double sum = 0;
  for (double v : p) sum += v * rate / double(n);
  return sum;
}

TEST(PSD, ASineOnABinShowsItsPowerOverTheBinWidth) {
  const size_t n = 1000;
  const double rate = 1000;
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = std::sin(2 * std::numbers::pi * 50 * double(i) / double(n));
  const std::vector<double> p = PsdOf(x, rate);
  ASSERT_EQ(p.size(), 500u);
  EXPECT_NEAR(p[50], double(n) / (2 * rate), 1e-9);
  // A normalised window keeps a sine's power on its bin.
  const std::vector<double> hanning = PsdOf(x, rate, wtHanning);
  EXPECT_NEAR(hanning[50], double(n) / (2 * rate), 1e-2 * double(n) / (2 * rate));
}

TEST(PSD, TheDcBinHoldsTheWholeMeanSquare) {
  // A constant 1 V at 1 Hz resolution reads 1 V²/Hz at DC.
  const std::vector<double> dc = PsdOf(std::vector<double>(1000, 1), 1000);
  ASSERT_FALSE(dc.empty());
  EXPECT_NEAR(dc[0], 1, 1e-12);
  // Every bin together gives the record's mean square when nothing lies at N/2.
  for (size_t n : {size_t(1000), size_t(64), size_t(2)}) {
    std::mt19937 random{unsigned(n)};
    std::normal_distribution<double> noise(0.4, 1);
    std::vector<double> x(n);
    for (double& v : x) v = noise(random);
    // Remove the content at N/2, which the output leaves out.
    double alternating = 0;
    for (size_t i = 0; i < n; ++i) alternating += (i % 2 ? -x[i] : x[i]) / double(n);
    for (size_t i = 0; i < n; ++i) x[i] -= i % 2 ? -alternating : alternating;
    double meanSquare = 0;
    for (double v : x) meanSquare += v * v / double(n);
    EXPECT_NEAR(SumTimesBinWidth(PsdOf(x, 250, wtRectangle), 250, n), meanSquare, 1e-9 * meanSquare) << n;
  }
}

TEST(PSD, SixteenBitSamplesReadAsTheirPhysicalValues) {
  const size_t n = 256;
  ComPtr<TBufferSource> raw(NewObject<TBufferSource>(nullptr));
  raw->SetDataTypeSI(dtUInt16);
  raw->SetDataSize(int64_t(n));
  raw->SetMinMaxVal(-1, 3, true);
  raw->SetSampleFrequency(1000);
  std::vector<double> physical(n);
  for (size_t i = 0; i < n; ++i) {
    const auto code = uint16_t((i * 7919) % 65536);
    raw->Samples<uint16_t>()[i] = code;
    physical[i] = -1 + code * (4.0 / 65535);
  }
  const auto fromRaw = Psd();
  fromRaw->SetMeasurementDataRange(mdrAllSamples);
  ASSERT_EQ(fromRaw->ConnectSource(raw.get()), connect_result::Done);
  const std::vector<double> expected = PsdOf(physical, 1000);
  ASSERT_EQ(fromRaw->Data().size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(fromRaw->Data()[k], expected[k], 1e-9 * expected[0]) << k;
}

TEST(PSD, TheSelectionStaysInsideTheRecord) {
  struct Case {
    TMeasurementDataRange range;
    int64_t pre;
    bool limit;
    size_t outputSize;
    size_t first;  // index of the record's first selected sample
  };
  const size_t n = 1000;
  const Case cases[] = {
      {mdrPostSamplesOnly, 200, false, 400, 200}, {mdrPreSamplesOnly, 200, false, 100, 0},
      {mdrAllSamples, 200, false, 500, 0},        {mdrAllSamples, 0, true, 256, 0},
      {mdrPostSamplesOnly, -100, false, 500, 0},  {mdrPreSamplesOnly, -100, false, 0, 0},
      {mdrPostSamplesOnly, 1100, false, 0, 0},    {mdrPreSamplesOnly, 1100, false, 500, 0},
      {mdrPreSamplesOnly, 1, false, 0, 0},
  };
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = double(i % 13) - 6;
  for (const Case& c : cases) {
    const auto source = PsdInput(x, 1000, c.pre);
    const auto psd = Psd();
    psd->SetMeasurementDataRange(c.range);
    psd->SetLimitTo2Powers(c.limit);
    psd->ConnectSource(source.get());
    ASSERT_EQ(psd->Data().size(), c.outputSize) << c.range << " " << c.pre;
    if (c.outputSize == 0) continue;
    const size_t count = 2 * c.outputSize;
    const std::vector<double> expected =
        PsdOf({x.begin() + std::ptrdiff_t(c.first), x.begin() + std::ptrdiff_t(c.first + count)}, 1000);
    for (size_t k = 0; k < c.outputSize; ++k) ASSERT_NEAR(psd->Data()[k], expected[k], 1e-9) << c.range << " " << k;
  }
}

TEST(PSD, NoRateOrTooFewSamplesGiveNoSpectrum) {
  for (const auto& [size, rate] : {std::pair{size_t(1), 1000.0}, std::pair{size_t(100), 0.0},
                                   std::pair{size_t(100), -5.0}, std::pair{size_t(0), 1000.0}}) {
    const auto psd = Psd();
    psd->SetMeasurementDataRange(mdrAllSamples);
    const auto source = PsdInput(std::vector<double>(size, 1), rate);
    psd->ConnectSource(source.get());
    EXPECT_EQ(psd->Data().size(), 0u) << size << " " << rate;
  }
}

TEST(PSD, OutputIsASpectrumInSquaredUnitsPerHertz) {
  InitUnitTexts();
  const auto source = PsdInput(std::vector<double>(1000, 0.5), 1e6);
  source->SetUnit("V");
  const auto psd = Psd();
  psd->SetMeasurementDataRange(mdrAllSamples);
  EXPECT_EQ(psd->GetOutput(0)->GetDomain(), dmFrequency);
  psd->ConnectSource(source.get());
  EXPECT_EQ(psd->GetOutput(0)->GetDomain(), dmFrequency);
  EXPECT_EQ(psd->GetOutput(0)->GetUnit(), QString::fromUtf8("V²/Hz"));
  EXPECT_DOUBLE_EQ(psd->GetOutput(0)->GetBinsPerHz(), 1000 / 1e6);
  const auto spectrum = PsdInput({1, 2}, 1);
  spectrum->SetDomain(dmFrequency);
  EXPECT_FALSE(Psd()->Compatible(spectrum.get()));
}

TEST(PSD, SettersAndLoadingLeaveUsageTraces) {
  std::vector<std::pair<QString, QString>> traces;
  const TUsageTraceRecorder previous = TUsageStatistics::SetRecorder(
      [&](TUsageTraceKind, const QString& name, const QVariant& value) {
        traces.emplace_back(name, UsageTraceValueText(value));
      });
  const auto psd = Psd();
  const QString name = psd->GetTraceName();
  psd->SetWindowType(wtHanning);
  psd->SetWindowType(wtHanning);
  psd->SetWindowGaussianParamAlpha(3);
  psd->SetLimitTo2Powers(true);
  psd->SetMeasurementDataRange(mdrPreSamplesOnly);
  ASSERT_GE(traces.size(), 5u);
  EXPECT_EQ(traces[0].first, name + ".WindowType");
  EXPECT_EQ(traces[1].first, name + ".WindowType") << "every call is traced";
  EXPECT_EQ(traces[2].first, name + ".WindowParam1");
  EXPECT_EQ(traces[3].first, name + ".LimitTo2Powers");
  EXPECT_EQ(traces[4], std::make_pair(name + ".MeasurementDataRange", QStringLiteral("PreSamplesOnly")));
  traces.clear();
  RoundTrip(psd.get());
  ASSERT_FALSE(traces.empty());
  for (const auto& trace : traces) EXPECT_TRUE(trace.first.startsWith(name + ".Load.")) << trace.first.toStdString();
  TUsageStatistics::SetRecorder(previous);
}

TEST(PSD, SettingsRoundTripThroughTheirChunks) {
  const auto psd = Psd();
  psd->SetWindowType(wtGaussian);
  EXPECT_EQ(psd->WindowGaussianParamAlpha(), 7);
  psd->SetWindowGaussianParamAlpha(4.5);
  psd->SetLimitTo2Powers(true);
  psd->SetMeasurementDataRange(mdrPreSamplesOnly);
  auto loaded = RoundTrip(psd.get());
  EXPECT_EQ(loaded->WindowType(), wtGaussian);
  EXPECT_EQ(loaded->WindowGaussianParamAlpha(), 4.5);
  EXPECT_TRUE(loaded->LimitTo2Powers());
  EXPECT_EQ(loaded->MeasurementDataRange(), mdrPreSamplesOnly);

  // Missing chunks: a stored block without "LTTP" limits to powers of two, unlike a new one.
  EXPECT_FALSE(Psd()->LimitTo2Powers());
  loaded = RoundTrip(psd.get(), [](TIFFHelper& h) {
    for (const TFourChars& id : {TFourChars("FWND"), TFourChars("FWP1"), TFourChars("LTTP"), TFourChars("MDR ")})
      h.Remove(id);
  });
  EXPECT_EQ(loaded->WindowType(), wtRectangle);
  EXPECT_EQ(loaded->WindowGaussianParamAlpha(), 0);
  EXPECT_TRUE(loaded->LimitTo2Powers());
  EXPECT_EQ(loaded->MeasurementDataRange(), mdrPostSamplesOnly);

  // Damaged values load as the defaults; short chunks keep them.
  loaded = RoundTrip(psd.get(), [](TIFFHelper& h) {
    h.WriteLongInt("FWND", 12);
    h.WriteDouble("FWP1", NAN);
    h.WriteLongInt("MDR ", 3);
    const uint8_t shortField[2] = {0, 0};
    h.Write("LTTP", shortField, 2);
  });
  EXPECT_EQ(loaded->WindowType(), wtRectangle);
  EXPECT_EQ(loaded->WindowGaussianParamAlpha(), 0);
  EXPECT_TRUE(loaded->LimitTo2Powers());
  EXPECT_EQ(loaded->MeasurementDataRange(), mdrPostSamplesOnly);
}

}  // namespace
