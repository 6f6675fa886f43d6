/*
 * Checks the IIR design functions against SciPy reference records, against known properties of the
 * filter families, and against tables of accepted and refused parameters. A design call hands back
 * a state, which a StatePtr takes over so that it is released even when an assertion ends the test
 * early. The tests then read the result as zeros, poles and gain, or as transfer function
 * coefficients. No samples are filtered here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "iir_reference.h"
#include "libkorvex-m.h"

namespace {

using namespace korvex_m_test;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using IIRDesignTest = LibraryTest;

TEST_F(IIRDesignTest, ButterworthAndChebyshevMatchScipy) {
  const auto records = read_reference("iir_designs.txt", "design");
  // Without this check, a reference file that yields no records would let the loop pass without
  // comparing anything.
  ASSERT_FALSE(records.empty());
  for (const auto& r : records) {
    const StatePtr state = design_state(r);
    ASSERT_NE(state, nullptr) << describe(r);
    const Zpk zpk = get_zpk(state.get());
    expect_same_roots(zpk.zeros, r.complex("zeros"), 1e-9, "zeros of " + describe(r));
    expect_same_roots(zpk.poles, r.complex("poles"), 1e-9, "poles of " + describe(r));
    // The tolerance scales with the gain because narrow filters of high order have tiny gains. For
    // a gain of 1e-12 it is 1e-21, while a fixed 1e-9 would accept 0 as well.
    EXPECT_NEAR(zpk.gain, r["gain"][0], 1e-9 * std::abs(r["gain"][0])) << describe(r);
  }
}

TEST_F(IIRDesignTest, NotchAndPeakMatchScipy) {
  for (const auto& r : read_reference("iir_resonators.txt", "design")) {
    const StatePtr state = design_state(r);
    ASSERT_NE(state, nullptr) << describe(r);
    const double *b = nullptr, *a = nullptr;
    uint64_t count = 0;
    ASSERT_EQ(korvex_m_filter_iir_get_tf(state.get(), &b, &a, &count), 0);
    // Must stop the test on a mismatch, since the next lines read three values behind each
    // pointer.
    ASSERT_EQ(count, 3u);
    expect_close(std::vector<double>(b, b + 3), r["b"], 1e-14, 1e-12, "b of " + describe(r));
    expect_close(std::vector<double>(a, a + 3), r["a"], 1e-14, 1e-12, "a of " + describe(r));
  }
}

struct Order0Case {
  int kind;  // 0 Butterworth, 1 Chebyshev I, 2 Chebyshev II
  double gain;
};

TEST_F(IIRDesignTest, OrderZeroIsAGainOnly) {
  const Order0Case cases[] = {{0, 1.0}, {1, std::pow(10.0, -3.0 / 20)}, {2, 1.0}};
  for (const auto& c : cases) {
    korvex_m_filter_state* state = nullptr;
    const int32_t status =
        c.kind == 0   ? korvex_m_filter_iir_butterworth(KORVEX_M_FILTERTYPE_LOW_PASS, 0, 1000, 100, 0, &state)
        : c.kind == 1 ? korvex_m_filter_iir_chebyshev1(KORVEX_M_FILTERTYPE_LOW_PASS, 0, 1000, 100, 0, 3.0, &state)
                      : korvex_m_filter_iir_chebyshev2(KORVEX_M_FILTERTYPE_LOW_PASS, 0, 1000, 100, 0, 40.0, &state);
    ASSERT_EQ(status, 0) << c.kind;
    const StatePtr owned(state);
    const Zpk zpk = get_zpk(state);
    EXPECT_TRUE(zpk.zeros.empty() && zpk.poles.empty()) << c.kind;
    EXPECT_NEAR(zpk.gain, c.gain, 1e-15) << c.kind;
  }
}

// The analog Butterworth prototype has its zeros at infinity, which the bilinear transform maps to
// -1. Poles come in conjugate pairs, so an odd order leaves one on the real axis. Both are
// compared exactly: a real pole with an imaginary residue of 1e-17 would not be counted.
TEST_F(IIRDesignTest, ButterworthLowPassHasItsZerosAtMinusOneAndOneRealPoleAtOddOrder) {
  for (uint8_t order : {1, 2, 5, 8, 31}) {
    korvex_m_filter_state* state = nullptr;
    ASSERT_EQ(korvex_m_filter_iir_butterworth(KORVEX_M_FILTERTYPE_LOW_PASS, order, 1000, 123, 0, &state), 0);
    const StatePtr owned(state);
    const Zpk zpk = get_zpk(state);
    ASSERT_EQ(zpk.zeros.size(), order);
    ASSERT_EQ(zpk.poles.size(), order);
    for (const auto& z : zpk.zeros) EXPECT_EQ(z, std::complex<double>(-1, 0));
    int real_poles = 0;
    for (const auto& p : zpk.poles) {
      EXPECT_LT(std::abs(p), 1.0);
      real_poles += p.imag() == 0;
    }
    EXPECT_EQ(real_poles, order % 2) << int(order);
  }
}

// The order 5 prototype has four finite zeros, in two conjugate pairs, and a fifth at infinity.
// That one must be added at -1 to give as many zeros as poles.
TEST_F(IIRDesignTest, ChebyshevIIOfOddOrderGetsItsMissingZeroAtMinusOne) {
  korvex_m_filter_state* state = nullptr;
  ASSERT_EQ(korvex_m_filter_iir_chebyshev2(KORVEX_M_FILTERTYPE_LOW_PASS, 5, 1000, 100, 0, 40, &state), 0);
  const StatePtr owned(state);
  const Zpk zpk = get_zpk(state);
  ASSERT_EQ(zpk.zeros.size(), 5u);
  EXPECT_EQ(std::count(zpk.zeros.begin(), zpk.zeros.end(), std::complex<double>(-1, 0)), 1);
}

// Parameters of the shared design routine; kind as in Order0Case.
struct DesignCase {
  const char* what;
  int kind;
  korvex_m_filter_type type;
  uint8_t order;
  // db is the pass-band ripple for kind 1 and the stop-band attenuation for kind 2; kind 0 ignores
  // it.
  double fs, f1, f2, db;
  int32_t status;
};

int32_t run_design(const DesignCase& c, korvex_m_filter_state** state) {
  switch (c.kind) {
    case 0: return korvex_m_filter_iir_butterworth(c.type, c.order, c.fs, c.f1, c.f2, state);
    case 1: return korvex_m_filter_iir_chebyshev1(c.type, c.order, c.fs, c.f1, c.f2, c.db, state);
    default: return korvex_m_filter_iir_chebyshev2(c.type, c.order, c.fs, c.f1, c.f2, c.db, state);
  }
}

TEST_F(IIRDesignTest, ChecksParametersAndStoresNothingOnFailure) {
  constexpr auto LP = KORVEX_M_FILTERTYPE_LOW_PASS;
  constexpr auto BP = KORVEX_M_FILTERTYPE_BAND_PASS;
  constexpr auto BS = KORVEX_M_FILTERTYPE_BAND_STOP;
  const DesignCase cases[] = {
      {"sample rate 0", 0, LP, 2, 0, 100, 0, 0, -1},
      {"negative sample rate", 0, LP, 2, -1000, 100, 0, 0, -1},
      {"negative frequency 1", 0, LP, 2, 1000, -100, 0, 0, -1},
      {"negative unused frequency 2", 0, LP, 2, 1000, 100, -1, 0, -1},
      {"cutoff at half the sample rate", 0, LP, 2, 1000, 500, 0, 0, -1},
      {"cutoff 0", 0, LP, 2, 1000, 0, 0, 0, -1},
      {"upper edge at half the sample rate", 0, BP, 2, 1000, 100, 500, 0, -1},
      {"response kind 4", 0, 4, 2, 1000, 100, 200, 0, -1},
      {"negative ripple", 1, LP, 2, 1000, 100, 0, -1, -1},
      {"negative attenuation", 2, LP, 2, 1000, 100, 0, -1, -1},
      {"NaN sample rate", 0, LP, 2, kNan, 100, 0, 0, -1},
      {"NaN frequency", 0, LP, 2, 1000, kNan, 0, 0, -1},
      {"infinite upper edge", 0, BP, 2, 1000, 100, kInf, 0, -1},
      {"NaN ripple", 1, LP, 2, 1000, 100, 0, kNan, -1},
      {"infinite attenuation", 2, LP, 2, 1000, 100, 0, kInf, -1},
      {"ripple 0", 1, LP, 3, 1000, 100, 0, 0, -1},
      {"attenuation 0 at odd order", 2, LP, 3, 1000, 100, 0, 0, -1},
      {"attenuation 0 at even order", 2, LP, 4, 1000, 100, 0, 0, 0},
      {"unused frequency 2 of 0", 0, LP, 2, 1000, 100, 0, 0, 0},
      {"band edges in reverse order", 0, BP, 3, 1000, 200, 100, 0, 0},
      {"band-stop edges in reverse order", 1, BS, 2, 1000, 200, 100, 1, 0},
      {"highest order", 0, LP, 255, 1000, 100, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // A recognisable address that is never dereferenced: if it is still there after a failure, the
    // function did not store anything, not even null.
    korvex_m_filter_state* state = reinterpret_cast<korvex_m_filter_state*>(0x10);
    const int32_t status = run_design(c, &state);
    EXPECT_EQ(status, c.status) << c.what;
    // Branches on the status returned, not the one expected, so the marker address never reaches a
    // StatePtr, which would try to destroy it.
    if (status != 0) {
      EXPECT_EQ(state, reinterpret_cast<korvex_m_filter_state*>(0x10)) << c.what;
      continue;
    }
    const StatePtr owned(state);
    const Zpk zpk = get_zpk(state);
    // Products over up to 255 roots can overflow or underflow on the way, so success alone does
    // not show that the numbers are usable.
    for (const auto& v : zpk.poles) EXPECT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag())) << c.what;
    EXPECT_TRUE(std::isfinite(zpk.gain)) << c.what;
  }
  EXPECT_EQ(korvex_m_filter_iir_butterworth(KORVEX_M_FILTERTYPE_LOW_PASS, 2, 1000, 100, 0, nullptr), KORVEX_M_NULLPTR);
}

TEST_F(IIRDesignTest, NotchAndPeakAcceptTheirRangeAndRejectWhatGivesNoFilter) {
  struct Case {
    const char* what;
    bool notch;
    double fs, centre, bandwidth;
    int32_t status;
  };
  // Unlike the cutoff of a low pass, a centre at exactly half the sample rate is accepted; 501 is
  // the first whole number beyond it. A centre of 0 is refused for both filters.
  const Case cases[] = {
      {"centre above half the sample rate", true, 1000, 501, 10, -1},
      {"negative centre", false, 1000, -1, 10, -1},
      {"centre 0", true, 1000, 0, 10, -1},
      {"peak centre 0", false, 1000, 0, 10, -1},
      {"NaN bandwidth", true, 1000, 100, kNan, -1},
      {"NaN sample rate", false, kNan, 100, 10, -1},
      {"centre at half the sample rate", true, 1000, 500, 10, 0},
      {"bandwidth 0", true, 1000, 100, 0, 0},
  };
  for (const auto& c : cases) {
    korvex_m_filter_state* state = nullptr;
    const auto fn = c.notch ? korvex_m_filter_iir_notch : korvex_m_filter_iir_peak;
    EXPECT_EQ(fn(c.fs, c.centre, c.bandwidth, &state), c.status) << c.what;
    if (c.status != 0) {
      EXPECT_EQ(state, nullptr) << c.what;
    }
    // Runs after refused designs too, where state is still null; destroying null is allowed.
    korvex_m_filter_state_destroy(state);
  }
}

// With equal numerator and denominator the notch cancels to a gain of 1 and passes its input
// unchanged, while a zero numerator makes the peak filter output 0. The first pair is copied into
// vectors and compared before b and a are pointed at the second filter.
TEST_F(IIRDesignTest, ZeroBandwidthGivesAUnityNotchAndAZeroPeak) {
  korvex_m_filter_state *notch = nullptr, *peak = nullptr;
  ASSERT_EQ(korvex_m_filter_iir_notch(1000, 100, 0, &notch), 0);
  ASSERT_EQ(korvex_m_filter_iir_peak(1000, 100, 0, &peak), 0);
  const StatePtr owned_notch(notch), owned_peak(peak);
  const double *b = nullptr, *a = nullptr;
  uint64_t count = 0;
  ASSERT_EQ(korvex_m_filter_iir_get_tf(notch, &b, &a, &count), 0);
  EXPECT_EQ(std::vector<double>(b, b + 3), std::vector<double>(a, a + 3));
  ASSERT_EQ(korvex_m_filter_iir_get_tf(peak, &b, &a, &count), 0);
  EXPECT_EQ(std::vector<double>(b, b + 3), std::vector<double>({0.0, 0.0, 0.0}));
}

}  // namespace
