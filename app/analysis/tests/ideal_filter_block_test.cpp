/*
 * Tests a filter that transforms a whole record, zeroes the frequency bins outside the pass band
 * and transforms back. Seeded white noise serves as input because it has content across the
 * spectrum, so a second transform of the output shows which bins were removed. A special source
 * can move its samples by a few bytes within the buffer, which lets a test provoke a change of
 * memory alignment and count the plans created. The remaining tests cover a source without a
 * sample rate and the saved settings.
 */
#include "analysis/filters/ideal_filter_block.h"

#include "arrays/lib_korvex_m.h"
#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "signals/tests/hide_at_end.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include "libkorvex-m.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

ComPtr<TIOIdealFilter> IdealFilter() { return MakeForThisTest<TIOIdealFilter>(nullptr); }

// A Float64 source whose samples can be moved within their buffer by a few bytes.
class TShiftableSource : public TBufferSource {
 public:
  using TBufferSource::TBufferSource;
  void* GetDataPointer() override { return bytes.empty() ? nullptr : bytes.data() + shift; }
  // The 16 extra bytes behind the samples leave room for a shift of up to 16 bytes without reading
  // or writing past the buffer.
  void SetDataSize(int64_t value) override {
    TBufferSource::SetDataSize(value);
    bytes.resize(bytes.size() + 16);
  }
  // Copies to the shifted position without a bounds check, so the data size has to be set first
  // and must cover x.
  void Put(const std::vector<double>& x) { std::memcpy(bytes.data() + shift, x.data(), x.size() * sizeof(double)); }
  // In bytes. Changing it moves only the start pointer, not the samples already stored, so Put has
  // to be called again afterwards.
  size_t shift = 0;
};

ComPtr<TShiftableSource> IdealInput(const std::vector<double>& x, double rate) {
  ComPtr<TShiftableSource> s(NewObject<TShiftableSource>(nullptr));
  // Type and size come before Put, which needs the buffer to exist.
  s->SetDataTypeSI(dtFloat64);
  s->SetDataSize(int64_t(x.size()));
  s->SetMinMaxVal(-2, 2, true);
  s->SetSampleFrequency(rate);
  s->Put(x);
  return s;
}

std::vector<double> IdealNoise(size_t n, uint32_t seed) {
  // A fixed seed makes each run see the same samples.
  std::mt19937 random(seed);
  std::normal_distribution<double> white(0, 1);
  std::vector<double> x(n);
  for (double& v : x) v = white(random);
  return x;
}

// Which bins of the output's spectrum hold anything.
std::vector<bool> OccupiedBins(const std::vector<double>& y) {
  // A real input of n samples has n / 2 + 1 distinct bins, 501 for the 1000 samples used below.
  std::vector<korvex_m_complex_f64> bins(y.size() / 2 + 1);
  korvex_m_dft_f64(y.data(), y.size(), bins.data(), bins.size());
  std::vector<bool> occupied;
  // Zeroed bins are not exactly zero after the trip back and forth; the threshold keeps that
  // round-off from counting as content.
  for (const auto& b : bins) occupied.push_back(std::hypot(b.re, b.im) > 1e-6);
  return occupied;
}

TEST(IdealFilter, BinsOutsideThePassBandAreZeroed) {
  struct Case {
    TFilterIIRResponse response;
    double cutoff, center, bandwidth;
    int64_t firstKept, lastKept;  // the kept bins (band stop: the zeroed ones)
  };
  // With 1000 samples at 1000 Hz a bin is 1 Hz wide, so bin k lies at k Hz and the last one is
  // 500. Limits go to the nearest bin: 10.6 keeps up to 11, while the tie 10.5 stays at 10. A band
  // of 20 around 100 covers 90 to 110. The range 1 to 0 is empty and means that nothing is kept,
  // not even bin 0.
  const Case cases[] = {
      {KORVEX_M_FILTERTYPE_LOW_PASS, 10, 0, 0, 0, 10},
      {KORVEX_M_FILTERTYPE_LOW_PASS, 10.5, 0, 0, 0, 10},
      {KORVEX_M_FILTERTYPE_LOW_PASS, 10.6, 0, 0, 0, 11},
      {KORVEX_M_FILTERTYPE_LOW_PASS, 600, 0, 0, 0, 500},
      {KORVEX_M_FILTERTYPE_HIGH_PASS, 10, 0, 0, 10, 500},
      {KORVEX_M_FILTERTYPE_HIGH_PASS, 600, 0, 0, 1, 0},
      {KORVEX_M_FILTERTYPE_BAND_PASS, 0, 100, 20, 90, 110},
      {KORVEX_M_FILTERTYPE_BAND_PASS, 0, 700, 20, 1, 0},
      {KORVEX_M_FILTERTYPE_BAND_STOP, 0, 100, 20, 90, 110},
      // Limits beyond any integer, infinite or not a number.
      {KORVEX_M_FILTERTYPE_LOW_PASS, 1e300, 0, 0, 0, 500},
      {KORVEX_M_FILTERTYPE_LOW_PASS, -INFINITY, 0, 0, 1, 0},
      {KORVEX_M_FILTERTYPE_HIGH_PASS, INFINITY, 0, 0, 1, 0},
      {KORVEX_M_FILTERTYPE_LOW_PASS, NAN, 0, 0, 1, 0},
      {KORVEX_M_FILTERTYPE_BAND_PASS, 0, NAN, 20, 1, 0},
  };
  const std::vector<double> x = IdealNoise(1000, 3);
  for (const Case& c : cases) {
    const auto source = IdealInput(x, 1000);
    const auto f = IdealFilter();
    f->SetResponse(c.response);
    f->SetCutoffFrequency(c.cutoff);
    f->SetCenterFrequency(c.center);
    f->SetBandwidth(c.bandwidth);
    ASSERT_EQ(f->ConnectSource(source.get()), connect_result::Done);
    const std::vector<bool> occupied = OccupiedBins(f->Data());
    const bool stop = c.response == KORVEX_M_FILTERTYPE_BAND_STOP;
    for (int64_t k = 0; k < int64_t(occupied.size()); ++k) {
      const bool inside = k >= c.firstKept && k <= c.lastKept;
      // The check is exact in both directions: a bin kept by mistake fails just like one zeroed by
      // mistake.
      ASSERT_EQ(occupied[size_t(k)], stop ? !inside : inside) << c.response << " " << c.cutoff << " bin " << k;
    }
  }
  // Unchanged bins give the input back.
  const auto source = IdealInput(x, 1000);
  const auto pass = IdealFilter();
  // No response is set, so the default low pass applies, and 600 Hz lies above the last bin at
  // 500. The two transforms together must therefore return the input at its original scale.
  pass->SetCutoffFrequency(600);
  pass->ConnectSource(source.get());
  for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(pass->Data()[i], x[i], 1e-12);
}

TEST(IdealFilter, ASourceWithoutRatePassesUnchanged) {
  const std::vector<double> x = IdealNoise(100, 4);
  const auto source = IdealInput(x, 0);
  const auto f = IdealFilter();
  f->ConnectSource(source.get());
  // Without a rate no bin can be given a frequency. The comparison is exact, so even the round-off
  // of a transform and its inverse would fail it.
  EXPECT_EQ(f->Data(), x);
}

TEST(IdealFilter, PlansAreKeptUntilSizeOrAlignmentChange) {
  // FFTW's plans depend on the alignment of their buffers.
  StartLibKorvexM();
  if (korvex_m_setopt(KORVEX_M_OPT_FFTW3, 1) != 0) GTEST_SKIP() << "FFTW cannot be loaded";
  const std::vector<double> x = IdealNoise(1024, 5);
  const auto source = IdealInput(x, 1e6);
  const auto f = IdealFilter();
  f->ConnectSource(source.get());
  EXPECT_EQ(f->ForwardPlansCreated(), 1);
  EXPECT_EQ(f->InversePlansCreated(), 1);
  // Announces new data of the same size at the same address, which recomputes the output with the
  // existing plans.
  source->Changed(change::NewData);
  EXPECT_EQ(f->ForwardPlansCreated(), 1) << "the same block reuses its plans";
  EXPECT_EQ(f->InversePlansCreated(), 1);

  // Samples moved by 8 bytes lie in another alignment class: only the forward plan reads them.
  source->shift = 8;
  // The samples have to be written again, because the shift has moved where the source says they
  // begin.
  source->Put(x);
  source->Changed(change::NewData);
  EXPECT_EQ(f->ForwardPlansCreated(), 2);
  EXPECT_EQ(f->InversePlansCreated(), 1);

  // A new size makes both anew.
  const std::vector<double> longer = IdealNoise(2000, 6);
  source->shift = 0;
  // Resizing comes before Put, which would otherwise write 2000 samples into a buffer made for
  // 1024.
  source->SetDataSize(int64_t(longer.size()));
  source->Put(longer);
  source->Changed(change::NewData | change::DataSize);
  EXPECT_EQ(f->InversePlansCreated(), 2);
  EXPECT_EQ(f->Data().size(), longer.size());
  // Switched off again so that later tests in the same process do not inherit the option. The
  // checks above are EXPECT, which do not return early, so a failed one still reaches this line.
  korvex_m_setopt(KORVEX_M_OPT_FFTW3, 0);
}

TEST(IdealFilter, SettingsRoundTripThroughTheirChunk) {
  const auto f = IdealFilter();
  f->SetResponse(KORVEX_M_FILTERTYPE_BAND_STOP);
  f->SetCutoffFrequency(123);
  f->SetCenterFrequency(4567);
  f->SetBandwidth(89);
  auto loaded = RoundTrip(f.get());
  EXPECT_EQ(loaded->Response(), KORVEX_M_FILTERTYPE_BAND_STOP);
  EXPECT_EQ(loaded->CutoffFrequency(), 123);
  EXPECT_EQ(loaded->CenterFrequency(), 4567);
  EXPECT_EQ(loaded->Bandwidth(), 89);
  // A chunk under 32 bytes is ignored.
  loaded = RoundTrip(f.get(), [](TIFFHelper& h) {
    // One byte short of the minimum, with a non-zero first byte that would show up if the chunk
    // were read. The defaults must remain: low pass and 100000, not the saved band stop and 123.
    const uint8_t bytes[31] = {3};
    h.Write("IDLF", bytes, sizeof(bytes));
  });
  EXPECT_EQ(loaded->Response(), KORVEX_M_FILTERTYPE_LOW_PASS);
  EXPECT_EQ(loaded->CutoffFrequency(), 100000);
}

}  // namespace
