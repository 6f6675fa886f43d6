/*
 * Runs designed IIR filters over sample blocks and checks the output against SciPy references or
 * against a second run that must agree. A state carries its delay line from one execute call to
 * the next, so two runs are comparable only if they start from fresh or equally reset states.
 * Passing true to the reset asks for a start in the steady state of the first sample, while a new
 * state starts from rest. The first execution also fixes whether the state works in single or
 * double precision.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "iir_reference.h"
#include "libkorvex-m.h"

namespace {

using namespace korvex_m_test;

using IIRFilterTest = LibraryTest;

// Advances the state it is given, so a second call continues the signal where the first one ended.
// A failed execution is reported but does not stop the test.
std::vector<double> run_f64(korvex_m_filter_state* state, const std::vector<double>& x) {
  std::vector<double> y(x.size());
  EXPECT_EQ(korvex_m_filter_execute_f64(x.data(), y.data(), x.size(), state), 0);
  return y;
}

StatePtr chebyshev_low_pass() {
  korvex_m_filter_state* state = nullptr;
  EXPECT_EQ(korvex_m_filter_iir_chebyshev1(KORVEX_M_FILTERTYPE_LOW_PASS, 5, 1000, 150, 0, 1.0, &state), 0);
  return StatePtr(state);
}

TEST_F(IIRFilterTest, SteadyStateStartMatchesScipy) {
  const auto x = table_signal(64);
  for (const auto& r : all_designs()) {
    const StatePtr state = design_state(r);
    korvex_m_filter_reset_delay_line(state.get(), true);
    expect_close(run_f64(state.get(), x), r["steady"], 1e-10, 1e-9, "steady start of " + describe(r));
  }
}

// There is no reset between design and execution, so this also pins down the default: a new state
// begins with a cleared delay line.
TEST_F(IIRFilterTest, StartFromRestMatchesScipy) {
  const auto x = table_signal(64);
  for (const auto& r : read_reference("iir_designs.txt", "design")) {
    const StatePtr state = design_state(r);
    expect_close(run_f64(state.get(), x), r["rest"], 1e-10, 1e-9, "start from rest of " + describe(r));
  }
}

TEST_F(IIRFilterTest, SinglePrecisionFollowsTheDoubleReference) {
  const auto x = table_signal(64);
  const std::vector<float> xf(x.begin(), x.end());
  for (const auto& r : all_designs()) {
    const StatePtr state = design_state(r);
    korvex_m_filter_reset_delay_line(state.get(), true);
    std::vector<float> y(xf.size());
    ASSERT_EQ(korvex_m_filter_execute_f32(xf.data(), y.data(), y.size(), state.get()), 0);
    // Far looser than the 1e-10 used for doubles, because a recursive filter feeds its rounding
    // errors back and poles near the unit circle amplify them.
    expect_close(std::vector<double>(y.begin(), y.end()), r["steady"], 2e-3, 2e-3, "f32 of " + describe(r));
  }
}

// The comparison is exact, since splitting 200 samples into 100 and 100 must not change a single
// operation, only where the delay line is stored in between.
TEST_F(IIRFilterTest, BlocksContinueOneSignal) {
  const auto x = table_signal(200);
  const StatePtr whole = chebyshev_low_pass(), split = chebyshev_low_pass();
  const auto expected = run_f64(whole.get(), x);
  auto first = run_f64(split.get(), {x.begin(), x.begin() + 100});
  const auto second = run_f64(split.get(), {x.begin() + 100, x.end()});
  first.insert(first.end(), second.begin(), second.end());
  EXPECT_EQ(first, expected);
}

TEST_F(IIRFilterTest, ConstantInputWithSteadyStartStaysAtItsDcResponse) {
  const StatePtr state = chebyshev_low_pass();
  const double *b, *a;
  uint64_t count;
  ASSERT_EQ(korvex_m_filter_iir_get_tf(state.get(), &b, &a, &count), 0);
  double sb = 0, sa = 0;
  for (uint64_t i = 0; i < count; ++i) sb += b[i], sa += a[i];
  korvex_m_filter_reset_delay_line(state.get(), true);
  for (double v : run_f64(state.get(), std::vector<double>(50, 2.5))) EXPECT_NEAR(v, 2.5 * sb / sa, 1e-12);
  // From rest the output rises from near 0.
  korvex_m_filter_reset_delay_line(state.get(), false);
  EXPECT_LT(std::abs(run_f64(state.get(), std::vector<double>(1, 2.5))[0]), 0.1);
}

// The order matters: a first run creates the filter object, true then requests the steady start,
// and false does not withdraw it. The result must equal a plain steady start.
TEST_F(IIRFilterTest, PendingSteadyStartWaitsForTheFirstNonEmptyBlock) {
  const auto x = table_signal(32);
  const StatePtr reference = chebyshev_low_pass(), state = chebyshev_low_pass();
  korvex_m_filter_reset_delay_line(reference.get(), true);
  const auto expected = run_f64(reference.get(), x);

  // Reset with a filter object in place: false clears the line but leaves the start pending.
  run_f64(state.get(), x);
  korvex_m_filter_reset_delay_line(state.get(), true);
  korvex_m_filter_reset_delay_line(state.get(), false);
  // An empty block may come with a null output pointer. It has no first sample to derive the
  // steady state from, so it must leave the request pending.
  EXPECT_EQ(korvex_m_filter_execute_f64(x.data(), nullptr, 0, state.get()), 0);
  EXPECT_EQ(run_f64(state.get(), x), expected);
}

// The counterpart to the previous test: with no filter object yet, the reset only records the
// wish, and the later false replaces the earlier true.
TEST_F(IIRFilterTest, ResetBeforeTheFirstExecutionKeepsTheLastValue) {
  const auto x = table_signal(32);
  const StatePtr rest = chebyshev_low_pass(), state = chebyshev_low_pass();
  korvex_m_filter_reset_delay_line(state.get(), true);
  korvex_m_filter_reset_delay_line(state.get(), false);
  EXPECT_EQ(run_f64(state.get(), x), run_f64(rest.get(), x));
}

// Input and output share a buffer, so each sample has to be read before its result overwrites it.
TEST_F(IIRFilterTest, InPlaceFilteringEqualsSeparateBuffers) {
  const auto x = table_signal(100);
  const StatePtr separate = chebyshev_low_pass(), in_place = chebyshev_low_pass();
  auto y = x;
  ASSERT_EQ(korvex_m_filter_execute_f64(y.data(), y.data(), y.size(), in_place.get()), 0);
  EXPECT_EQ(y, run_f64(separate.get(), x));
}

TEST_F(IIRFilterTest, AStateKeepsTheElementTypeOfItsFirstExecution) {
  std::vector<double> x(16, 1.0), y(16);
  // The -7 in the output buffer shows that a refused call writes nothing.
  std::vector<float> xf(16, 1.0f), yf(16, -7.0f);
  const StatePtr first_f64 = chebyshev_low_pass(), first_f32 = chebyshev_low_pass();
  ASSERT_EQ(korvex_m_filter_execute_f64(x.data(), y.data(), x.size(), first_f64.get()), 0);
  EXPECT_EQ(korvex_m_filter_execute_f32(xf.data(), yf.data(), xf.size(), first_f64.get()), KORVEX_M_FAILED);
  EXPECT_EQ(yf, std::vector<float>(16, -7.0f));
  ASSERT_EQ(korvex_m_filter_execute_f32(xf.data(), yf.data(), xf.size(), first_f32.get()), 0);
  EXPECT_EQ(korvex_m_filter_execute_f64(x.data(), y.data(), x.size(), first_f32.get()), KORVEX_M_FAILED);
}

TEST_F(IIRFilterTest, NullArgumentsAreRefused) {
  std::vector<double> x(4, 1.0);
  const StatePtr state = chebyshev_low_pass();
  EXPECT_EQ(korvex_m_filter_execute_f64(x.data(), x.data(), x.size(), nullptr), KORVEX_M_NULLPTR);
  // Null input is refused when there are samples to read; the null output accepted earlier came
  // with a length of 0.
  EXPECT_EQ(korvex_m_filter_execute_f64(nullptr, x.data(), x.size(), state.get()), KORVEX_M_NULLPTR);
  korvex_m_filter_reset_delay_line(nullptr, true);
  korvex_m_filter_state_destroy(nullptr);
}

}  // namespace
