/*
 * Checks a power spectral density block in three ways: against closed forms such as a sine's
 * power, against its own output on a selection cut out by hand, and bit for bit against the math
 * library's routines called one after the other. A typical test fills a TBufferSource, sets range
 * and window on the block, connects the source and reads Data(). The output holds n / 2 bins for n
 * selected samples, so the bin at half the sample rate is left out, and the expected sizes and
 * sums rest on that. Later tests cover units, usage traces and stored chunks.
 */
#include "analysis/spectra/psd_block.h"

#include "arrays/lib_korvex_m.h"
#include "coregui/uibase/usage_trace.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/fourier/windows.h"
#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "signals/tests/hide_at_end.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include "libkorvex-m.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <random>

namespace {

ComPtr<TIOPSD> Psd() { return MakeForThisTest<TIOPSD>(nullptr); }

// The limits -2 and 2 do not clip Float64 samples: the noise in the mean-square test goes beyond
// them, and its power still has to come out whole.
ComPtr<TBufferSource> PsdInput(const std::vector<double>& samples, double rate, int64_t preSamples = 0) {
  auto s = Float64Source(samples, -2, 2);
  s->SetSampleFrequency(rate);
  s->SetPreSamples(preSamples);
  return s;
}

// Reference path for the other tests: the whole record, whatever range a new block starts with.
// The result is returned by value, so it outlives the block and source made here.
std::vector<double> PsdOf(const std::vector<double>& samples, double rate, TWindowType window = wtRectangle) {
  const auto source = PsdInput(samples, rate);
  const auto psd = Psd();
  psd->SetMeasurementDataRange(mdrAllSamples);
  psd->SetWindowType(window);
  psd->ConnectSource(source.get());
  return psd->Data();
}

// Integrates the density over frequency. n is the record's length, not p.size(): the bins lie rate
// / n apart, for example 250 / 1000 = 0.25 Hz.
double SumTimesBinWidth(const std::vector<double>& p, double rate, size_t n) {
  double sum = 0;
  for (double v : p) sum += v * rate / double(n);
  return sum;
}

TEST(PSD, ASineOnABinShowsItsPowerOverTheBinWidth) {
  const size_t n = 1000;
  const double rate = 1000;
  std::vector<double> x(n);
  // Exactly 50 periods fit the record, so without a window the power falls on bin 50 and does not
  // leak into its neighbours.
  for (size_t i = 0; i < n; ++i) x[i] = std::sin(2 * std::numbers::pi * 50 * double(i) / double(n));
  const std::vector<double> p = PsdOf(x, rate);
  // 1000 samples give 500 bins, DC to 499 Hz; the one at 500 Hz is not part of the output.
  ASSERT_EQ(p.size(), 500u);
  // A sine of amplitude 1 has a mean square of 0.5, and the bins are 1000 / 1000 = 1 Hz wide, so
  // the density is 0.5, which is 1000 / (2 * 1000).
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
    // The mean of 0.4 puts power at DC as well, so the sum comes out wrong if the DC bin is
    // doubled like the others.
    std::normal_distribution<double> noise(0.4, 1);
    std::vector<double> x(n);
    for (double& v : x) v = noise(random);
    // Remove the content at N/2, which the output leaves out.
    double alternating = 0;
    // Amplitude of the +1, -1, +1 ... pattern, which is the content at half the sample rate. For
    // {3, 1} it is (3 - 1) / 2 = 1, and subtracting the pattern leaves {2, 2}: mean square 4, all
    // of it in the single DC bin that n = 2 gives.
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
  // Code 0 stands for -1 and code 65535 for 3, so one step is 4 / 65535.
  raw->SetMinMaxVal(-1, 3, true);
  raw->SetSampleFrequency(1000);
  std::vector<double> physical(n);
  for (size_t i = 0; i < n; ++i) {
    // 7919 is odd, so the 256 codes are all different and spread over the range. For i = 9 the
    // product 71271 wraps to 5735, which reads as about -0.65.
    const auto code = uint16_t((i * 7919) % 65536);
    raw->Samples<uint16_t>()[i] = code;
    physical[i] = -1 + code * (4.0 / 65535);
  }
  const auto fromRaw = Psd();
  fromRaw->SetMeasurementDataRange(mdrAllSamples);
  ASSERT_EQ(fromRaw->ConnectSource(raw.get()), connect_result::Done);
  const std::vector<double> expected = PsdOf(physical, 1000);
  ASSERT_EQ(fromRaw->Data().size(), expected.size());
  // The tolerance is scaled by the DC bin rather than by the bin itself, so bins close to zero are
  // not held to a relative error they cannot meet.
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
  // With 200 pre-samples the post range keeps 800 samples (400 bins) and the pre range 200 (100
  // bins). The limit cuts 1000 samples to 512, hence 256 bins. A count of -100 or 1100 is clamped
  // to the record, so one side gets everything and the other nothing. A single pre-sample is too
  // short for a bin.
  const Case cases[] = {
      {mdrPostSamplesOnly, 200, false, 400, 200}, {mdrPreSamplesOnly, 200, false, 100, 0},
      {mdrAllSamples, 200, false, 500, 0},        {mdrAllSamples, 0, true, 256, 0},
      {mdrPostSamplesOnly, -100, false, 500, 0},  {mdrPreSamplesOnly, -100, false, 0, 0},
      {mdrPostSamplesOnly, 1100, false, 0, 0},    {mdrPreSamplesOnly, 1100, false, 500, 0},
      {mdrPreSamplesOnly, 1, false, 0, 0},
  };
  std::vector<double> x(n);
  // The pattern repeats after 13 samples and 200 % 13 is 5, so a selection that starts at 0
  // instead of 200 holds other samples and gives itself away.
  for (size_t i = 0; i < n; ++i) x[i] = double(i % 13) - 6;
  for (const Case& c : cases) {
    const auto source = PsdInput(x, 1000, c.pre);
    const auto psd = Psd();
    psd->SetMeasurementDataRange(c.range);
    psd->SetLimitTo2Powers(c.limit);
    psd->ConnectSource(source.get());
    ASSERT_EQ(psd->Data().size(), c.outputSize) << c.range << " " << c.pre;
    if (c.outputSize == 0) continue;
    // The selections that reach this line have an even length, so twice the bin count is the
    // number of samples used.
    const size_t count = 2 * c.outputSize;
    const std::vector<double> expected =
        PsdOf({x.begin() + std::ptrdiff_t(c.first), x.begin() + std::ptrdiff_t(c.first + count)}, 1000);
    for (size_t k = 0; k < c.outputSize; ++k) ASSERT_NEAR(psd->Data()[k], expected[k], 1e-9) << c.range << " " << k;
  }
}

// The density the math library's vector routines give one after the other on the selection.
std::vector<double> StepByStepDensity(std::vector<double> x, TWindowType window, double alpha, double rate) {
  const size_t n = x.size(), half = n / 2;
  if (window != wtRectangle) ApplyWindowInPlace(x.data(), n, window, true, alpha);
  // A real transform of n samples yields n / 2 + 1 bins, and the buffer has to take them all
  // although only the first half are read on. For n = 3 that is 2 bins, of which 1 is used.
  std::vector<korvex_m_complex_f64> bins(n / 2 + 1);
  std::vector<double> p(half);
  EXPECT_EQ(korvex_m_dft_f64(x.data(), n, bins.data(), bins.size()), 0);
  // Taking the magnitude and then squaring it rounds differently from summing the squares of both
  // parts. The order of these calls therefore belongs to the expected result, down to the last
  // bit.
  EXPECT_EQ(korvex_m_magnitude_c64f64(bins.data(), p.data(), half), 0);
  EXPECT_EQ(korvex_m_pow2_f64(p.data(), p.data(), half), 0);
  // Bins above DC also carry the power of their negative frequencies, so they count twice. With 2
  // or 3 samples there is only the DC bin and nothing to double.
  if (half > 1) {
    EXPECT_EQ(korvex_m_mulc_f64(p.data() + 1, p.data() + 1, half - 1, 2), 0);
  }
  EXPECT_EQ(korvex_m_divc_f64(p.data(), p.data(), half, rate * double(n)), 0);
  return p;
}

TEST(PSD, TheDensityIsBitForBitThatOfTheSeparateVectorRoutines) {
  struct Selection {
    size_t size;
    int64_t pre;
    TMeasurementDataRange range;
  };
  // Odd pre-sample counts move the selection to another alignment than the record's.
  const Selection selections[] = {{2, 0, mdrAllSamples},         {3, 0, mdrAllSamples},
                                  {1000, 0, mdrAllSamples},      {1001, 1, mdrPostSamplesOnly},
                                  {4099, 3, mdrPostSamplesOnly}, {1500, 501, mdrPreSamplesOnly},
                                  {1000, 0, mdrAllSamples}};
  const std::pair<TWindowType, double> windows[] = {
      {wtRectangle, 0}, {wtHanning, 0}, {wtBartlett, 0}, {wtFlatTop, 0}, {wtGaussian, 4.5}};
  const double rate = 48000;
  StartLibKorvexM();
  for (const bool fftw : {false, true}) {
    // A nonzero result means the option could not be set, and that pass is skipped. Block and
    // reference run under the same option, since two transforms need not agree in their last bits.
    if (korvex_m_setopt(KORVEX_M_OPT_FFTW3, fftw) != 0) continue;
    // One block for the whole table, so that its kept plan meets every change of length and alignment.
    const auto psd = Psd();
    for (const uint32_t type : {dtFloat64, dtUInt16})
      for (const auto& [window, alpha] : windows)
        for (const Selection& s : selections) {
          ComPtr<TBufferSource> source(NewObject<TBufferSource>(nullptr));
          source->SetDataTypeSI(type);
          source->SetDataSize(int64_t(s.size));
          source->SetMinMaxVal(-1.5, 2.5, true);
          source->SetSampleFrequency(rate);
          source->SetPreSamples(s.pre);
          std::vector<double> physical(s.size);
          for (size_t i = 0; i < s.size; ++i) {
            // Adding the size gives records of different lengths different samples, so a result
            // left over from the length before does not match.
            const auto code = uint16_t((i * 7919 + s.size) % 65536);
            physical[i] = -1.5 + code * (4.0 / 65535);
            if (type == dtUInt16)
              source->Samples<uint16_t>()[i] = code;
            else
              source->Samples<double>()[i] = physical[i];
          }
          // The block is shared by the whole table, so the old source is taken off before range
          // and window change.
          psd->DisconnectSources();
          psd->SetMeasurementDataRange(s.range);
          psd->SetWindowType(window);
          // Has to follow SetWindowType: choosing wtGaussian brings its own alpha of 7, which
          // would replace the 4.5 wanted here.
          psd->SetWindowGaussianParamAlpha(alpha);
          ASSERT_EQ(psd->ConnectSource(source.get()), connect_result::Done);
          const size_t first = s.range == mdrPostSamplesOnly ? size_t(s.pre) : 0;
          // For the post range first is the pre-sample count, as in 4099 - 3 = 4096 samples. For
          // the pre range first is 0 and the count is the pre-samples themselves, as in 501, which
          // gives 250 bins.
          const size_t count = s.range == mdrAllSamples ? s.size : (first > 0 ? s.size - first : size_t(s.pre));
          const std::vector<double> expected = StepByStepDensity(
              {physical.begin() + std::ptrdiff_t(first), physical.begin() + std::ptrdiff_t(first + count)}, window,
              alpha, rate);
          const std::vector<double>& p = psd->Data();
          ASSERT_EQ(p.size(), expected.size()) << s.size;
          // Comparing the bit patterns also tells 0.0 from -0.0, which compare equal as doubles.
          for (size_t k = 0; k < p.size(); ++k)
            ASSERT_EQ(std::bit_cast<uint64_t>(p[k]), std::bit_cast<uint64_t>(expected[k]))
                << "fftw " << fftw << " type " << type << " window " << int(window) << " size " << s.size << " bin "
                << k;
        }
  }
  // The option belongs to the library and not to the block, so it would stay in force for later
  // tests.
  korvex_m_setopt(KORVEX_M_OPT_FFTW3, 0);
}

TEST(PSD, NoRateOrTooFewSamplesGiveNoSpectrum) {
  // One sample gives 1 / 2 = 0 bins, and a rate of zero or below gives no bin width. The block
  // answers with empty data.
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
  // The output is a spectrum even before a source is connected.
  EXPECT_EQ(psd->GetOutput(0)->GetDomain(), dmFrequency);
  psd->ConnectSource(source.get());
  EXPECT_EQ(psd->GetOutput(0)->GetDomain(), dmFrequency);
  EXPECT_EQ(psd->GetOutput(0)->GetUnit(), QString::fromUtf8("V²/Hz"));
  // 1000 samples at 1 MHz put the bins 1000 Hz apart, which is 0.001 bins per hertz.
  EXPECT_DOUBLE_EQ(psd->GetOutput(0)->GetBinsPerHz(), 1000 / 1e6);
  const auto spectrum = PsdInput({1, 2}, 1);
  spectrum->SetDomain(dmFrequency);
  EXPECT_FALSE(Psd()->Compatible(spectrum.get()));
}

TEST(PSD, SettersAndLoadingLeaveUsageTraces) {
  std::vector<std::pair<QString, QString>> traces;
  const TUsageTraceRecorder previous =
      TUsageStatistics::SetRecorder([&](TUsageTraceKind, const QString& name, const QVariant& value) {
        traces.emplace_back(name, UsageTraceValueText(value));
      });
  const auto psd = Psd();
  const QString name = psd->GetTraceName();
  psd->SetWindowType(wtHanning);
  psd->SetWindowType(wtHanning);
  psd->SetWindowGaussianParamAlpha(3);
  psd->SetLimitTo2Powers(true);
  psd->SetMeasurementDataRange(mdrPreSamplesOnly);
  // Guards the indexed reads that follow; further traces are allowed.
  ASSERT_GE(traces.size(), 5u);
  EXPECT_EQ(traces[0].first, name + ".WindowType");
  EXPECT_EQ(traces[1].first, name + ".WindowType") << "every call is traced";
  EXPECT_EQ(traces[2].first, name + ".WindowParam1");
  EXPECT_EQ(traces[3].first, name + ".LimitTo2Powers");
  EXPECT_EQ(traces[4], std::make_pair(name + ".MeasurementDataRange", QStringLiteral("PreSamplesOnly")));
  // From here on the list holds what the round trip traces, which must carry the ".Load." prefix
  // and not look like calls by a user.
  traces.clear();
  RoundTrip(psd.get());
  ASSERT_FALSE(traces.empty());
  for (const auto& trace : traces) EXPECT_TRUE(trace.first.startsWith(name + ".Load.")) << trace.first.toStdString();
  TUsageStatistics::SetRecorder(previous);
}

TEST(PSD, SettingsRoundTripThroughTheirChunks) {
  const auto psd = Psd();
  psd->SetWindowType(wtGaussian);
  // Choosing the Gaussian window sets alpha to 7. The test then stores 4.5, a value that no
  // default could bring back.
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
  // The callback edits the chunks after they are stored and before they are loaded.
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
    // Read as a value, these zero bytes would turn the limit off. It stays on, which shows that
    // the short field is not used.
    const uint8_t shortField[2] = {0, 0};
    h.Write("LTTP", shortField, 2);
  });
  EXPECT_EQ(loaded->WindowType(), wtRectangle);
  EXPECT_EQ(loaded->WindowGaussianParamAlpha(), 0);
  EXPECT_TRUE(loaded->LimitTo2Powers());
  EXPECT_EQ(loaded->MeasurementDataRange(), mdrPostSamplesOnly);
}

}  // namespace
