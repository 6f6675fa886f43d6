/*
 * Checks a block that turns a noisy periodic record into its harmonics and mean. The block tries
 * several lengths to find one that holds whole periods, picks the bins of the fundamental and its
 * harmonics in the spectrum, and builds an output no longer than the record. Its status tells
 * success from a record passed through unchanged and from no result, while the kept bins, tried
 * lengths and plan count let the tests look at the steps between. A block used for many records
 * must give the same bits as a new one.
 */
#include "analysis/spectra/noise_reductor_block.h"

#include "arrays/lib_korvex_m.h"
#include "processing/fourier/windows.h"
#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "signals/tests/hide_at_end.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include "libkorvex-m.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <random>

namespace {

ComPtr<TIONoiseReductor> Reductor() { return MakeForThisTest<TIONoiseReductor>(nullptr); }

ComPtr<TBufferSource> ReductorInput(const std::vector<double>& samples) {
  auto s = Float64Source(samples, -2, 2);
  s->SetSampleFrequency(10000);
  return s;
}

struct Harmonic {
  int order;
  double amplitude;
};

// A periodic record: harmonics of `periods` periods in n samples, with white noise.
std::vector<double> Periodic(size_t n, double periods, std::initializer_list<Harmonic> harmonics, double noise = 0,
                             uint32_t seed = 1, double offset = 0) {
  std::mt19937 random(seed);
  // A normal distribution needs a deviation above 0, so 1 stands in when there is no noise; it is
  // then not drawn from.
  std::normal_distribution<double> white(0, noise > 0 ? noise : 1);
  std::vector<double> x(n, offset);
  for (size_t i = 0; i < n; ++i) {
    for (const Harmonic& h : harmonics)
      x[i] += h.amplitude * std::sin(2 * std::numbers::pi * periods * h.order * double(i) / double(n));
    if (noise > 0) x[i] += white(random);
  }
  return x;
}

// Compares the first n values of two arrays that may be longer, as an output is shorter than its
// record. n must be above 0, or the mean divides 0 by 0.
double Rms(const double* a, const double* b, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum / double(n));
}

// Switches FFTW on for one scope. The destructor switches it off even when a failed ASSERT leaves
// the test early.
class FftwForTheTest {
 public:
  FftwForTheTest() {
    StartLibKorvexM();
    korvex_m_setopt(KORVEX_M_OPT_FFTW3, 1);
  }
  ~FftwForTheTest() { korvex_m_setopt(KORVEX_M_OPT_FFTW3, 0); }
};

TEST(NoiseReductor, ANoisyPeriodicRecordKeepsItsHarmonicsOnly) {
  const size_t m = 10000;
  const double amplitude = 1, noise = 0.2 * amplitude;
  const auto harmonics = {Harmonic{1, amplitude}, Harmonic{3, 0.3}, Harmonic{5, 0.1}};
  // Both records share harmonics and offset and differ in the noise alone, so the clean one serves
  // as the reference for the output.
  const std::vector<double> clean = Periodic(m, 100.3, harmonics, 0, 1, 0.25);
  const std::vector<double> noisy = Periodic(m, 100.3, harmonics, noise, 7, 0.25);
  const auto source = ReductorInput(noisy);
  const auto block = Reductor();
  ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
  EXPECT_EQ(block->Status(), TIONoiseReductor::StatusSuccess());
  // Comparisons below run over the first n samples, because the output begins where the record
  // does and just ends earlier.
  const size_t n = block->Data().size();
  ASSERT_LT(n, m);
  // About 100 whole periods: 100 * 10000 / 100.3 samples.
  EXPECT_NEAR(double(n), 100 * m / 100.3, 100 * m / 100.3 * 0.01);
  // There the peak's neighbours in the windowed spectrum differ by less than 0.002 dB, or the
  // search took the best of the lengths it tried.
  {
    double mean = 0;
    for (size_t i = 0; i < n; ++i) mean += noisy[i] / double(n);
    std::vector<double> windowed(n);
    // The mean is taken off first, so that the offset of 0.25 does not spread through the window
    // into the low bins.
    for (size_t i = 0; i < n; ++i) windowed[i] = noisy[i] - mean;
    ApplyWindowInPlace(windowed.data(), n, wtFlatTop, true, 0);
    std::vector<korvex_m_complex_f64> bins(n / 2 + 1);
    ASSERT_EQ(korvex_m_dft_f64(windowed.data(), n, bins.data(), bins.size()), 0);
    std::vector<double> magnitude;
    for (const auto& b : bins) magnitude.push_back(std::hypot(b.re, b.im));
    const size_t peak = size_t(std::max_element(magnitude.begin(), magnitude.end()) - magnitude.begin());
    // When a length holds whole periods, the peak sits at the centre of its bin and both
    // neighbours are equally high, so their ratio in dB measures the misfit.
    const double d = 20 * std::log10(magnitude[peak + 1] / magnitude[peak - 1]);
    const std::vector<int64_t>& tried = block->SearchedLengths();
    EXPECT_TRUE(std::abs(d) < 0.002 || std::count(tried.begin(), tried.end(), int64_t(n)) == 1) << d;
  }
  const double residual = Rms(block->Data().data(), clean.data(), n);
  // 15 dB below the noise is a factor of 0.178, so the residual must stay under about 0.036 for a
  // noise of 0.2.
  EXPECT_LT(20 * std::log10(residual / noise), -15) << residual;

  // Its spectrum holds nothing beside the kept bins.
  const FftwForTheTest fftw;
  std::vector<korvex_m_complex_f64> bins(n / 2 + 1);
  // The transform divided by n puts the mean itself into bin 0, which the last check relies on.
  ASSERT_EQ(korvex_m_dft_divn_f64(block->Data().data(), n, bins.data(), bins.size(), false), 0);
  const std::vector<int64_t>& kept = block->KeptBins();
  ASSERT_FALSE(kept.empty());
  double largest = 0;
  for (const auto& b : bins) largest = std::max(largest, std::hypot(b.re, b.im));
  // Bin 0 is left out here, since it holds the mean and is checked by itself below.
  for (size_t k = 1; k < bins.size(); ++k)
    if (std::find(kept.begin(), kept.end(), int64_t(k)) == kept.end()) {
      EXPECT_LT(std::hypot(bins[k].re, bins[k].im), 1e-9 * largest) << k;
    }
  double mean = 0;
  // The mean covers the n samples the block used, not the whole record.
  for (size_t i = 0; i < n; ++i) mean += noisy[i] / double(n);
  EXPECT_NEAR(bins[0].re, mean, 1e-9) << "the mean comes back";
}

TEST(NoiseReductor, RecordsWithoutAUsableFundamental) {
  // A fundamental at bin 5 passes the record unchanged.
  const std::vector<double> slow = Periodic(2000, 5, {{1, 1}});
  auto source = ReductorInput(slow);
  const auto block = Reductor();
  block->ConnectSource(source.get());
  EXPECT_EQ(block->Status(), TIONoiseReductor::StatusFundamentalTooLow());
  EXPECT_EQ(block->Data(), slow);

  // A constant record has no fundamental: the output stays as it was.
  const auto constant = ReductorInput(std::vector<double>(1000, 3));
  const auto flat = Reductor();
  // This first record fills the output, so that the constant one can be seen to leave it alone.
  flat->ConnectSource(source.get());
  const std::vector<double> before = flat->Data();
  flat->DisconnectSources();
  flat->ConnectSource(constant.get());
  EXPECT_EQ(flat->Status(), TIONoiseReductor::StatusNoResult());
  EXPECT_EQ(flat->Data(), before);

  // An empty one empties the output.
  const auto empty = ReductorInput({});
  const auto none = Reductor();
  // The output is filled here too, which tells emptying it from never having filled it.
  none->ConnectSource(source.get());
  none->DisconnectSources();
  none->ConnectSource(empty.get());
  EXPECT_EQ(none->Status(), TIONoiseReductor::StatusNoResult());
  EXPECT_TRUE(none->Data().empty());
}

TEST(NoiseReductor, ASquareWaveKeepsOnlyOddHarmonics) {
  std::vector<double> x(8000);
  // 80 periods of 100 samples, each 50 high and 50 low. Such a wave has harmonics of odd order
  // alone: bins 80, 240, 400 and so on.
  for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(2 * std::numbers::pi * 80 * double(i) / 8000) >= 0 ? 1 : -1;
  const auto source = ReductorInput(x);
  const auto block = Reductor();
  block->ConnectSource(source.get());
  ASSERT_EQ(block->Status(), TIONoiseReductor::StatusSuccess());
  const std::vector<int64_t>& kept = block->KeptBins();
  ASSERT_GE(kept.size(), 3u);
  const int64_t fundamental = kept.front();
  EXPECT_EQ(fundamental, 80);
  // The bin divided by the fundamental gives the harmonic's order, so 240 / 80 = 3 passes and 160
  // / 80 = 2 would fail.
  for (int64_t bin : kept) EXPECT_EQ((bin / fundamental) % 2, 1) << bin;
}

TEST(NoiseReductor, TheOddHarmonicChoiceDoesNotDependOnTheScale) {
  // The second harmonic lies between the thresholds that a linear and a logarithmic level of
  // the fundamental would give.
  const auto harmonics = {Harmonic{1, 17.4}, Harmonic{2, 0.29}, Harmonic{3, 0.9 * 17.4}};
  // A little noise sets a floor that scales with the record.
  const std::vector<double> large = Periodic(4000, 40, harmonics, 0.01, 3);
  std::vector<double> small = large;
  // A factor of 0.001 lowers all levels by 60 dB and leaves the distances between them as they
  // were, so the choice of bins must not change.
  for (double& v : small) v *= 0.001;
  std::vector<int64_t> keptBins[2];
  int i = 0;
  for (const std::vector<double>* x : std::array<const std::vector<double>*, 2>{&large, &small}) {
    const auto source = ReductorInput(*x);
    const auto block = Reductor();
    block->ConnectSource(source.get());
    ASSERT_EQ(block->Status(), TIONoiseReductor::StatusSuccess());
    keptBins[i++] = block->KeptBins();
  }
  EXPECT_EQ(keptBins[0], keptBins[1]);
  // With 40 periods in the record the second harmonic lies at bin 80. At 0.29 / 17.4 it is about
  // 35.6 dB below the fundamental.
  EXPECT_EQ(std::count(keptBins[0].begin(), keptBins[0].end(), 80), 0) << "the second harmonic goes";
}

TEST(NoiseReductor, TheLengthSearchStaysInsideTheRecord) {
  std::mt19937 random(5);
  for (uint32_t seed = 0; seed < 150; ++seed) {
    // Lengths of 2000 to 4999 and 20 to 80 periods, mostly not whole, make the search start from
    // many different misfits. The fixed seed repeats the same 150 records in each run.
    const size_t m = 2000 + random() % 3000;
    const double periods = 20 + std::uniform_real_distribution<double>(0, 60)(random);
    const std::vector<double> x = Periodic(m, periods, {{1, 1}, {3, 0.2}}, 0.3, seed);
    const auto source = ReductorInput(x);
    const auto block = Reductor();
    block->ConnectSource(source.get());
    EXPECT_LE(block->Data().size(), m) << seed;
    // The lengths merely tried are checked as well as the chosen one, because trying one above m
    // would need samples the record does not have.
    for (int64_t n : block->SearchedLengths()) ASSERT_LE(n, int64_t(m)) << seed;
  }
}

TEST(NoiseReductor, ABlockThatKeepsItsTransformsGivesAFreshBlocksResultsBitForBit) {
  struct Record {
    size_t size;
    double periods;
    uint32_t seed;
  };
  // Repeated records meet the lengths they visited before; the others meet kept lengths of
  // other records, and the record at bin 5 is passed through.
  const Record records[] = {{10000, 100.3, 1}, {10000, 100.3, 1}, {10000, 100.3, 2}, {9001, 77.7, 3},
                            {10000, 100.3, 1}, {2000, 5, 4},      {9001, 77.7, 3},   {9001, 77.7, 5}};
  StartLibKorvexM();
  for (const bool fftw : {false, true}) {
    if (korvex_m_setopt(KORVEX_M_OPT_FFTW3, fftw) != 0) continue;
    // This block lives through all the records, while a new one is made for each as the reference.
    const auto kept = Reductor();
    for (const Record& r : records) {
      const auto source = ReductorInput(Periodic(r.size, r.periods, {{1, 1}, {3, 0.3}, {4, 0.05}}, 0.2, r.seed, 0.5));
      const auto fresh = Reductor();
      ASSERT_EQ(fresh->ConnectSource(source.get()), connect_result::Done);
      // Read before the record is connected, since connecting runs the search and may create
      // plans.
      const int32_t plansBefore = kept->PlansCreated();
      kept->DisconnectSources();
      ASSERT_EQ(kept->ConnectSource(source.get()), connect_result::Done);
      EXPECT_EQ(kept->Status(), fresh->Status());
      EXPECT_EQ(kept->SearchedLengths(), fresh->SearchedLengths()) << r.seed;
      // The record at bin 5 is passed through without success, so its kept bins are not compared.
      if (fresh->Status() == TIONoiseReductor::StatusSuccess()) {
        EXPECT_EQ(kept->KeptBins(), fresh->KeptBins()) << r.seed;
      }
      ASSERT_EQ(kept->Data().size(), fresh->Data().size()) << r.seed;
      // Comparing the bit patterns tells -0 from +0 and reports the first sample that differs.
      for (size_t i = 0; i < kept->Data().size(); ++i)
        ASSERT_EQ(std::bit_cast<uint64_t>(kept->Data()[i]), std::bit_cast<uint64_t>(fresh->Data()[i]))
            << "fftw " << fftw << " seed " << r.seed << " sample " << i;
      // The address picks out the second entry, which repeats the first. The lengths its search
      // visits are then all kept already, so the plan count must not move.
      if (&r == &records[1]) {
        EXPECT_EQ(kept->PlansCreated(), plansBefore) << "a repeated record plans nothing";
      }
    }
  }
  // The option would otherwise stay on for later tests.
  korvex_m_setopt(KORVEX_M_OPT_FFTW3, 0);
}

TEST(NoiseReductor, NoiseDiffRoundTripsThroughItsChunk) {
  const auto block = Reductor();
  block->SetNoiseDiff(20);
  EXPECT_EQ(RoundTrip(block.get())->NoiseDiff(), 20);
  // 20 was saved, so the 6 is the default of a block whose chunk is missing.
  EXPECT_EQ(RoundTrip(block.get(), [](TIFFHelper& h) { h.Remove("NORE"); })->NoiseDiff(), 6);
  EXPECT_EQ(RoundTrip(block.get(),
                      [](TIFFHelper& h) {
                        // These 8 bytes are fewer than the block expects. None of the values is
                        // taken over, and the default of 6 stays.
                        const int32_t shortRecord[2] = {0x7FFFFFFF, -1};
                        h.Write("NORE", shortRecord, sizeof(shortRecord));
                      })
                ->NoiseDiff(),
            6);
  // Values beyond the item's range are kept as they are.
  block->SetNoiseDiff(-4);
  EXPECT_EQ(RoundTrip(block.get())->NoiseDiff(), -4);
}

}  // namespace
