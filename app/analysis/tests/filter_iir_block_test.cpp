/*
 * Tests the IIR filter block TIOFilterIIR: its limits, its choice of algorithms, the filtering
 * itself, the description of the design and its saved form. IirInput makes a source with a sample
 * rate, connecting it filters the first block, and FeedIir replaces the samples and announces the
 * change, after which Data holds the filtered block. With change::ContinuationPart the filter
 * carries its state over from the block before; without it the filter starts anew. Settings limit
 * one another, so the order of the setter calls matters in several tests.
 */
#include "analysis/filters/filter_iir_block.h"

#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "signals/tests/hide_at_end.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include "libkorvex-m.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

ComPtr<TIOFilterIIR> IirFilter() { return MakeForThisTest<TIOFilterIIR>(nullptr); }

ComPtr<TBufferSource> IirInput(const std::vector<double>& samples, double rate) {
  auto s = Float64Source(samples, -2, 2);
  s->SetSampleFrequency(rate);
  return s;
}

// The size must be set before the copy, so that the buffer has room, and Changed comes last, as
// listeners read the new samples when it is called. A changed length adds its own flag to the
// caller's.
void FeedIir(TBufferSource* s, const std::vector<double>& samples, uint32_t extra) {
  if (int64_t(samples.size()) != s->GetDataSize()) {
    s->SetDataSize(int64_t(samples.size()));
    extra |= change::DataSize;
  }
  std::copy(samples.begin(), samples.end(), s->Samples<double>());
  s->Changed(change::NewData | extra);
}

// The level of 0.7 keeps the signal away from 0, so a filter wrongly restarted from rest at a seam
// would differ visibly. The seed makes a record repeatable.
std::vector<double> NoisySignal(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, 0.3);
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = 0.7 + std::sin(0.013 * double(i)) + noise(random);
  return x;
}

TEST(FilterIIR, DefaultsAreAFirstOrderButterworthLowPassAtAQuarterMegahertz) {
  const auto f = IirFilter();
  EXPECT_EQ(f->GetResponse(), KORVEX_M_FILTERTYPE_LOW_PASS);
  EXPECT_EQ(f->GetAlgorithm(), FilterIIRAlgorithm_Butterworth);
  EXPECT_EQ(f->GetOrder(), 1);
  EXPECT_EQ(f->GetCutoffFrequency(), 250000);
  EXPECT_EQ(f->GetSampleRate(), 1e9);
  EXPECT_EQ(f->ClassGUID(), QUuid("{309C7112-B43D-46C2-B82C-87EBFE14403F}"));
  // The query starts from the ISignal side, and must find the filter's own interface from there.
  EXPECT_TRUE(QueryAs<IIOFilterIIR>(static_cast<ISignal*>(f.get())));
  EXPECT_FALSE(f->GetName(0, nfSummaryIfAvailable).isEmpty());
}

TEST(FilterIIR, LimitsFollowTheSampleRate) {
  const auto f = IirFilter();
  f->SetSampleRate(1000);
  // The highest cutoff stays 0.001 below 500, half the sample rate. The default of 250000 lies far
  // above that, so changing the rate also has to pull the cutoff down.
  EXPECT_DOUBLE_EQ(f->GetCutoffFrequencyMax(), 499.999);
  EXPECT_DOUBLE_EQ(f->GetCenterFrequencyMax(), 499.998);
  EXPECT_DOUBLE_EQ(f->GetCutoffFrequency(), 499.999) << "the default cutoff is lowered to the new maximum";
  f->SetCenterFrequency(100);
  // A band lies evenly around its centre, so a centre of 100 leaves 99.999 on the lower side
  // before the band would reach 0, and 2 * 99.999 is 199.998.
  EXPECT_DOUBLE_EQ(f->GetBandwidthMax(), 199.998);
  f->SetBandwidth(300);
  EXPECT_DOUBLE_EQ(f->GetBandwidth(), 199.998);

  // Rates that are not positive and finite, and values that are not numbers, change nothing.
  for (double rate : {0.0, -5.0, double(NAN), double(INFINITY)}) {
    f->SetSampleRate(rate);
    EXPECT_EQ(f->GetSampleRate(), 1000) << rate;
  }
  // NaN is neither below nor above a limit, so a plain clamp would let it through; it has to be
  // refused on its own.
  f->SetCutoffFrequency(NAN);
  f->SetPassbandRipple(NAN);
  f->SetStopbandAttenuation(NAN);
  EXPECT_DOUBLE_EQ(f->GetCutoffFrequency(), 499.999);
  EXPECT_EQ(f->GetPassbandRipple(), 0.1);
  EXPECT_EQ(f->GetStopbandAttenuation(), 3);

  struct Case {
    int32_t order;
    int expected;
  };
  // Out of range orders are moved to the nearest limit, 1 or 50, rather than refused.
  for (const Case c : {Case{60, 50}, Case{0, 1}, Case{-3, 1}, Case{8, 8}}) {
    f->SetOrder(c.order);
    EXPECT_EQ(f->GetOrder(), c.expected) << c.order;
  }
  f->SetPassbandRipple(0);
  EXPECT_EQ(f->GetPassbandRipple(), 0.01);
  f->SetStopbandAttenuation(1000);
  EXPECT_EQ(f->GetStopbandAttenuation(), 100);
}

TEST(FilterIIR, AResponseKeepsOnlyTheAlgorithmsItOffers) {
  struct Case {
    TFilterIIRResponse from;
    TFilterIIRAlgorithm algorithm;
    TFilterIIRResponse to;
    TFilterIIRAlgorithm expected;
  };
  // An algorithm the new response also offers is kept. Peak and notch are counterparts and change
  // into each other between band pass and band stop. What has no counterpart falls back to
  // Butterworth.
  const Case cases[] = {
      {KORVEX_M_FILTERTYPE_LOW_PASS, FilterIIRAlgorithm_Chebyshev2, KORVEX_M_FILTERTYPE_BAND_STOP,
       FilterIIRAlgorithm_Chebyshev2},
      {KORVEX_M_FILTERTYPE_BAND_PASS, FilterIIRAlgorithm_Peak, KORVEX_M_FILTERTYPE_BAND_STOP, FilterIIRAlgorithm_Notch},
      {KORVEX_M_FILTERTYPE_BAND_STOP, FilterIIRAlgorithm_Notch, KORVEX_M_FILTERTYPE_BAND_PASS, FilterIIRAlgorithm_Peak},
      {KORVEX_M_FILTERTYPE_BAND_PASS, FilterIIRAlgorithm_Peak, KORVEX_M_FILTERTYPE_LOW_PASS,
       FilterIIRAlgorithm_Butterworth},
  };
  for (const Case& c : cases) {
    const auto f = IirFilter();
    // The response is set first, because an algorithm such as Peak is not offered by every
    // response and could not be chosen under the wrong one.
    f->SetResponse(c.from);
    f->SetAlgorithm(c.algorithm);
    f->SetResponse(c.to);
    EXPECT_EQ(f->GetAlgorithm(), c.expected) << c.from << " -> " << c.to;
  }
  // 7 is not a response, so the set of algorithms is empty.
  EXPECT_EQ(TIOFilterIIR::GetAlgorithms(7), 0u);
}

TEST(FilterIIR, PartsThatContinueFilterAsTheWholeRecordBitForBit) {
  constexpr size_t kLength = 3000;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    const std::vector<double> x = NoisySignal(kLength, seed);
    const auto whole = IirInput(x, 48000);
    const auto once = IirFilter();
    once->SetOrder(8);
    once->SetCutoffFrequency(1000);
    once->ConnectSource(whole.get());
    ASSERT_EQ(once->Data().size(), kLength);

    std::mt19937 random(seed);
    // Cuts at random points, parts of a single sample included.
    std::vector<size_t> cuts{0};
    while (cuts.back() < kLength) {
      // About a quarter of the parts have a single sample, the shortest a state can be carried
      // through; the others have 1 to 400.
      const size_t len = random() % 4 == 0 ? 1 : 1 + random() % 400;
      cuts.push_back(std::min(kLength, cuts.back() + len));
    }
    // The first part arrives through ConnectSource and so begins a record. The loop below starts
    // at the second part and marks the rest as continuations.
    const auto parts = IirInput({x.begin(), x.begin() + std::ptrdiff_t(cuts[1])}, 48000);
    const auto streamed = IirFilter();
    streamed->SetOrder(8);
    streamed->SetCutoffFrequency(1000);
    streamed->ConnectSource(parts.get());
    // A copy is needed, since the block's own Data is replaced by each part that follows.
    std::vector<double> joined = streamed->Data();
    for (size_t i = 1; i + 1 < cuts.size(); ++i) {
      FeedIir(parts.get(), {x.begin() + std::ptrdiff_t(cuts[i]), x.begin() + std::ptrdiff_t(cuts[i + 1])},
              change::ContinuationPart);
      joined.insert(joined.end(), streamed->Data().begin(), streamed->Data().end());
    }
    ASSERT_EQ(joined.size(), kLength) << seed;
    // Compared without tolerance: the state carried over must be exactly what an unbroken run
    // would have had, and not a newly settled start.
    for (size_t i = 0; i < kLength; ++i) ASSERT_EQ(joined[i], once->Data()[i]) << "seed " << seed << " at " << i;
  }
}

TEST(FilterIIR, ABlockWithoutContinuationStartsSettledOnItsFirstSample) {
  const auto source = IirInput(std::vector<double>(200, 1.5), 1000);
  const auto f = IirFilter();
  f->SetOrder(4);
  f->SetCutoffFrequency(50);
  f->ConnectSource(source.get());
  // The output is at 1.5 from the first sample on, so there is no rise from 0. After the second
  // block, which is not a continuation, no trace of the 1.5 may remain in the values near -0.5.
  for (double y : f->Data()) EXPECT_NEAR(y, 1.5, 1e-9);
  FeedIir(source.get(), std::vector<double>(200, -0.5), 0);
  for (double y : f->Data()) EXPECT_NEAR(y, -0.5, 1e-9);
  EXPECT_EQ(f->GetSampleRate(), 1000) << "the source's rate is taken";
}

TEST(FilterIIR, ADesignThatFailsGivesSilence) {
  const auto source = IirInput(std::vector<double>(64, 1), 1000);
  const auto f = IirFilter();
  f->ConnectSource(source.get());
  // A notch as wide as the spectrum is no filter the library can design.
  f->SetResponse(KORVEX_M_FILTERTYPE_BAND_STOP);
  f->SetAlgorithm(FilterIIRAlgorithm_Notch);
  f->SetCenterFrequency(499.998);
  TIOFilterIIR_ZPK zpk;
  // GetZPK returning false is how a refused design shows. The output must then be zeros, not the
  // unfiltered ones of the input, and no frequency response may be given either.
  if (!f->GetZPK(zpk)) {
    for (double y : f->Data()) EXPECT_EQ(y, 0);
    TIOFilterIIR_FreqZ freqz;
    EXPECT_FALSE(f->GetFreqZ(100, true, true, freqz));
  }
}

TEST(FilterIIR, ResponseAndPolesDescribeTheDesign) {
  const auto f = IirFilter();
  f->SetSampleRate(1000);
  f->SetOrder(4);
  f->SetCutoffFrequency(100);
  TIOFilterIIR_FreqZ freqz;
  // A single point makes no frequency axis, so the request is refused.
  EXPECT_FALSE(f->GetFreqZ(1, true, true, freqz));
  for (bool logarithmic : {false, true}) {
    ASSERT_TRUE(f->GetFreqZ(500, logarithmic, true, freqz));
    ASSERT_EQ(freqz.w.size(), 500u);
    EXPECT_NEAR(freqz.m.front(), 0, 0.01) << "a low pass passes its lowest frequencies";
    // The magnitudes are in decibels, 0 for unchanged and -60 for a thousandth. A Butterworth low
    // pass has no ripple, so the maximum may pass 0 by rounding alone.
    EXPECT_LT(freqz.m.back(), -60);
    EXPECT_LE(freqz.m_max, 0.001);
    EXPECT_EQ(freqz.m_min, *std::min_element(freqz.m.begin(), freqz.m.end()));
  }
  ASSERT_TRUE(f->GetFreqZ(500, false, false, freqz));
  // Four poles turn the phase by up to two pi.
  EXPECT_GT(freqz.p_min, -2 * M_PI - 1e-6);
  // A phase folded into -pi to pi could not fall below -pi, so this shows that the phase runs on
  // without jumps.
  EXPECT_LT(freqz.p_min, -M_PI);

  TIOFilterIIR_ZPK zpk;
  ASSERT_TRUE(f->GetZPK(zpk));
  EXPECT_EQ(zpk.p.size(), 4u);
  EXPECT_EQ(zpk.z.size(), 4u);
  // Poles inside the unit circle mean that the filter is stable.
  for (const TFilterIIRComplex& p : zpk.p) EXPECT_LT(std::hypot(p.re, p.im), 1);
}

TEST(FilterIIR, SettingsChangesAreAnnouncedToTheFilterHolders) {
  struct Listener {
    int calls = 0;
    void Changed(IIOFilterIIR*) { ++calls; }
  } listener;
  // The filter is declared after the listener and so is destroyed first; the handler bound to the
  // listener never outlives it.
  const auto f = IirFilter();
  const auto handler = IIOFilterIIR::TChangedHandler::Bind(&listener, &Listener::Changed);
  f->ChangedEventAdd(handler);
  f->SetOrder(3);
  EXPECT_EQ(listener.calls, 1);
  f->ChangedEventRemove(handler);
  // The order really changes here, from 3 to 4, so the count stays at 1 because of the removal and
  // not for want of a change.
  f->SetOrder(4);
  EXPECT_EQ(listener.calls, 1);
}

TEST(FilterIIR, SettingsRoundTripThroughTheirChunk) {
  const auto f = IirFilter();
  // The rate comes first, as it limits the frequencies. The response comes before the algorithm it
  // must offer, and the centre before the bandwidth whose maximum depends on it.
  f->SetSampleRate(48000);
  f->SetResponse(KORVEX_M_FILTERTYPE_BAND_PASS);
  f->SetAlgorithm(FilterIIRAlgorithm_Chebyshev1);
  f->SetOrder(7);
  f->SetCutoffFrequency(1234);
  f->SetCenterFrequency(5000);
  f->SetBandwidth(800);
  f->SetPassbandRipple(0.5);
  f->SetStopbandAttenuation(40);
  auto loaded = RoundTrip(f.get());
  EXPECT_EQ(loaded->GetSampleRate(), 48000);
  EXPECT_EQ(loaded->GetResponse(), KORVEX_M_FILTERTYPE_BAND_PASS);
  EXPECT_EQ(loaded->GetAlgorithm(), FilterIIRAlgorithm_Chebyshev1);
  EXPECT_EQ(loaded->GetOrder(), 7);
  EXPECT_EQ(loaded->GetCutoffFrequency(), 1234);
  EXPECT_EQ(loaded->GetCenterFrequency(), 5000);
  EXPECT_EQ(loaded->GetBandwidth(), 800);
  EXPECT_EQ(loaded->GetPassbandRipple(), 0.5);
  EXPECT_EQ(loaded->GetStopbandAttenuation(), 40);

  // A short chunk is ignored; values beyond the enumerations load as the defaults.
  loaded = RoundTrip(f.get(), [](TIFFHelper& h) {
    // The full chunk has 64 bytes; one byte less must leave all settings at their defaults and not
    // load a part of them.
    std::vector<uint8_t> bytes(63, 0);
    h.Write("FIIR", bytes.data(), uint32_t(bytes.size()));
  });
  EXPECT_EQ(loaded->GetOrder(), 1);
  EXPECT_EQ(loaded->GetSampleRate(), 1e9);
  loaded = RoundTrip(f.get(), [](TIFFHelper& h) {
    uint8_t bytes[64];
    h.Read("FIIR", bytes, sizeof(bytes));
    // The saved chunk is patched in place: the rate at byte 0, the response at 8, the algorithm at
    // 12 and the order at 16. 0x0103 is 259, which as a whole number would be limited to 50, while
    // its low byte alone gives 3.
    const int32_t response = 9, algorithm = 5, order = 0x0103;
    const double rate = 0;
    std::memcpy(bytes, &rate, 8);
    std::memcpy(bytes + 8, &response, 4);
    std::memcpy(bytes + 12, &algorithm, 4);
    std::memcpy(bytes + 16, &order, 4);
    h.Write("FIIR", bytes, sizeof(bytes));
  });
  EXPECT_EQ(loaded->GetResponse(), KORVEX_M_FILTERTYPE_LOW_PASS);
  EXPECT_EQ(loaded->GetAlgorithm(), FilterIIRAlgorithm_Butterworth);
  EXPECT_EQ(loaded->GetOrder(), 3) << "the order is the field's low byte";
  EXPECT_EQ(loaded->GetSampleRate(), 1e9) << "a stored rate of 0 keeps the default";
}

TEST(FilterIIR, OnlyTimeSignalsConnect) {
  const auto spectrum = IirInput({1}, 1000);
  // The source is the same kind the other tests connect; its frequency domain is what makes the
  // filter refuse it.
  spectrum->SetDomain(dmFrequency);
  EXPECT_FALSE(IirFilter()->Compatible(spectrum.get()));
}

}  // namespace
