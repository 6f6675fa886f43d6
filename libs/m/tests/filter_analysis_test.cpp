/*
 * Tests the frequency response and the stability query of IIR filter states. Two wrappers call the
 * transfer-function and the zero-pole-gain variant of the response and turn their output arrays
 * into vectors, which the tests compare with stored references, with grids worked out by hand and
 * with each other. Filter states are created through the library and handed to a StatePtr; the
 * calls borrow the raw pointer, so the owner has to outlive them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "iir_reference.h"
#include "libkorvex-m.h"

namespace {

using namespace korvex_m_test;

using FilterAnalysisTest = LibraryTest;

// The two vectors run in parallel: values[i] is the complex response at frequencies[i].
struct Response {
  std::vector<double> frequencies;
  std::vector<std::complex<double>> values;
};

// Uses EXPECT because ASSERT needs a function that returns void. After a failed call the result
// still has n entries, so callers can index it.
Response freqz(korvex_m_filter_state* state, uint64_t n, double fs, bool whole, bool end_point, bool logarithmic) {
  std::vector<double> f(n);
  std::vector<korvex_m_complex_f64> h(n);
  EXPECT_EQ(korvex_m_filter_iir_freqz(state, n, fs, whole, end_point, logarithmic, f.data(), h.data()), 0);
  Response out{f, {}};
  for (const auto& v : h) out.values.emplace_back(v.re, v.im);
  return out;
}

// This variant takes no end-point flag: its grid leaves out the upper limit.
Response freqz_zpk(korvex_m_filter_state* state, uint64_t n, double fs, bool whole, bool logarithmic) {
  std::vector<double> f(n);
  std::vector<korvex_m_complex_f64> h(n);
  EXPECT_EQ(korvex_m_filter_iir_freqz_zpk(state, n, fs, whole, logarithmic, f.data(), h.data()), 0);
  Response out{f, {}};
  for (const auto& v : h) out.values.emplace_back(v.re, v.im);
  return out;
}

// Fourth-order low-pass with a cutoff of 100 at a sampling rate of 1000, the rate the tests below
// also pass for the response.
StatePtr butterworth_low_pass() {
  korvex_m_filter_state* state = nullptr;
  EXPECT_EQ(korvex_m_filter_iir_butterworth(KORVEX_M_FILTERTYPE_LOW_PASS, 4, 1000, 100, 0, &state), 0);
  return StatePtr(state);
}

TEST_F(FilterAnalysisTest, ResponsesMatchScipy) {
  for (const auto& r : read_reference("iir_designs.txt", "design")) {
    const StatePtr state = design_state(r);
    // The sampling rate is the fourth number of a record in this reference file, but the second
    // one in the resonator file below.
    const double fs = r.number(3);
    const Response tf = freqz(state.get(), 9, fs, false, true, false);
    expect_close(tf.frequencies, r["freqz_end_f"], 1e-9, 1e-12, "freqz grid of " + describe(r));
    expect_close(tf.values, r.complex("freqz_end"), 1e-9, 1e-9, "freqz of " + describe(r));
    const Response zpk = freqz_zpk(state.get(), 9, fs, true, false);
    expect_close(zpk.frequencies, r["freqz_zpk_whole_f"], 1e-9, 1e-12, "zpk grid of " + describe(r));
    expect_close(zpk.values, r.complex("freqz_zpk_whole"), 1e-9, 1e-9, "freqz_zpk of " + describe(r));
  }
  for (const auto& r : read_reference("iir_resonators.txt", "design")) {
    const StatePtr state = design_state(r);
    const Response tf = freqz(state.get(), 9, r.number(1), false, false, false);
    expect_close(tf.values, r.complex("freqz"), 1e-12, 1e-12, "freqz of " + describe(r));
    const Response zpk = freqz_zpk(state.get(), 9, r.number(1), false, false);
    // Both variants are held to the same stored response, this one with a tolerance of 1e-9
    // instead of 1e-12.
    expect_close(zpk.values, r.complex("freqz"), 1e-9, 1e-9, "freqz_zpk of " + describe(r));
  }
}

TEST_F(FilterAnalysisTest, GridsCoverTheAskedRange) {
  struct Case {
    const char* what;
    bool zpk, whole, end_point, logarithmic;
    uint64_t n;
    std::vector<double> hertz;
  };
  const double fs = 1000;
  // A linear grid steps by range / n, or by range / (n - 1) with the end point: 500 / 4 = 125 for
  // four points without it and for five with it. The range is half the sampling rate, or all of it
  // when whole is set, and then the end point is ignored. Logarithmic grids start at 1 instead of
  // 0, so point i of n is 500^(i / n). A single point with the end flag would make n - 1 zero; the
  // expected result is just the start.
  const Case cases[] = {
      {"zpk linear half", true, false, false, false, 4, {0, 125, 250, 375}},
      {"tf linear half with end", false, false, true, false, 5, {0, 125, 250, 375, 500}},
      {"tf linear whole ignores end", false, true, true, false, 4, {0, 250, 500, 750}},
      {"tf single point with end", false, false, true, false, 1, {0}},
      {"zpk log half", true, false, false, true, 3, {1, std::cbrt(500.0), std::pow(500.0, 2.0 / 3)}},
      {"tf log half with end", false, false, true, true, 3, {1, std::sqrt(500.0), 500}},
      {"tf log whole", false, true, false, true, 2, {1, std::sqrt(1000.0)}},
      {"tf log single point with end", false, false, true, true, 1, {1}},
  };
  const StatePtr state = butterworth_low_pass();
  for (const auto& c : cases) {
    const Response r = c.zpk ? freqz_zpk(state.get(), c.n, fs, c.whole, c.logarithmic)
                             : freqz(state.get(), c.n, fs, c.whole, c.end_point, c.logarithmic);
    expect_close(r.frequencies, c.hertz, 1e-12, 1e-12, c.what);
  }
}

TEST_F(FilterAnalysisTest, BothFormsAgreeOnManyPointsSharedOverTheProcessors) {
  const StatePtr state = butterworth_low_pass();
  const Response tf = freqz(state.get(), 4096, 1000, true, false, false);
  const Response zpk = freqz_zpk(state.get(), 4096, 1000, true, false);
  // The grids must match exactly, while the responses come from different arithmetic and are only
  // compared within tolerances.
  EXPECT_EQ(tf.frequencies, zpk.frequencies);
  expect_close(tf.values, zpk.values, 1e-12, 1e-9, "tf against zpk");
  // The first point lies at frequency 0, where this low-pass has a gain of 1.
  EXPECT_NEAR(tf.values[0].real(), 1.0, 1e-12);
}

// Output pointers matter only when there are points to write. With one point, a single null output
// is enough for a refusal, even if the other is valid.
TEST_F(FilterAnalysisTest, NoPointsWriteNothingAndNullOutputsAreRefused) {
  const StatePtr state = butterworth_low_pass();
  EXPECT_EQ(korvex_m_filter_iir_freqz(state.get(), 0, 1000, false, false, false, nullptr, nullptr), 0);
  EXPECT_EQ(korvex_m_filter_iir_freqz_zpk(state.get(), 0, 1000, false, false, nullptr, nullptr), 0);
  double f = 0;
  EXPECT_EQ(korvex_m_filter_iir_freqz_zpk(state.get(), 1, 1000, false, false, &f, nullptr), KORVEX_M_NULLPTR);
  EXPECT_EQ(korvex_m_filter_iir_freqz(nullptr, 1, 1000, false, false, false, nullptr, nullptr), KORVEX_M_NULLPTR);
}

TEST_F(FilterAnalysisTest, StabilityAsksForEveryPoleInsideTheUnitCircle) {
  struct Case {
    const char* what;
    double bandwidth;
    bool stable;
  };
  // A negative bandwidth puts the notch's poles outside the unit circle.
  const Case cases[] = {{"notch", 10, true}, {"negative bandwidth", -10, false}};
  for (const auto& c : cases) {
    korvex_m_filter_state* state = nullptr;
    ASSERT_EQ(korvex_m_filter_iir_notch(1000, 100, c.bandwidth, &state), 0) << c.what;
    const StatePtr owned(state);
    // Starts as the opposite of the expected answer, so a call that returns 0 without writing the
    // flag fails the test.
    bool stable = !c.stable;
    ASSERT_EQ(korvex_m_filter_iir_isstable(state, &stable), 0) << c.what;
    EXPECT_EQ(stable, c.stable) << c.what;
  }
  const StatePtr designed = butterworth_low_pass();
  bool stable = false;
  ASSERT_EQ(korvex_m_filter_iir_isstable(designed.get(), &stable), 0);
  EXPECT_TRUE(stable);
  korvex_m_filter_state* order0 = nullptr;
  ASSERT_EQ(korvex_m_filter_iir_butterworth(KORVEX_M_FILTERTYPE_LOW_PASS, 0, 1000, 100, 0, &order0), 0);
  const StatePtr owned(order0);
  // An order of zero has no poles to examine, and the query reports failure instead of calling the
  // filter stable.
  EXPECT_EQ(korvex_m_filter_iir_isstable(order0, &stable), KORVEX_M_FAILED);
}

}  // namespace
