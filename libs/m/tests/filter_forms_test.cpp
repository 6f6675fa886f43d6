/*
 * Tests the forms in which an IIR filter state hands out its coefficients: second-order sections,
 * numerator and denominator polynomials, and zeros, poles and gain. Small wrappers copy the
 * library's arrays into vectors for comparing values, while the tests on pointer identity look at
 * the returned addresses themselves. The forms are also checked against each other, since the
 * product of the sections has to give the polynomials. The arrays belong to the state, so it must
 * stay alive while they are read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "iir_reference.h"
#include "libkorvex-m.h"

namespace {

using namespace korvex_m_test;

// rows is an independent copy of the coefficients. list is the library's own pointer, kept only so
// that two requests can be compared by address.
struct Sections {
  std::vector<std::vector<double>> rows;
  const double* const* list = nullptr;
};

Sections get_sos(korvex_m_filter_state* state) {
  Sections out;
  uint64_t count = 0;
  EXPECT_EQ(korvex_m_filter_iir_get_sos(state, &out.list, &count), 0);
  // Each section is six consecutive doubles: b0, b1, b2, a0, a1, a2.
  for (uint64_t i = 0; i < count; ++i) out.rows.emplace_back(out.list[i], out.list[i] + 6);
  return out;
}

struct Tf {
  std::vector<double> b, a;
};

// One count serves both arrays, so numerator and denominator have equal length.
Tf get_tf(korvex_m_filter_state* state) {
  const double *b = nullptr, *a = nullptr;
  uint64_t count = 0;
  EXPECT_EQ(korvex_m_filter_iir_get_tf(state, &b, &a, &count), 0);
  return {std::vector<double>(b, b + count), std::vector<double>(a, a + count)};
}

// Polynomial product by convolution: {1, 2} times {1, 3} gives {1, 5, 6}. Both inputs need at
// least one coefficient, because the size is computed as an unsigned sum minus one.
std::vector<double> multiply(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<double> out(x.size() + y.size() - 1, 0.0);
  for (size_t i = 0; i < x.size(); ++i)
    for (size_t j = 0; j < y.size(); ++j) out[i + j] += x[i] * y[j];
  return out;
}

StatePtr butterworth_low_pass(uint8_t order) {
  korvex_m_filter_state* state = nullptr;
  EXPECT_EQ(korvex_m_filter_iir_butterworth(KORVEX_M_FILTERTYPE_LOW_PASS, order, 1000, 100, 0, &state), 0);
  return StatePtr(state);
}

using FilterFormsTest = LibraryTest;

TEST_F(FilterFormsTest, TransferFunctionsMatchScipy) {
  for (const auto& r : read_reference("iir_designs.txt", "design")) {
    const StatePtr state = design_state(r);
    const Tf tf = get_tf(state.get());
    // The largest numerator coefficient by magnitude. Numerators can be very small, and an
    // unscaled limit of 1e-9 could then accept wrong values; the denominator starts with 1 and
    // needs no scaling.
    const double scale =
        *std::max_element(r["b"].begin(), r["b"].end(), [](double x, double y) { return std::abs(x) < std::abs(y); });
    expect_close(tf.b, r["b"], 1e-9 * std::abs(scale), 1e-9, "b of " + describe(r));
    expect_close(tf.a, r["a"], 1e-9, 1e-9, "a of " + describe(r));
  }
}

TEST_F(FilterFormsTest, SectionsMultiplyBackToTheTransferFunction) {
  for (const auto& r : all_designs()) {
    const StatePtr state = design_state(r);
    const Sections sos = get_sos(state.get());
    ASSERT_FALSE(sos.rows.empty()) << describe(r);
    // The constant polynomial 1 leaves the first product unchanged.
    std::vector<double> b{1.0}, a{1.0};
    for (const auto& s : sos.rows) {
      // With a0 equal to 1 in each section, the leading coefficient of the denominator product
      // stays 1 and can be compared directly with the reference.
      EXPECT_EQ(s[3], 1.0) << describe(r);
      b = multiply(b, {s[0], s[1], s[2]});
      a = multiply(a, {s[3], s[4], s[5]});
    }
    // Padding sections add trailing zero coefficients.
    b.resize(r["b"].size());
    // For a third-order low-pass, two sections multiply to 3 + 3 - 1 = 5 coefficients where the
    // polynomial has four. The resize cuts off the fifth, which is zero.
    a.resize(r["a"].size());
    const double scale = std::abs(
        *std::max_element(r["b"].begin(), r["b"].end(), [](double x, double y) { return std::abs(x) < std::abs(y); }));
    expect_close(b, r["b"], 1e-9 * scale, 1e-8, "b of " + describe(r));
    expect_close(a, r["a"], 1e-9, 1e-8, "a of " + describe(r));
  }
}

TEST_F(FilterFormsTest, SecondOrderButterworthIsOneSection) {
  const StatePtr state = butterworth_low_pass(2);
  const Sections sos = get_sos(state.get());
  ASSERT_EQ(sos.rows.size(), 1u);
  const auto& s = sos.rows[0];
  // Both zeros of this low-pass lie at z = -1, so the numerator is k(1 + z^-1)^2, that is k, 2k,
  // k.
  const double k = s[0];
  EXPECT_NEAR(s[1], 2 * k, 1e-15);
  EXPECT_NEAR(s[2], k, 1e-15);
  EXPECT_EQ(s[3], 1.0);
  const Tf tf = get_tf(state.get());
  ASSERT_EQ(tf.b.size(), 3u);
  expect_close(tf.b, std::vector<double>{k, 2 * k, k}, 1e-15, 0, "b");
  expect_close(tf.a, std::vector<double>{1.0, s[4], s[5]}, 1e-15, 0, "a");
}

TEST_F(FilterFormsTest, OrderZeroGivesTheUnitSection) {
  const StatePtr state = butterworth_low_pass(0);
  const Sections sos = get_sos(state.get());
  ASSERT_EQ(sos.rows.size(), 1u);
  // Without poles or zeros the polynomials are just {1} and {1}; the section pads each of them
  // with two zeros to keep its fixed length of six.
  EXPECT_EQ(sos.rows[0], (std::vector<double>{1, 0, 0, 1, 0, 0}));
  const Tf tf = get_tf(state.get());
  EXPECT_EQ(tf.b, std::vector<double>{1.0});
  EXPECT_EQ(tf.a, std::vector<double>{1.0});
}

TEST_F(FilterFormsTest, OddOrderPutsTheRealPoleWithTheGainFirst) {
  for (uint8_t order : {1, 3, 7}) {
    const StatePtr state = butterworth_low_pass(order);
    const Sections sos = get_sos(state.get());
    // Poles are taken in pairs and the single real one gets its own section: orders 1, 3 and 7
    // give 1, 2 and 4 sections.
    ASSERT_EQ(sos.rows.size(), (order + 1u) / 2) << int(order);
    // a2 is zero only where a section has a single pole. The later sections start with b0 = 1, so
    // the overall gain sits in the first one alone.
    EXPECT_EQ(sos.rows[0][5], 0.0) << int(order);
    for (size_t i = 1; i < sos.rows.size(); ++i) EXPECT_EQ(sos.rows[i][0], 1.0) << int(order);
    if (order == 1) {
      const Zpk zpk = get_zpk(state.get());
      const double k = zpk.gain, p = zpk.poles[0].real();
      // A real pole p gives the denominator 1 - p z^-1, hence the -p, and the zero at z = -1 gives
      // the numerator k, k.
      expect_close(sos.rows[0], std::vector<double>{k, k, 0, 1, -p, 0}, 1e-15, 1e-15, "order 1");
    }
  }
}

TEST_F(FilterFormsTest, ResonatorsGiveOneSectionAndTheirRoots) {
  for (const auto& r : read_reference("iir_resonators.txt", "design")) {
    const StatePtr state = design_state(r);
    const Sections sos = get_sos(state.get());
    ASSERT_EQ(sos.rows.size(), 1u);
    const Tf tf = get_tf(state.get());
    // A resonator is already second order, so its section must be the numerator followed by the
    // denominator, bit for bit.
    std::vector<double> expected = tf.b;
    expected.insert(expected.end(), tf.a.begin(), tf.a.end());
    EXPECT_EQ(sos.rows[0], expected) << describe(r);
    const Zpk zpk = get_zpk(state.get());
    expect_same_roots(zpk.zeros, r.complex("zeros"), 1e-9, "zeros of " + describe(r));
    expect_same_roots(zpk.poles, r.complex("poles"), 1e-9, "poles of " + describe(r));
    EXPECT_EQ(zpk.gain, tf.b[0]);
  }
}

// Equal addresses show that a repeated request returns the stored arrays instead of building new
// ones, so pointers from an earlier call remain usable after a later one.
TEST_F(FilterFormsTest, FormsAreMadeOnceAndKeptByTheState) {
  const StatePtr state = butterworth_low_pass(4);
  const double *b1, *a1, *b2, *a2;
  uint64_t count = 0;
  ASSERT_EQ(korvex_m_filter_iir_get_tf(state.get(), &b1, &a1, &count), 0);
  ASSERT_EQ(korvex_m_filter_iir_get_tf(state.get(), &b2, &a2, &count), 0);
  EXPECT_EQ(b1, b2);
  EXPECT_EQ(a1, a2);
  const Sections s1 = get_sos(state.get()), s2 = get_sos(state.get());
  EXPECT_EQ(s1.list, s2.list);
  const korvex_m_complex_f64 *z1, *p1, *z2, *p2;
  uint64_t nz, np;
  double k;
  ASSERT_EQ(korvex_m_filter_iir_get_zpk(state.get(), &z1, &nz, &p1, &np, &k), 0);
  ASSERT_EQ(korvex_m_filter_iir_get_zpk(state.get(), &z2, &nz, &p2, &np, &k), 0);
  EXPECT_EQ(z1, z2);
  EXPECT_EQ(p1, p2);
}

TEST_F(FilterFormsTest, ThreadsAskingAtOnceAllReceiveTheSameForms) {
  // A form is built only once per state, so each round needs a new state to make the threads
  // compete for the first request again.
  for (int round = 0; round < 20; ++round) {
    const StatePtr state = butterworth_low_pass(6);
    std::vector<const double* const*> sections(8);
    std::vector<const double*> numerators(8);
    std::vector<std::thread> threads;
    // t is captured by value because the loop variable changes while the threads run. Each thread
    // writes only its own slots, so the vectors need no lock.
    for (size_t t = 0; t < sections.size(); ++t)
      threads.emplace_back([&, t] {
        uint64_t count = 0;
        const double* a = nullptr;
        EXPECT_EQ(korvex_m_filter_iir_get_sos(state.get(), &sections[t], &count), 0);
        EXPECT_EQ(korvex_m_filter_iir_get_tf(state.get(), &numerators[t], &a, &count), 0);
      });
    // Joining comes before the results are read and before the state goes out of scope at the end
    // of the round.
    for (auto& t : threads) t.join();
    for (size_t t = 1; t < sections.size(); ++t) {
      EXPECT_EQ(sections[t], sections[0]);
      EXPECT_EQ(numerators[t], numerators[0]);
    }
  }
}

TEST_F(FilterFormsTest, AllZeroNumeratorHasNoZerosButStillFilters) {
  korvex_m_filter_state* state = nullptr;
  // With the last argument 0 this peak filter gets an all-zero numerator. It has no usable zeros
  // or gain, so the root form and the stability query fail, while the sections can still be
  // fetched and filtering works.
  ASSERT_EQ(korvex_m_filter_iir_peak(1000, 100, 0, &state), 0);
  const StatePtr owned(state);
  const korvex_m_complex_f64 *z = nullptr, *p = nullptr;
  // The 99s are markers that show whether the failing call wrote its outputs.
  uint64_t nz = 99, np = 99;
  double k = 99;
  EXPECT_EQ(korvex_m_filter_iir_get_zpk(state, &z, &nz, &p, &np, &k), KORVEX_M_FAILED);
  EXPECT_EQ(nz, 99u);
  EXPECT_EQ(k, 99.0);
  bool stable = true;
  EXPECT_EQ(korvex_m_filter_iir_isstable(state, &stable), KORVEX_M_FAILED);
  const Sections sos = get_sos(state);
  ASSERT_EQ(sos.rows.size(), 1u);
  std::vector<double> y(4, 1.0);
  // Filters in place, with the same buffer as input and output; four ones must become four zeros.
  EXPECT_EQ(korvex_m_filter_execute_f64(y.data(), y.data(), y.size(), state), 0);
  EXPECT_EQ(y, std::vector<double>(4, 0.0));
}

// A null state is refused, and so is a null for one of the requested outputs.
TEST_F(FilterFormsTest, NullArgumentsAreRefused) {
  const StatePtr state = butterworth_low_pass(2);
  const double *b, *a;
  uint64_t count;
  EXPECT_EQ(korvex_m_filter_iir_get_tf(nullptr, &b, &a, &count), KORVEX_M_NULLPTR);
  EXPECT_EQ(korvex_m_filter_iir_get_tf(state.get(), &b, nullptr, &count), KORVEX_M_NULLPTR);
  EXPECT_EQ(korvex_m_filter_iir_get_sos(state.get(), nullptr, &count), KORVEX_M_NULLPTR);
}

}  // namespace
