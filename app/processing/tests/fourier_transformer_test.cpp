/*
 * Runs real samples through the transformer and compares the resulting bins with FFTW's spectrum,
 * the error being taken relative to the largest reference bin. Transform does the set-up for the
 * agreement and shared-buffer tests: method and count first, then the buffers, then Execute. The
 * remaining tests drive a transformer themselves to check which routine a length selects, what
 * state survives between calls, and how empty or unusable lengths end. FftwBackEnd guards a
 * library option that applies to the whole process, so a test that changes it cannot influence the
 * next one.
 */
#include "processing/fourier/fourier_transformer.h"

#include "arrays/lib_korvex_m.h"
#include "processing/fourier/fourier_errors.h"
#include "processing/tests/fftw_oracle.h"

#include "libkorvex-m.h"

#include <gtest/gtest.h>

namespace {

// The output is sized only after method and count are set, because the minimum length depends on
// both: 7 samples need 4 bins with efmIPP but 7 with efmInternal.
std::vector<TComplex> Transform(const std::vector<double>& x, TFourierMethod method) {
  TFourierTransformer t;
  t.SetFourierMethod(method);
  t.SetCount(int32_t(x.size()));
  std::vector<TComplex> out(size_t(t.DestComplexLengthMinimum()));
  t.SetSrcReal(x.data());
  t.SetDestComplex(out.data());
  t.Execute();
  return out;
}

// The library's FFTW back end on (when it can be loaded) or off for one test, and back as it was
// afterwards: the start-up registration may have switched it on for the whole process.
class FftwBackEnd {
 public:
  // The old setting is read before the new one is written, since the destructor has nothing else
  // to restore from. A nonzero result from korvex_m_setopt leaves available_ false, and the caller
  // is expected to skip its checks.
  explicit FftwBackEnd(bool on) {
    StartLibKorvexM();
    korvex_m_getopt(KORVEX_M_OPT_FFTW3, &before_);
    available_ = korvex_m_setopt(KORVEX_M_OPT_FFTW3, on) == 0;
  }
  ~FftwBackEnd() { korvex_m_setopt(KORVEX_M_OPT_FFTW3, before_); }
  bool available() const { return available_; }

 private:
  // Starts at 0 so that the destructor passes a defined value even if korvex_m_getopt leaves it
  // untouched.
  int32_t before_ = 0;
  bool available_;
};

TEST(FourierTransformer, DefaultMethodAgreesWithFftwOnEitherBackEnd) {
  for (bool fftw : {false, true}) {
    const FftwBackEnd backEnd(fftw);
    if (!backEnd.available()) continue;
    for (int32_t n : {1, 2, 7, 8, 1000, 1024, 2 * 1031, 65536}) {
      const auto x = RandomSamples(n);
      const auto got = Transform(x, efmIPP);
      // Length 7 gives 4 bins, 8 gives 5 and 1 gives 1. This is an ASSERT because the size then
      // serves as the number of reference bins to read.
      ASSERT_EQ(got.size(), size_t(n / 2 + 1));
      EXPECT_LT(RelativeError(FftwSpectrum(x), got.data(), got.size()), Tolerance(n)) << n << " fftw " << fftw;
    }
  }
}

TEST(FourierTransformer, InternalMethodChoosesItsRoutineByLength) {
  struct Case {
    int32_t n;
    TInternalFourierMethod method;
  };
  // The pairs sit on either side of a limit: 1048576 is 2^20 and still takes the power-of-two
  // routine, while 2^21 goes to ifmPFA; the prime factor 1021 is still accepted there, 1031 is
  // not.
  const Case cases[] = {{1, ifmPowersOfTwo}, {1048576, ifmPowersOfTwo}, {2097152, ifmPFA},
                        {1000, ifmPFA},      {2 * 1031, ifmDFT},        {2 * 1021, ifmPFA}};
  for (const auto& c : cases) {
    TFourierTransformer t;
    t.SetFourierMethod(efmInternal);
    t.SetCount(c.n);
    t.Prepare();
    EXPECT_EQ(t.InternalMethod(), c.method) << c.n;
  }
}

TEST(FourierTransformer, InternalMethodAgreesWithFftw) {
  for (int32_t n : {8, 1000, 2 * 1031}) {
    const auto x = RandomSamples(n);
    const auto got = Transform(x, efmInternal);
    const size_t bins = n == 2 * 1031 ? size_t(n / 2) : size_t(n);
    const bool conjugated = n == 8;  // the radix-2 path turns the other way
    EXPECT_LT(RelativeError(FftwSpectrum(x), got.data(), bins, conjugated), 10 * Tolerance(n)) << n;
  }
}

TEST(FourierTransformer, InternalMethodIsAccurateToDoublePrecisionAtEveryLength) {
  struct Case {
    int32_t n;
    TInternalFourierMethod method;
  };
  const Case cases[] = {
      {1000, ifmPFA},     {1024, ifmPowersOfTwo},  {2 * 1021, ifmPFA},        {2 * 1031, ifmDFT},
      {10007, ifmDFT},    {65536, ifmPowersOfTwo}, {1 << 20, ifmPowersOfTwo}, {3 * 7 * 11 * 13, ifmPFA},
      {3 * 1031, ifmDFT}, {2, ifmPowersOfTwo},     {1, ifmPowersOfTwo}};
  for (const Case& c : cases) {
    const auto x = RandomSamples(c.n);
    TFourierTransformer t;
    t.SetFourierMethod(efmInternal);
    t.SetCount(c.n);
    std::vector<TComplex> got(static_cast<size_t>(c.n));
    t.SetSrcReal(x.data());
    t.SetDestComplex(got.data());
    t.Execute();
    // The bin count and the conjugation below are derived from c.method, so the comparison would
    // mean nothing if another routine had run.
    ASSERT_EQ(t.InternalMethod(), c.method) << c.n;
    const size_t bins = c.method == ifmDFT ? size_t(c.n / 2) : size_t(c.n);
    const double error = RelativeError(FftwSpectrum(x), got.data(), bins, c.method == ifmPowersOfTwo);
    // This bound does not grow with the length: at 2^20 Tolerance would allow about 1e-10, here it
    // stays 5e-14.
    EXPECT_LT(error, kDoublePrecision) << c.n;
  }
}

TEST(FourierTransformer, ALengthBeyondTheChirpZTablesIsASizeError) {
  TFourierTransformer t;
  t.SetFourierMethod(efmInternal);
  t.SetCount(2147483647);  // prime
  EXPECT_THROW(t.Prepare(), EFourierOutOfMemory);
  // A failed preparation must not leave a routine selected.
  EXPECT_EQ(t.InternalMethod(), ifmNone);
}

TEST(FourierTransformer, SharedBufferGivesTheSameBins) {
  for (TFourierMethod method : {efmIPP, efmInternal}) {
    for (int32_t n : {7, 8, 1000}) {
      const auto x = RandomSamples(n);
      const auto apart = Transform(x, method);
      std::vector<TComplex> shared(static_cast<size_t>(n));  // room for N values whatever the method
      // The n samples fill the first half of the buffer, so writing bin k replaces samples 2k and
      // 2k + 1; a routine that still needed them afterwards would give different bins.
      auto* samples = reinterpret_cast<double*>(shared.data());
      std::copy(x.begin(), x.end(), samples);
      TFourierTransformer t;
      t.SetFourierMethod(method);
      t.SetCount(n);
      t.SetSrcReal(samples);
      t.SetDestComplex(shared.data());
      t.Execute();
      for (size_t k = 0; k < apart.size(); ++k) {
        EXPECT_DOUBLE_EQ(shared[k].re, apart[k].re) << n << " bin " << k;
        EXPECT_DOUBLE_EQ(shared[k].im, apart[k].im) << n << " bin " << k;
      }
    }
  }
}

TEST(FourierTransformer, RepeatedExecutionReusesThePreparedPlan) {
  auto x = RandomSamples(1000);
  std::vector<TComplex> out(501);
  TFourierTransformer t;
  t.SetCount(1000);
  t.SetSrcReal(x.data());
  t.SetDestComplex(out.data());
  t.Execute();
  x = RandomSamples(1000, 99);  // same buffer, new samples
  // Assigning to x can change the address its data lives at, so the source pointer is set again;
  // count, method and destination stay as they were.
  t.SetSrcReal(x.data());
  t.Execute();
  EXPECT_LT(RelativeError(FftwSpectrum(x), out.data(), out.size()), Tolerance(1000));
}

TEST(FourierTransformer, NothingHappensWithoutSamples) {
  for (TFourierMethod method : {efmIPP, efmInternal}) {
    // No buffers are set here, so Execute has to return before it touches a pointer.
    for (int32_t n : {0, -3}) {
      TFourierTransformer t;
      t.SetFourierMethod(method);
      t.SetCount(n);
      EXPECT_NO_THROW(t.Execute());
      EXPECT_NO_THROW(TFourierTransformer::Perform(nullptr, nullptr, n));
    }
  }
}

TEST(FourierTransformer, MethodSetterTakesOnlyInternalAndDefault) {
  TFourierTransformer t;
  EXPECT_EQ(t.FourierMethod(), efmIPP);
  // A request for efmFFTW is ignored without an error, and the default stays in force.
  t.SetFourierMethod(efmFFTW);
  EXPECT_EQ(t.FourierMethod(), efmIPP);
  t.SetCount(8);
  EXPECT_EQ(t.DestComplexLengthMinimum(), 5);
  t.SetCount(7);
  EXPECT_EQ(t.DestComplexLengthMinimum(), 4);
  t.SetFourierMethod(efmInternal);
  EXPECT_EQ(t.DestComplexLengthMinimum(), 7);
  t.Prepare();
  t.SetFourierMethod(efmInternal);
  EXPECT_EQ(t.InternalMethod(), ifmPFA) << "setting the same method keeps the preparation";
  // Changing to a different method discards the preparation, so the routine reads ifmNone until
  // the next one.
  t.SetFourierMethod(efmIPP);
  EXPECT_EQ(t.InternalMethod(), ifmNone);
}

TEST(FourierTransformer, UsableLengthErrorsAreSizeErrors) {
  // Callers fall back to another length on EFourierSize, which covers both others.
  EXPECT_THROW(throw EFourierOutOfMemory(), EFourierSize);
  EXPECT_THROW(throw EFourierOrderErr(), EFourierSize);
  EXPECT_EQ(EFourierOutOfMemory().Message(), "EFourierOutOfMemory");
}

}  // namespace
