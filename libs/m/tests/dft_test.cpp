/*
 * Checks the real-to-complex DFT, its inverse, the scaled divn forms and the plan interface in
 * double and single precision. Api maps a precision to its functions, so each check is written
 * once as a template. DftTest runs its cases on the built-in back end and again on FFTW, and
 * compares with reference tables, a direct sum and round trips. Further fixtures compare the two
 * back ends, demand equal bits across processor levels and from kept plans, and test buffer
 * alignment. The back end is a library-wide option that a plan takes up when it is created, so
 * tests set it after korvex_m_init and fixtures that change it reset it before korvex_m_fini.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstring>
#include <random>
#include <thread>

#include "iir_reference.h"
#include "processor_levels.h"
#include "libkorvex-m.h"

namespace {

using korvex_m_test::expect_close;

// Left undefined, so a precision without a specialization fails to compile.
template <class T>
struct Api;

template <>
struct Api<double> {
  using C = korvex_m_complex_f64;
  static constexpr auto dft = korvex_m_dft_f64;
  static constexpr auto divn = korvex_m_dft_divn_f64;
  static constexpr auto idft = korvex_m_idft_f64;
  static constexpr auto create = korvex_m_dft_plan_create_r2c_1d_f64;
  static constexpr auto execute = korvex_m_dft_plan_execute_r2c_1d_f64;
  static constexpr auto execute_divn = korvex_m_dft_plan_execute_r2c_1d_divn_f64;
  static constexpr auto icreate = korvex_m_idft_plan_create_c2r_1d_f64;
  static constexpr auto iexecute = korvex_m_idft_plan_execute_c2r_1d_f64;
  // Error allowed per sample of length; the checks multiply it by N, so 1000 samples in f64 may
  // differ by 1e-9.
  static constexpr double tol = 1e-12;
};

template <>
struct Api<float> {
  using C = korvex_m_complex_f32;
  static constexpr auto dft = korvex_m_dft_f32;
  static constexpr auto divn = korvex_m_dft_divn_f32;
  static constexpr auto idft = korvex_m_idft_f32;
  static constexpr auto create = korvex_m_dft_plan_create_r2c_1d_f32;
  static constexpr auto execute = korvex_m_dft_plan_execute_r2c_1d_f32;
  static constexpr auto execute_divn = korvex_m_dft_plan_execute_r2c_1d_divn_f32;
  static constexpr auto icreate = korvex_m_idft_plan_create_c2r_1d_f32;
  static constexpr auto iexecute = korvex_m_idft_plan_execute_c2r_1d_f32;
  static constexpr double tol = 2e-5;
};

template <class C>
std::vector<std::complex<double>> as_complex(const std::vector<C>& v) {
  std::vector<std::complex<double>> out;
  for (const auto& c : v) out.emplace_back(c.re, c.im);
  return out;
}

// The seed fixes the samples, so calling again with the same n and seed gives the same record, and
// two transforms can be compared without passing it around.
std::vector<double> random_samples(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> x(n);
  for (auto& v : x) v = dist(gen);
  return x;
}

// The half spectrum by the defining sum, in long double.
std::vector<std::complex<double>> direct_dft(const std::vector<double>& x) {
  const size_t n = x.size();
  std::vector<std::complex<double>> out;
  // A real signal of n samples has n / 2 + 1 independent bins: 5 for n = 8, 3 for n = 5. The
  // others are complex conjugates of these.
  for (size_t k = 0; k <= n / 2; ++k) {
    long double re = 0, im = 0;
    for (size_t j = 0; j < n; ++j) {
      // Reducing k * j modulo n keeps the angle within one turn, where cos and sin lose less
      // accuracy. For n = 8, k = 3 and j = 5 the factor is 15 % 8 = 7.
      const long double phase = -2.0L * 3.14159265358979323846264338327950288L * ((k * j) % n) / n;
      re += x[j] * std::cos(phase);
      im += x[j] * std::sin(phase);
    }
    out.emplace_back(static_cast<double>(re), static_cast<double>(im));
  }
  return out;
}

enum class Backend { BuiltIn, Fftw };

// Each test body runs once per Backend value. When FFTW cannot be switched on, SetUp skips the
// body, but TearDown still runs, so the init call stays paired with its fini.
class DftTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    korvex_m_init();
    const int32_t on = GetParam() == Backend::Fftw;
    // Double and single precision have separate switches, and both must accept the value because
    // most tests here use both.
    if (korvex_m_setopt(KORVEX_M_OPT_FFTW3, on) != 0 || korvex_m_setopt(KORVEX_M_OPT_FFTW3F, on) != 0)
      GTEST_SKIP() << "FFTW is not available";
  }
  void TearDown() override {
    // The options are reset so that the next test does not inherit FFTW.
    korvex_m_setopt(KORVEX_M_OPT_FFTW3, 0);
    korvex_m_setopt(KORVEX_M_OPT_FFTW3F, 0);
    korvex_m_fini();
  }

  // Runs the one-shot transform in precision T and widens the bins to double, so both precisions
  // share the comparison code. It returns a value, which rules out the ASSERT macros.
  template <class T>
  std::vector<std::complex<double>> forward(const std::vector<double>& x) {
    using A = Api<T>;
    const std::vector<T> in(x.begin(), x.end());
    std::vector<typename A::C> out(x.size() / 2 + 1);
    EXPECT_EQ(A::dft(in.data(), in.size(), out.data(), out.size()), 0) << "N = " << x.size();
    return as_complex(out);
  }

  template <class T>
  void check_against_direct_sums() {
    // Covers the trivial lengths, powers of two, primes such as 97 and mixed products such as 24
    // and 1000.
    for (size_t n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 16, 17, 24, 31, 32, 33, 97, 128, 1000}) {
      const auto x = random_samples(n, static_cast<unsigned>(n));
      expect_close(forward<T>(x), direct_dft(x), Api<T>::tol * n, 0.0, "N = " + std::to_string(n));
    }
  }

  // The inverse is not normalized: going forward and back multiplies the samples by N. The check
  // therefore compares with n * in[i] and lets the tolerance grow with n as well.
  template <class T>
  void check_round_trip() {
    using A = Api<T>;
    for (size_t n : {1, 2, 7, 64, 1000, 1024, 10007}) {
      std::vector<T> x(n), y(n), x2(n), y2(n);
      for (size_t i = 0; i < n; ++i) x[i] = static_cast<T>(std::sin(0.3 * i) + 0.25 * (i % 7));
      std::vector<typename A::C> spectrum(n / 2 + 1), spectrum2(n / 2 + 1);
      // Both directions share one plan type; the plan itself remembers which way it runs.
      korvex_m_dft_plan *fwd = nullptr, *inv = nullptr;
      ASSERT_EQ(A::create(x.data(), n, spectrum.data(), spectrum.size(), &fwd), 0);
      ASSERT_EQ(A::icreate(spectrum.data(), spectrum.size(), y.data(), n, &inv), 0);
      // The second round runs the plans on other buffers of the same alignment.
      for (int round = 0; round < 2; ++round) {
        auto& in = round == 0 ? x : x2;
        auto& bins = round == 0 ? spectrum : spectrum2;
        auto& out = round == 0 ? y : y2;
        // x2 already has n elements, so this copies the values and gives round two the same input
        // at another address.
        if (round == 1) x2 = x;
        ASSERT_EQ(A::execute(fwd, in.data(), n, bins.data(), bins.size()), 0);
        ASSERT_EQ(A::iexecute(inv, bins.data(), bins.size(), out.data(), n), 0);
        for (size_t i = 0; i < n; ++i)
          ASSERT_NEAR(out[i], static_cast<T>(n) * in[i], A::tol * 20 * n) << "N = " << n << " i = " << i;
      }
      korvex_m_dft_plan_destroy(fwd);
      korvex_m_idft_plan_destroy(inv);
    }
  }

  // FFTW's complex-to-real transforms may overwrite their input unless told otherwise, so the
  // promise that the spectrum survives needs its own test. It covers the one-shot call, plan
  // creation and two executions of the plan.
  template <class T>
  void check_inverse_keeps_input() {
    using A = Api<T>;
    for (size_t n : {12, 1000, 1024, 4096}) {
      std::vector<typename A::C> spectrum(n / 2 + 1);
      // The first bin, and the last one for an even n, belong to real sums, so their imaginary
      // parts are set to zero. The other bins get 0.5.
      for (size_t k = 0; k < spectrum.size(); ++k)
        spectrum[k] = {static_cast<T>(1.0 / (k + 1)), static_cast<T>(k == 0 || 2 * k == n ? 0 : 0.5)};
      // Copied before the first library call, so a change made by any of the later steps shows up
      // at the end.
      const auto before = spectrum;
      std::vector<T> out(n);
      ASSERT_EQ(A::idft(spectrum.data(), spectrum.size(), out.data(), n), 0);
      korvex_m_dft_plan* plan = nullptr;
      ASSERT_EQ(A::icreate(spectrum.data(), spectrum.size(), out.data(), n, &plan), 0);
      ASSERT_EQ(A::iexecute(plan, spectrum.data(), spectrum.size(), out.data(), n), 0);
      ASSERT_EQ(A::iexecute(plan, spectrum.data(), spectrum.size(), out.data(), n), 0);
      korvex_m_idft_plan_destroy(plan);
      EXPECT_EQ(std::memcmp(before.data(), spectrum.data(), before.size() * sizeof(spectrum[0])), 0) << "N = " << n;
    }
  }
};

TEST_P(DftTest, MatchesNumpyRealTransforms) {
  for (const auto& r : korvex_m_test::read_reference("dft_rfft.txt", "rfft")) {
    const auto n = static_cast<size_t>(r.number(0));
    const auto x = korvex_m_test::table_signal(n);
    // The table's line holds N after the keyword, then the bins.
    std::vector<std::complex<double>> expected;
    const auto& v = r.design;
    // Entry 0 is N, so the first bin is entries 1 and 2, and bin k starts at entry 1 + 2k.
    for (size_t i = 1; i + 1 < v.size(); i += 2) expected.emplace_back(std::stod(v[i]), std::stod(v[i + 1]));
    expect_close(forward<double>(x), expected, 1e-12 * n, 1e-12, "f64 N = " + std::to_string(n));
    expect_close(forward<float>(x), expected, 2e-5 * n, 1e-5, "f32 N = " + std::to_string(n));
  }
}

TEST_P(DftTest, MatchesTheDefiningSumForEveryLengthShape) {
  check_against_direct_sums<double>();
  check_against_direct_sums<float>();
}

TEST_P(DftTest, ForwardThenInverseGivesNTimesTheSamples) {
  check_round_trip<double>();
  check_round_trip<float>();
}

TEST_P(DftTest, InverseLeavesItsSpectrumUntouched) {
  check_inverse_keeps_input<double>();
  check_inverse_keeps_input<float>();
}

// The divn forms divide by N. A sine of amplitude 3 over 16 samples has an unscaled bin of 24,
// which gives 1.5, and the single-sided form doubles that to 3. The DC bin is not doubled, but the
// Nyquist bin is: it goes from 3 to 6.
TEST_P(DftTest, DivNGivesAmplitudes) {
  constexpr size_t n = 16;
  constexpr double amplitude = 3.0;
  struct Case {
    const char* signal;
    size_t bin;
    bool single_sided;
    double magnitude;
  };
  const Case cases[] = {
      {"dc", 0, false, amplitude},  {"dc", 0, true, amplitude},       {"sine", 3, false, amplitude / 2},
      {"sine", 3, true, amplitude}, {"nyquist", 8, false, amplitude}, {"nyquist", 8, true, 2 * amplitude},
  };
  for (const auto& c : cases) {
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i) {
      const std::string s = c.signal;
      // The sine completes exactly c.bin periods in the record, so its energy falls into that one
      // bin and the rest must be near zero. The Nyquist signal alternates between 3 and -3.
      x[i] = s == "dc"     ? amplitude
             : s == "sine" ? amplitude * std::sin(2 * M_PI * c.bin * i / n)
                           : amplitude * std::cos(M_PI * i);
    }
    std::vector<korvex_m_complex_f64> out(n / 2 + 1);
    ASSERT_EQ(korvex_m_dft_divn_f64(x.data(), n, out.data(), out.size(), c.single_sided), 0);
    const auto bins = as_complex(out);
    for (size_t k = 0; k < bins.size(); ++k)
      EXPECT_NEAR(std::abs(bins[k]), k == c.bin ? c.magnitude : 0.0, 1e-12) << c.signal << " bin " << k;

    korvex_m_dft_plan* plan = nullptr;
    // The same signal in single precision goes through a plan, which covers the executing divn
    // form beside the one-shot one.
    std::vector<float> xf(x.begin(), x.end());
    std::vector<korvex_m_complex_f32> outf(n / 2 + 1);
    ASSERT_EQ(korvex_m_dft_plan_create_r2c_1d_f32(xf.data(), n, outf.data(), outf.size(), &plan), 0);
    ASSERT_EQ(korvex_m_dft_plan_execute_r2c_1d_divn_f32(plan, xf.data(), n, outf.data(), outf.size(), c.single_sided),
              0);
    korvex_m_dft_plan_destroy(plan);
    EXPECT_NEAR(std::hypot(outf[c.bin].re, outf[c.bin].im), c.magnitude, 1e-5) << c.signal;
  }
}

TEST_P(DftTest, EdgeBinsOfAnEvenLengthAreRealSums) {
  // Bin 0 is the plain sum, 36. Bin 4 is the alternating sum 1 - 2 + 3 - 4 + 5 - 6 + 7 - 8 = -4.
  const std::vector<double> x{1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<korvex_m_complex_f64> out(5);
  ASSERT_EQ(korvex_m_dft_f64(x.data(), x.size(), out.data(), out.size()), 0);
  EXPECT_NEAR(out[0].re, 36.0, 1e-13);
  EXPECT_NEAR(out[4].re, -4.0, 1e-13);
  // The imaginary parts are compared exactly: these bins must hold a true zero, not a small
  // rounding residue.
  EXPECT_EQ(out[0].im, 0.0);
  EXPECT_EQ(out[4].im, 0.0);
}

TEST_P(DftTest, OneShotCallsRunOnSeveralThreadsAtOnce) {
  const auto x = random_samples(384, 5);
  // Computed before the threads start and only read by them afterwards.
  const auto expected = forward<double>(x);
  std::vector<std::thread> threads;
  // Each thread counts in its own slot, so no lock is needed, and the slots are read after the
  // joins.
  std::vector<int> mismatches(4, 0);
  for (size_t t = 0; t < mismatches.size(); ++t)
    threads.emplace_back([&, t] {
      std::vector<korvex_m_complex_f64> out(x.size() / 2 + 1);
      for (int round = 0; round < 50; ++round) {
        if (korvex_m_dft_f64(x.data(), x.size(), out.data(), out.size()) != 0) ++mismatches[t];
        for (size_t k = 0; k < out.size(); ++k)
          if (std::abs(std::complex<double>(out[k].re, out[k].im) - expected[k]) > 1e-12) ++mismatches[t];
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// Each refused call must leave its output as it was. Buffers start at -7, and the final loops
// check them after all the calls, including the two plan creations that succeed on these same
// buffers.
TEST_P(DftTest, RefusesCallsThatDoNotFitAndWritesNothing) {
  const korvex_m_complex_f64 untouched{-7.0, -7.0};
  std::vector<double> x(5, 1.0), y(5, -7.0);
  std::vector<korvex_m_complex_f64> bins(4, untouched);
  // Five samples have three bins.
  EXPECT_EQ(korvex_m_dft_f64(x.data(), 5, bins.data(), 4), KORVEX_M_ERROR_DATA_LENGTH);
  EXPECT_EQ(korvex_m_idft_f64(bins.data(), 4, y.data(), 5), KORVEX_M_ERROR_DATA_LENGTH);
  // Starts as a non-null pointer that is no plan, to show that a failed creation sets it to null.
  korvex_m_dft_plan* plan = reinterpret_cast<korvex_m_dft_plan*>(&x);
  EXPECT_EQ(korvex_m_dft_plan_create_r2c_1d_f64(x.data(), 5, bins.data(), 4, &plan), KORVEX_M_ERROR_DATA_LENGTH);
  EXPECT_EQ(plan, nullptr);
  // One bin is the matching count for 0 / 2 + 1, so it is the zero length itself that is refused.
  EXPECT_EQ(korvex_m_dft_f64(x.data(), 0, bins.data(), 1), KORVEX_M_FAILED);
  EXPECT_EQ(korvex_m_dft_f64(nullptr, 5, bins.data(), 3), KORVEX_M_NULLPTR);

  korvex_m_dft_plan *fwd = nullptr, *inv = nullptr;
  ASSERT_EQ(korvex_m_dft_plan_create_r2c_1d_f64(x.data(), 5, bins.data(), 3, &fwd), 0);
  ASSERT_EQ(korvex_m_idft_plan_create_c2r_1d_f64(bins.data(), 3, y.data(), 5, &inv), 0);
  std::vector<double> x6(6, 1.0);
  std::vector<float> xf(5, 1.0f);
  std::vector<korvex_m_complex_f32> binsf(3);
  // Execution takes the lengths again and compares them with the plan's own.
  EXPECT_EQ(korvex_m_dft_plan_execute_r2c_1d_f64(fwd, x6.data(), 6, bins.data(), 3), KORVEX_M_INVALID_PLAN);
  EXPECT_EQ(korvex_m_dft_plan_execute_r2c_1d_f64(fwd, x.data(), 5, bins.data(), 4), KORVEX_M_INVALID_PLAN);
  // A plan is also tied to its precision and its direction: the next three calls pass a double
  // plan to the float function, a forward plan to the inverse and an inverse plan to the forward
  // divn form.
  EXPECT_EQ(korvex_m_dft_plan_execute_r2c_1d_f32(fwd, xf.data(), 5, binsf.data(), 3), KORVEX_M_INVALID_PLAN);
  EXPECT_EQ(korvex_m_idft_plan_execute_c2r_1d_f64(fwd, bins.data(), 3, y.data(), 5), KORVEX_M_INVALID_PLAN);
  EXPECT_EQ(korvex_m_dft_plan_execute_r2c_1d_divn_f64(inv, x.data(), 5, bins.data(), 3, false), KORVEX_M_INVALID_PLAN);
  // A null plan has its own code, distinct from a plan that does not match.
  EXPECT_EQ(korvex_m_dft_plan_execute_r2c_1d_f64(nullptr, x.data(), 5, bins.data(), 3), KORVEX_M_NULLPTR);
  EXPECT_EQ(korvex_m_idft_plan_execute_c2r_1d_f64(nullptr, bins.data(), 3, y.data(), 5), KORVEX_M_NULLPTR);
  for (const auto& b : bins) EXPECT_EQ(b.re, untouched.re);
  for (double v : y) EXPECT_EQ(v, -7.0);
  // Either destroy function takes a plan of either direction.
  korvex_m_idft_plan_destroy(fwd);
  korvex_m_dft_plan_destroy(inv);
  korvex_m_dft_plan_destroy(nullptr);
}

TEST_P(DftTest, DestroyedAndMadeUpPlansAreRefused) {
  std::vector<double> x(8, 1.0), y(8);
  std::vector<korvex_m_complex_f64> bins(5);
  korvex_m_dft_plan* destroyed = nullptr;
  ASSERT_EQ(korvex_m_dft_plan_create_r2c_1d_f64(x.data(), 8, bins.data(), 5, &destroyed), 0);
  korvex_m_dft_plan_destroy(destroyed);
  // Zeroed static storage that was never a plan, aligned to 64 bytes so that the address alone
  // does not give it away.
  alignas(64) static unsigned char bytes[512];
  auto* madeUp = reinterpret_cast<korvex_m_dft_plan*>(bytes);
  for (korvex_m_dft_plan* stale : {destroyed, madeUp}) {
    EXPECT_EQ(korvex_m_dft_plan_execute_r2c_1d_f64(stale, x.data(), 8, bins.data(), 5), KORVEX_M_INVALID_PLAN);
    EXPECT_EQ(korvex_m_dft_plan_execute_r2c_1d_divn_f64(stale, x.data(), 8, bins.data(), 5, true),
              KORVEX_M_INVALID_PLAN);
    EXPECT_EQ(korvex_m_idft_plan_execute_c2r_1d_f64(stale, bins.data(), 5, y.data(), 8), KORVEX_M_INVALID_PLAN);
    // The alignment query reports a bad plan through its return value, where a good plan would
    // give an alignment.
    EXPECT_EQ(korvex_m_dft_alignment_of(stale, x.data()), KORVEX_M_INVALID_PLAN);
    // Destroying a stale handle has no result to check; the test only has to survive it. For the
    // first handle this repeats an earlier destroy.
    korvex_m_dft_plan_destroy(stale);
    korvex_m_idft_plan_destroy(stale);
  }
}

// The lambda names the instances, so reports show BuiltIn and Fftw instead of indices.
INSTANTIATE_TEST_SUITE_P(Backends, DftTest, ::testing::Values(Backend::BuiltIn, Backend::Fftw),
                         [](const auto& info) { return info.param == Backend::BuiltIn ? "BuiltIn" : "Fftw"; });

// The built-in back end against FFTW on the length shapes that take different
// paths: powers of two, small factors, primes (by the chirp-z convolution),
// lengths with one large prime factor, and odd prime passes at every stride
// (1, below and above the vector width, with and without twiddles), on
// buffers one element off alignment.
class BuiltInAgainstFftwTest : public ::testing::Test {
 protected:
  void SetUp() override {
    korvex_m_init();
    // Comparing needs both back ends, so the whole test is skipped when FFTW is missing in either
    // precision.
    if (korvex_m_setopt(KORVEX_M_OPT_FFTW3, 1) != 0 || korvex_m_setopt(KORVEX_M_OPT_FFTW3F, 1) != 0)
      GTEST_SKIP() << "FFTW is not available";
  }
  void TearDown() override {
    korvex_m_setopt(KORVEX_M_OPT_FFTW3, 0);
    korvex_m_setopt(KORVEX_M_OPT_FFTW3F, 0);
    korvex_m_fini();
  }

  // Misaligned views into buffers one element longer than the transform needs.
  template <class T>
  struct Buffers {
    using C = typename Api<T>::C;
    // The bins are kept as plain scalars: n = 8 needs 5 complex values, so 10 scalars plus the one
    // that shifts the start.
    explicit Buffers(size_t n) : samples(n + 1), bins(2 * (n / 2 + 1) + 1) {}
    T* x() { return samples.data() + 1; }
    // Starting one scalar in puts the complex values half an element off their usual alignment.
    C* X() { return reinterpret_cast<C*>(bins.data() + 1); }
    std::vector<T> samples, bins;
  };

  // Affects plans created from now on. The results are not checked, since SetUp has already seen
  // FFTW accepted.
  static void use_fftw(bool on) {
    korvex_m_setopt(KORVEX_M_OPT_FFTW3, on);
    korvex_m_setopt(KORVEX_M_OPT_FFTW3F, on);
  }

  // Forward and inverse through a plan of the back end chosen now.
  template <class T>
  static void transform(size_t n, const std::vector<T>& x, std::vector<T>& X, std::vector<T>& y) {
    using A = Api<T>;
    // Results go out through X and y because ASSERT macros need a function that returns void.
    Buffers<T> b(n);
    std::copy(x.begin(), x.end(), b.x());
    korvex_m_dft_plan *fwd = nullptr, *inv = nullptr;
    ASSERT_EQ(A::create(b.x(), n, b.X(), n / 2 + 1, &fwd), 0) << n;
    ASSERT_EQ(A::execute(fwd, b.x(), n, b.X(), n / 2 + 1), 0) << n;
    // Skips the one scalar of padding, so both back ends' results line up from index 0.
    X.assign(b.bins.begin() + 1, b.bins.end());
    // The inverse writes over the forward input, which is no longer needed since the caller still
    // has x.
    ASSERT_EQ(A::icreate(b.X(), n / 2 + 1, b.x(), n, &inv), 0) << n;
    ASSERT_EQ(A::iexecute(inv, b.X(), n / 2 + 1, b.x(), n), 0) << n;
    y.assign(b.x(), b.x() + n);
    korvex_m_dft_plan_destroy(fwd);
    korvex_m_idft_plan_destroy(inv);
  }

  // The largest difference relative to the largest magnitude of the reference.
  template <class T>
  static double relative_error(const std::vector<T>& actual, const std::vector<T>& expected) {
    double diff = 0, peak = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
      diff = std::max(diff, std::abs(static_cast<double>(actual[i]) - static_cast<double>(expected[i])));
      peak = std::max(peak, std::abs(static_cast<double>(expected[i])));
    }
    // For an all-zero reference there is nothing to divide by, and the absolute difference is
    // returned instead.
    return peak > 0 ? diff / peak : diff;
  }

  template <class T>
  void check(size_t n, double epsilon) {
    const auto samples = random_samples(n, static_cast<unsigned>(n));
    const std::vector<T> x(samples.begin(), samples.end());
    std::vector<T> builtin_bins, builtin_back, fftw_bins, fftw_back;
    // The switch comes before each transform call, because the plans created inside follow the
    // option in force at that moment.
    use_fftw(false);
    transform<T>(n, x, builtin_bins, builtin_back);
    use_fftw(true);
    transform<T>(n, x, fftw_bins, fftw_back);
    // Rounding error in a fast transform grows with the number of passes, roughly log2(n). For n =
    // 1024 and epsilon 1e-15 the limit is 1.1e-14.
    const double tolerance = epsilon * (1 + std::log2(static_cast<double>(n)));
    EXPECT_LE(relative_error(builtin_bins, fftw_bins), tolerance) << "forward, N = " << n;
    EXPECT_LE(relative_error(builtin_back, fftw_back), tolerance) << "inverse, N = " << n;
  }
};

TEST_F(BuiltInAgainstFftwTest, AgreesForEveryLengthShape) {
  const size_t lengths[] = {1, 2, 3, 10007, 65537, 2 * 10007, 3 * 65537, 1024, 65536, 1 << 20, 1000000,
                            3 * 5 * 7 * 11 * 13, 2 * 3 * 61 * 67,
                            // odd passes: 17, 31, 61 last at stride 64; 7 at stride 1 before 11 and 61;
                            // 13 at stride 2; 59 at stride 12
                            128 * 17, 128 * 31, 128 * 61, 2 * 7 * 11 * 61, 4 * 13 * 59, 2 * 4 * 3 * 59,
                            // a chirp-z last pass over 64 columns and over 12 (a group and a part); a
                            // large prime beside 3 columns, by the chirp-z over the whole length
                            128 * 509, 2 * 3 * 509, 2 * 4 * 3 * 10007};
  for (size_t n : lengths) {
    check<double>(n, 1e-15);
    check<float>(n, 2e-7);
  }
}

// Every level's kernels compute the same operations in the same order, so the
// bits agree with the generic form's, around every vector width and radix.
template <class T>
void expect_same_bits_on_every_level() {
  using A = Api<T>;
  std::vector<uint64_t> lengths = korvex_m_test::boundary_lengths();
  lengths.erase(lengths.begin());  // 0 has no transform
  for (uint64_t n : {4096, 10007, 2 * 3 * 61 * 67, 2 * 7 * 11 * 61, 128 * 509}) lengths.push_back(n);
  for (uint64_t n : lengths) {
    const auto samples = random_samples(n, static_cast<unsigned>(n) + 7);
    const std::vector<T> x(samples.begin(), samples.end());
    std::vector<typename A::C> generic_bins(n / 2 + 1), bins(n / 2 + 1);
    std::vector<T> generic_back(n), back(n);
    // The generic form supplies the reference, so it has to run before the loop changes the level.
    korvex_m_test::select_level(korvex_m_test::Level::Generic);
    ASSERT_EQ(A::dft(x.data(), n, generic_bins.data(), generic_bins.size()), 0);
    ASSERT_EQ(A::idft(generic_bins.data(), generic_bins.size(), generic_back.data(), n), 0);
    korvex_m_test::for_each_level([&](korvex_m_test::Level) {
      ASSERT_EQ(A::dft(x.data(), n, bins.data(), bins.size()), 0);
      // The inverse is fed the generic bins and not this level's own, so a forward mismatch cannot
      // cause an inverse one.
      ASSERT_EQ(A::idft(generic_bins.data(), generic_bins.size(), back.data(), n), 0);
      // No tolerance here: a kernel that fused or reordered an operation would change low bits and
      // fail.
      EXPECT_EQ(std::memcmp(bins.data(), generic_bins.data(), bins.size() * sizeof(bins[0])), 0) << "N = " << n;
      EXPECT_EQ(std::memcmp(back.data(), generic_back.data(), n * sizeof(T)), 0) << "N = " << n;
    });
  }
}

class DftLevelTest : public korvex_m_test::MathLibrary {};

TEST_F(DftLevelTest, EveryProcessorLevelGivesTheSameBits) {
  expect_same_bits_on_every_level<double>();
  expect_same_bits_on_every_level<float>();
}

TEST(DftPlanTest, ALengthTooLargeForTheMachineAnswersOutOfMemory) {
  korvex_m_init();
  // 2^31 - 1 is prime: its chirp-z scratch is far beyond any machine's memory.
  constexpr uint64_t n = 2147483647;
  // One element is enough because creation has to fail before it reads a sample. The lengths
  // passed are consistent, n and n / 2 + 1, so the call gets past the length check.
  double x[1] = {};
  korvex_m_complex_f64 X[1] = {};
  korvex_m_dft_plan* plan = reinterpret_cast<korvex_m_dft_plan*>(x);
  EXPECT_EQ(korvex_m_dft_plan_create_r2c_1d_f64(x, n, X, n / 2 + 1, &plan), KORVEX_M_OUT_OF_MEMORY);
  EXPECT_EQ(plan, nullptr);
  // The one-shot call has to build a plan for the same length and reports the same error.
  EXPECT_EQ(korvex_m_dft_f64(x, n, X, n / 2 + 1), KORVEX_M_OUT_OF_MEMORY);
  korvex_m_fini();
}

// One-shot calls on the built-in back end run plans kept from the calls before.
class DftKeptPlans : public korvex_m_test::MathLibrary {
 protected:
  // The same record through a plan made for it: the bits a one-shot call must give.
  template <class T>
  static std::vector<typename Api<T>::C> through_new_plan(const std::vector<T>& x, int divn) {
    using A = Api<T>;
    const size_t n = x.size();
    std::vector<typename A::C> bins(n / 2 + 1);
    korvex_m_dft_plan* plan = nullptr;
    // EXPECT is used because the function returns the bins, which the ASSERT macros do not allow.
    EXPECT_EQ(A::create(x.data(), n, bins.data(), bins.size(), &plan), 0);
    // A negative divn selects the unscaled transform, 0 the two-sided amplitudes and 1 the
    // single-sided ones.
    EXPECT_EQ(divn < 0 ? A::execute(plan, x.data(), n, bins.data(), bins.size())
                       : A::execute_divn(plan, x.data(), n, bins.data(), bins.size(), divn != 0),
              0);
    korvex_m_dft_plan_destroy(plan);
    return bins;
  }
  // The inverse counterpart: a plan created, run once and destroyed, so nothing from earlier calls
  // can influence the bits.
  template <class T>
  static std::vector<T> inverse_through_new_plan(const std::vector<typename Api<T>::C>& bins, size_t n) {
    using A = Api<T>;
    std::vector<T> y(n);
    korvex_m_dft_plan* plan = nullptr;
    EXPECT_EQ(A::icreate(bins.data(), bins.size(), y.data(), n, &plan), 0);
    EXPECT_EQ(A::iexecute(plan, bins.data(), bins.size(), y.data(), n), 0);
    korvex_m_dft_plan_destroy(plan);
    return y;
  }
  // Stricter than comparing numbers: 0.0 and -0.0 count as different. The sizes are compared first
  // so that memcmp stays within both vectors.
  template <class V>
  static bool same_bits(const std::vector<V>& a, const std::vector<V>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(V)) == 0;
  }

  // Every call shape of one precision on a record of n samples, each checked against new plans.
  template <class T>
  static void expect_one_shots_as_new_plans(size_t n) {
    using A = Api<T>;
    const auto samples = random_samples(n, static_cast<unsigned>(n));
    const std::vector<T> x(samples.begin(), samples.end());
    std::vector<typename A::C> bins(n / 2 + 1);
    ASSERT_EQ(A::dft(x.data(), n, bins.data(), bins.size()), 0);
    EXPECT_TRUE(same_bits(bins, through_new_plan(x, -1))) << "forward, N = " << n;
    // Both scalings run at the same length right after the unscaled form, so a factor left behind
    // by one call would show in the next.
    for (const int single_sided : {0, 1}) {
      ASSERT_EQ(A::divn(x.data(), n, bins.data(), bins.size(), single_sided != 0), 0);
      EXPECT_TRUE(same_bits(bins, through_new_plan(x, single_sided))) << "divn, N = " << n;
    }
    std::vector<T> y(n);
    // bins now holds the single-sided amplitudes of the last divn call. That does not matter, as
    // both inverses start from the same values.
    ASSERT_EQ(A::idft(bins.data(), bins.size(), y.data(), n), 0);
    EXPECT_TRUE(same_bits(y, inverse_through_new_plan<T>(bins, n))) << "inverse, N = " << n;
  }
};

TEST_F(DftKeptPlans, LongRecordsMatchNumpy) {
  // Lines of this table hold N and then triples of bin index, real part and imaginary part, so
  // only selected bins are compared.
  for (const auto& r : korvex_m_test::read_reference("dft_rfft_long.txt", "bins")) {
    const auto n = static_cast<size_t>(r.number(0));
    const auto x = korvex_m_test::table_signal(n);
    std::vector<korvex_m_complex_f64> first(n / 2 + 1), again(n / 2 + 1);
    ASSERT_EQ(korvex_m_dft_f64(x.data(), n, first.data(), first.size()), 0) << n;
    // The second call runs the plan the first one kept, where it kept one.
    ASSERT_EQ(korvex_m_dft_f64(x.data(), n, again.data(), again.size()), 0) << n;
    EXPECT_TRUE(same_bits(first, again)) << "N = " << n;
    const auto& v = r.design;
    // The largest listed magnitude sets the scale, so small bins are not held to their own
    // relative error.
    double peak = 0;
    for (size_t i = 1; i + 2 < v.size(); i += 3)
      peak = std::max(peak, std::hypot(std::stod(v[i + 1]), std::stod(v[i + 2])));
    for (size_t i = 1; i + 2 < v.size(); i += 3) {
      const auto k = static_cast<size_t>(std::stoull(v[i]));
      const std::complex<double> expected(std::stod(v[i + 1]), std::stod(v[i + 2]));
      EXPECT_LE(std::abs(std::complex<double>(first[k].re, first[k].im) - expected), 1e-13 * peak)
          << "N = " << n << ", bin " << k;
    }
  }
}

// More lengths than are kept, in turn and again, so that calls find plans, miss
// them and push others out; every result has the bits of a plan made for it.
TEST_F(DftKeptPlans, EveryCallGivesTheBitsOfANewPlan) {
  const size_t lengths[] = {384, 1000, 1024, 10007, 3 * 509, 2 * 10007, 7};
  // The second round meets the lengths again after the others have passed through.
  for (int round = 0; round < 2; ++round)
    for (size_t n : lengths) {
      // Both precisions run at each length, so a plan kept for one must not be handed to the
      // other.
      expect_one_shots_as_new_plans<double>(n);
      expect_one_shots_as_new_plans<float>(n);
    }
}

// Threads of one length share its kept plan one at a time; threads of more
// lengths than are kept push each other's out. Run under the thread checker.
TEST_F(DftKeptPlans, ThreadsShareTheKeptPlans) {
  const size_t lengths[] = {384, 1000, 4096, 10007, 3 * 509, 2 * 10007};
  // A record with its spectrum and its inverse, made on the main thread by plans of their own and
  // shared read-only by the threads.
  struct Expected {
    std::vector<double> x;
    std::vector<korvex_m_complex_f64> bins;
    std::vector<double> back;
  };
  std::vector<Expected> expected;
  for (size_t n : lengths) {
    Expected e{random_samples(n, static_cast<unsigned>(n) + 3), {}, {}};
    e.bins = through_new_plan(e.x, -1);
    e.back = inverse_through_new_plan<double>(e.bins, n);
    expected.push_back(std::move(e));
  }
  constexpr int kThreads = 6, kRounds = 20;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        // Half the threads stay on one length, the others walk through all of them.
        const Expected& e = expected[(t % 2 == 0 ? t / 2 : t + round) % expected.size()];
        const size_t n = e.x.size();
        std::vector<korvex_m_complex_f64> bins(n / 2 + 1);
        std::vector<double> back(n);
        if (korvex_m_dft_f64(e.x.data(), n, bins.data(), bins.size()) != 0 || !same_bits(bins, e.bins)) ++mismatches[t];
        // The inverse starts from the expected bins, so a forward mismatch is not counted a second
        // time.
        if (korvex_m_idft_f64(e.bins.data(), e.bins.size(), back.data(), n) != 0 || !same_bits(back, e.back))
          ++mismatches[t];
      }
    });
  // The counters may be read only once all threads have finished.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

// A caller's static object that holds a use of the library returns it at exit, after the
// library's own statics may be gone; the kept plans are freed then.
TEST(DftKeptPlansAtExit, TheLastFiniMayRunFromAStaticDestructor) {
  // The statement runs in a child process, since it ends in std::exit, which runs static
  // destructors. Code 1 means the transform failed; a crash in a destructor ends the child without
  // code 0 and fails the test too.
  EXPECT_EXIT(
      {
        static struct Use {
          // Statics are destroyed in reverse order of construction, so those constructed after
          // this object are gone by the time its destructor runs.
          Use() { korvex_m_init(); }
          ~Use() { korvex_m_fini(); }
        } use;
        const std::vector<double> x(1000, 1.0);
        std::vector<korvex_m_complex_f64> bins(501);
        if (korvex_m_dft_f64(x.data(), x.size(), bins.data(), bins.size()) != 0) std::exit(1);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

class DftAlignmentTest : public ::testing::Test {
 protected:
  void SetUp() override { korvex_m_init(); }
  void TearDown() override {
    korvex_m_setopt(KORVEX_M_OPT_FFTW3, 0);
    korvex_m_fini();
  }
  // With the base on a 32-byte boundary, an offset in bytes is also the misalignment. Forty
  // elements leave room for 32 samples starting one or two elements in.
  alignas(32) double samples_[40] = {};
  alignas(32) korvex_m_complex_f64 bins_[20] = {};
};

TEST_F(DftAlignmentTest, WithoutAPlanOrOnTheBuiltInBackEndIsTheAddressOrZero) {
  const char* base = reinterpret_cast<const char*>(samples_);
  // Without a plan the answer follows from the address alone: 8 bytes past the aligned base gives
  // 8.
  EXPECT_EQ(korvex_m_dft_alignment_of(nullptr, base + 8), 8);
  EXPECT_EQ(korvex_m_idft_alignment_of(nullptr, base + 4), 4);
  korvex_m_setopt(KORVEX_M_OPT_FFTW3, 0);
  korvex_m_dft_plan* plan = nullptr;
  ASSERT_EQ(korvex_m_dft_plan_create_r2c_1d_f64(samples_, 32, bins_, 17, &plan), 0);
  // Zero for an address that is 8 bytes off means that alignment does not matter to this plan.
  EXPECT_EQ(korvex_m_dft_alignment_of(plan, base + 8), 0);
  // The built-in back end runs on buffers of any alignment.
  EXPECT_EQ(korvex_m_dft_plan_execute_r2c_1d_f64(plan, samples_ + 1, 32, bins_, 17), 0);
  korvex_m_dft_plan_destroy(plan);
}

TEST_F(DftAlignmentTest, FftwPlansRefuseBuffersOfAnotherAlignmentClassAndKeepTheirBackEnd) {
  if (korvex_m_setopt(KORVEX_M_OPT_FFTW3, 1) != 0) GTEST_SKIP() << "FFTW is not available";
  korvex_m_dft_plan* plan = nullptr;
  ASSERT_EQ(korvex_m_dft_plan_create_r2c_1d_f64(samples_, 32, bins_, 17, &plan), 0);
  // Switched off after the plan exists: the calls below must still treat it as an FFTW plan.
  korvex_m_setopt(KORVEX_M_OPT_FFTW3, 0);
  const char* base = reinterpret_cast<const char*>(samples_);
  // The built-in back end would answer 0 here, so 8 shows that the plan kept its back end.
  EXPECT_EQ(korvex_m_dft_alignment_of(plan, base + 8), 8);
  EXPECT_EQ(korvex_m_dft_plan_execute_r2c_1d_f64(plan, samples_ + 1, 32, bins_, 17), KORVEX_M_INVALID_PLAN);
  // Half a complex value further on: now the samples match the plan and only the bins do not.
  auto* shifted_bins = reinterpret_cast<korvex_m_complex_f64*>(reinterpret_cast<char*>(bins_) + 8);
  EXPECT_EQ(korvex_m_dft_plan_execute_r2c_1d_f64(plan, samples_, 32, shifted_bins, 17), KORVEX_M_INVALID_PLAN);
  // Two doubles are 16 bytes, which puts the buffer back in the class the plan was made for, so
  // other addresses are accepted as long as the class agrees.
  EXPECT_EQ(korvex_m_dft_plan_execute_r2c_1d_f64(plan, samples_ + 2, 32, bins_, 17), 0);
  korvex_m_dft_plan_destroy(plan);
}

}  // namespace
