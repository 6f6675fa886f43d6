// SPDX-License-Identifier: GPL-3.0-or-later
// IIR filter design: Butterworth and Chebyshev filters through an analogue
// low-pass prototype, a frequency transformation and the bilinear transform
// (kept as zeros, poles and gain), and second-order notch and peak filters
// by closed formulas (kept as a transfer function).
#include <cmath>
#include <complex>
#include <optional>
#include <vector>

#include "filter_state.h"
#include "frame.h"
#include "libkorvex-m.h"
#include "math_constants.h"

namespace korvex::m {
namespace {

using cd = std::complex<double>;
using FilterState::IIR::TF;
using FilterState::IIR::ZPK;

// Selects the prototype in design(), which dereferences ripple for Chebyshev1 and attenuation for
// Chebyshev2, so the caller must supply that value.
enum class DesignKind { Butterworth, Chebyshev1, Chebyshev2 };

// Any failed check fails the whole design with status -1.
void check(bool ok) { require(ok, kFailed); }

// The values m = 1-N, 3-N, ..., N-1 of the prototype angles.
std::vector<int> prototype_steps(int order) {
  // Order 3 gives -2, 0, 2 and order 4 gives -3, -1, 1, 3; order 0 gives an empty list, so its
  // prototype gets no poles.
  std::vector<int> steps;
  for (int m = 1 - order; m <= order - 1; m += 2) steps.push_back(m);
  return steps;
}

// As |m| < N, the angle stays strictly between -pi/2 and pi/2. Its cosine is therefore positive,
// which is why the prototypes negate their values to put the poles in the left half-plane.
double angle(int m, int order) { return kPi * m / (2.0 * order); }

// An empty list gives 1, so the gain formulas also hold for a filter without zeros or poles.
cd product(const std::vector<cd>& values, cd (*term)(cd)) {
  cd result = 1.0;
  for (const cd& v : values) result *= term(v);
  return result;
}

// Passed to product(), this gives the product of (s - v) at s = 0, the value of a zero or pole
// polynomial at DC.
cd negated(cd v) { return -v; }

// Poles lie on the left half of the unit circle. There are no zeros, and the gain stays as ZPK
// initialises it.
ZPK butterworth_prototype(int order) {
  ZPK zpk;
  for (int m : prototype_steps(order)) zpk.poles.push_back(-std::exp(cd(0, angle(m, order))));
  return zpk;
}

// The poles lie on an ellipse: sinh(mu + i*t) has real part sinh(mu)cos(t) and imaginary part
// cosh(mu)sin(t). Order 0 has no poles and becomes a constant at the bottom of the ripple, about
// 0.708 for 3 dB.
ZPK chebyshev1_prototype(int order, double ripple_db) {
  ZPK zpk;
  if (order == 0) {
    zpk.gain = std::pow(10.0, -ripple_db / 20.0);
    return zpk;
  }
  const double eps = std::sqrt(std::pow(10.0, 0.1 * ripple_db) - 1.0);
  const double mu = (1.0 / order) * std::asinh(1.0 / eps);
  for (int m : prototype_steps(order)) zpk.poles.push_back(-std::sinh(cd(mu, angle(m, order))));
  // This makes the DC gain 1. Poles come in conjugate pairs, so real() drops only a rounding
  // residue.
  zpk.gain = product(zpk.poles, negated).real();
  // An even order has its DC gain at the bottom of the ripple: 1 + eps^2 = 10^(ripple/10), so this
  // divides by 10^(ripple/20).
  if (order % 2 == 0) zpk.gain /= std::sqrt(1.0 + eps * eps);
  return zpk;
}

ZPK chebyshev2_prototype(int order, double attenuation_db) {
  ZPK zpk;
  if (order == 0) return zpk;
  // At odd order m = 0 would divide by sin(0); that zero lies at infinity and is left out. Order 3
  // thus has two zeros, at about +-1.155i, against three poles, and the transformations account
  // for the difference through relative_degree().
  for (int m : prototype_steps(order))
    if (m != 0) zpk.zeros.push_back(cd(0, 1) / std::sin(m * kPi / (2.0 * order)));
  const double d = std::sqrt(std::pow(10.0, 0.1 * attenuation_db) - 1.0);
  const double mu = std::asinh(d) / order;
  for (int m : prototype_steps(order)) {
    // A point on the unit circle is stretched to an ellipse and then inverted. Inversion keeps the
    // sign of the real part, so the pole stays in the left half-plane.
    const cd q = -std::exp(cd(0, angle(m, order)));
    zpk.poles.push_back(1.0 / cd(std::sinh(mu) * q.real(), std::cosh(mu) * q.imag()));
  }
  // Scales the DC gain to 1.
  zpk.gain = (product(zpk.poles, negated) / product(zpk.zeros, negated)).real();
  return zpk;
}

// Counts the zeros at infinity, which each transformation must place or compensate for in the
// gain. The check comes first because the subtraction is unsigned and would wrap with more zeros
// than poles.
int relative_degree(const ZPK& zpk) {
  check(zpk.zeros.size() <= zpk.poles.size());
  return static_cast<int>(zpk.poles.size() - zpk.zeros.size());
}

// The prototype's response at DC without its gain factor. High-pass and band-stop need it because
// their substitutions carry the prototype's DC to infinite frequency, where the response equals
// the new gain.
double ratio_of_negated_products(const ZPK& zpk) {
  return (product(zpk.zeros, negated) / product(zpk.poles, negated)).real();
}

// Replaces s by s/wo. Each pole without a matching zero leaves a factor wo, and the power in the
// gain makes up for it, so the DC gain is unchanged.
ZPK to_low_pass(const ZPK& in, double wo) {
  const int degree = relative_degree(in);
  ZPK out;
  for (const cd& z : in.zeros) out.zeros.push_back(wo * z);
  for (const cd& p : in.poles) out.poles.push_back(wo * p);
  out.gain = in.gain * std::pow(wo, degree);
  return out;
}

// Replaces s by wo/s, which moves the zeros at infinity to s = 0; they are appended explicitly and
// the result has as many zeros as poles.
ZPK to_high_pass(const ZPK& in, double wo) {
  const int degree = relative_degree(in);
  ZPK out;
  for (const cd& z : in.zeros) out.zeros.push_back(wo / z);
  out.zeros.insert(out.zeros.end(), degree, cd(0));
  for (const cd& p : in.poles) out.poles.push_back(wo / p);
  out.gain = in.gain * ratio_of_negated_products(in);
  return out;
}

// Each value v becomes the pair v +- sqrt(v^2 - wo^2): first every "+" value,
// then every "-" value, each group in input order.
std::vector<cd> split_around(const std::vector<cd>& values, double wo) {
  // The pair are the roots of s^2 - 2*v*s + wo^2, so their product is wo^2: v = -5 with wo = 4
  // gives -2 and -8. Callers scale by half the bandwidth first to supply v.
  std::vector<cd> out;
  out.reserve(2 * values.size());
  for (const cd& v : values) out.push_back(v + std::sqrt(v * v - wo * wo));
  for (const cd& v : values) out.push_back(v - std::sqrt(v * v - wo * wo));
  return out;
}

// Replaces s by (s^2 + wo^2)/(s*bw), which doubles the number of poles. Of the zeros at infinity,
// one set goes to s = 0 here and an equally large set stays at infinity for bilinear() to place at
// -1.
ZPK to_band_pass(const ZPK& in, double wo, double bw) {
  const int degree = relative_degree(in);
  std::vector<cd> zl, pl;
  for (const cd& z : in.zeros) zl.push_back(z * bw / 2.0);
  for (const cd& p : in.poles) pl.push_back(p * bw / 2.0);
  ZPK out;
  out.zeros = split_around(zl, wo);
  out.zeros.insert(out.zeros.end(), degree, cd(0));
  out.poles = split_around(pl, wo);
  out.gain = in.gain * std::pow(bw, degree);
  return out;
}

// Replaces s by s*bw/(s^2 + wo^2), the inverse of the band-pass substitution. Zeros at infinity
// land on +-i*wo, the centre of the stop band, so zeros and poles end up equal in number and
// bilinear() adds none.
ZPK to_band_stop(const ZPK& in, double wo, double bw) {
  const int degree = relative_degree(in);
  std::vector<cd> zh, ph;
  for (const cd& z : in.zeros) zh.push_back((bw / 2.0) / z);
  for (const cd& p : in.poles) ph.push_back((bw / 2.0) / p);
  ZPK out;
  out.zeros = split_around(zh, wo);
  out.zeros.insert(out.zeros.end(), degree, cd(0, wo));
  out.zeros.insert(out.zeros.end(), degree, cd(0, -wo));
  out.poles = split_around(ph, wo);
  out.gain = in.gain * ratio_of_negated_products(in);
  return out;
}

// Bilinear transform with an internal sample rate of 2 (c = 4).
ZPK bilinear(const ZPK& in) {
  // The constant c must equal the factor 4.0 in design()'s tangent formulas, or the edges move.
  // Infinity maps to z = -1, so the missing zeros are appended there. Left half-plane poles land
  // inside the unit circle.
  const int degree = relative_degree(in);
  constexpr double c = 4.0;
  ZPK out;
  for (const cd& z : in.zeros) out.zeros.push_back((c + z) / (c - z));
  out.zeros.insert(out.zeros.end(), degree, cd(-1));
  for (const cd& p : in.poles) out.poles.push_back((c + p) / (c - p));
  cd num = 1.0, den = 1.0;
  for (const cd& z : in.zeros) num *= c - z;
  for (const cd& p : in.poles) den *= c - p;
  out.gain = in.gain * (num / den).real();
  return out;
}

bool all_finite(const std::vector<cd>& values) {
  for (const cd& v : values)
    if (!std::isfinite(v.real()) || !std::isfinite(v.imag())) return false;
  return true;
}

// Runs prototype, frequency transformation and bilinear transform in turn; each failed check
// throws and so ends the design. For low-pass and high-pass f2 does not shape the result, but it
// must still be finite and not negative.
ZPK design(DesignKind kind, int32_t response, uint8_t order, double fs, double f1, double f2,
           std::optional<double> ripple, std::optional<double> attenuation) {
  // A non-finite parameter cannot give a usable filter.
  check(std::isfinite(fs) && std::isfinite(f1) && std::isfinite(f2));
  check(std::isfinite(ripple.value_or(0)) && std::isfinite(attenuation.value_or(0)));
  check(fs > 0 && f1 >= 0 && f2 >= 0);
  check(ripple.value_or(0) >= 0 && attenuation.value_or(0) >= 0);

  const bool two_edges = response == KORVEX_M_FILTERTYPE_BAND_PASS || response == KORVEX_M_FILTERTYPE_BAND_STOP;
  // Edges become fractions of half the sample rate, and the tangent cancels the frequency warping
  // of bilinear(). With fs = 48000 and f1 = 12000, wn1 = 0.5 and w1 = 4; bilinear() maps 4i to
  // (4+4i)/(4-4i) = i, a quarter of the sample rate, as asked.
  const double wn1 = (f1 + f1) / fs;
  const double wn2 = (f2 + f2) / fs;
  check(wn1 > 0 && wn1 < 1);
  if (two_edges) check(wn2 > 0 && wn2 < 1);
  const double w1 = 4.0 * std::tan(wn1 * kPi * 0.5);
  const double w2 = 4.0 * std::tan(wn2 * kPi * 0.5);

  ZPK prototype;
  switch (kind) {
    case DesignKind::Butterworth: prototype = butterworth_prototype(order); break;
    case DesignKind::Chebyshev1: prototype = chebyshev1_prototype(order, *ripple); break;
    case DesignKind::Chebyshev2: prototype = chebyshev2_prototype(order, *attenuation); break;
  }

  ZPK analogue;
  switch (response) {
    case KORVEX_M_FILTERTYPE_LOW_PASS: analogue = to_low_pass(prototype, w1); break;
    case KORVEX_M_FILTERTYPE_HIGH_PASS: analogue = to_high_pass(prototype, w1); break;
    case KORVEX_M_FILTERTYPE_BAND_PASS: analogue = to_band_pass(prototype, std::sqrt(w1 * w2), w2 - w1); break;
    case KORVEX_M_FILTERTYPE_BAND_STOP: analogue = to_band_stop(prototype, std::sqrt(w1 * w2), w2 - w1); break;
    // An unknown response type is rejected only here; until then it is handled as a type with one
    // edge.
    default: check(false);
  }
  ZPK digital = bilinear(analogue);
  // A zero ripple, or a zero attenuation at odd order, puts a prototype
  // value at infinity; such a design has no usable coefficients.
  check(all_finite(digital.zeros) && all_finite(digital.poles) && std::isfinite(digital.gain));
  return digital;
}

enum class Resonator { Notch, Peak };

// Since q is centre / bandwidth, w0 / q is 2 * bandwidth / fs, and e depends on the bandwidth
// alone. For fs = 1000, centre = 50 and bandwidth = 10, w0 = 0.1, q = 5, e is about 0.0314 and g
// about 0.9695.
TF design_notch_peak(double centre, double q, Resonator kind, double fs) {
  check(std::isfinite(fs) && std::isfinite(centre) && !std::isnan(q));
  const double w0 = (centre + centre) / fs;
  // A zero fs makes w0 infinite or NaN and fails here. An infinite q has passed the check above
  // and gives e = 0 and g = 1.
  check(w0 >= 0 && w0 <= 1);
  const double e = std::tan((w0 / q) * kPi * 0.5);
  const double omega = w0 * kPi;
  // sqrt(1 - gb^2)/gb and its inverse for gb = 1/sqrt(2), as double arithmetic gives them.
  const double c = kind == Resonator::Notch ? 1.0000000000000002 : 0.9999999999999999;
  const double g = 1.0 / (1.0 + c * e);
  TF tf;
  // The notch has its zeros on the unit circle at the centre frequency. The peak numerator is the
  // denominator minus the notch numerator for the same g, which puts its zeros at z = 1 and z =
  // -1.
  if (kind == Resonator::Notch)
    tf.b = {g, -2.0 * g * std::cos(omega), g};
  else
    tf.b = {1.0 - g, 0.0, -(1.0 - g)};
  tf.a = {1.0, -2.0 * g * std::cos(omega), 2.0 * g - 1.0};
  // A centre of 0 makes the quality 0 and the coefficients NaN.
  for (double v : tf.b) check(std::isfinite(v));
  for (double v : tf.a) check(std::isfinite(v));
  return tf;
}

// Builds a state holding one form; the caller's place is written only on success.
template <class Design>
int32_t package(korvex_m_filter_state** out, Design&& design) {
  // Tested before any work, and the one error reported with its own status; every failure inside
  // the body, lack of memory included, comes back as kFailed.
  if (out == nullptr) return kNullptr;
  korvex_m_filter_state* made = nullptr;
  const int32_t status = guarded([&] {
    auto state = std::make_unique<korvex_m_filter_state>();
    design(*state);
    // Reached only when the design succeeded. If it throws, the unique_ptr frees the state; after
    // release() the caller owns it.
    made = state.release();
  });
  if (status != kSuccess) return kFailed;
  *out = made;
  return kSuccess;
}

// Fills only the zpk form of the state. The design runs before the store, so an exception leaves
// nothing half written.
int32_t design_zpk(korvex_m_filter_state** out, DesignKind kind, int32_t response, uint8_t order, double fs, double f1,
                   double f2, std::optional<double> ripple, std::optional<double> attenuation) {
  return package(out, [&](korvex_m_filter_state& state) {
    state.zpk.store(std::make_shared<const ZPK>(design(kind, response, order, fs, f1, f2, ripple, attenuation)));
  });
}

// Fills only the tf form, and turns the bandwidth into the quality that design_notch_peak()
// expects.
int32_t design_tf(korvex_m_filter_state** out, Resonator kind, double fs, double centre, double bandwidth) {
  return package(out, [&](korvex_m_filter_state& state) {
    state.tf.store(std::make_shared<const TF>(design_notch_peak(centre, centre / bandwidth, kind, fs)));
  });
}

}  // namespace
}  // namespace korvex::m

using namespace korvex::m;

extern "C" {

KORVEX_EXPORT int32_t korvex_m_filter_iir_butterworth(korvex_m_filter_type type, uint8_t order, double fs, double f1,
                                                      double f2, korvex_m_filter_state** state) {
  return design_zpk(state, DesignKind::Butterworth, type, order, fs, f1, f2, std::nullopt, std::nullopt);
}
KORVEX_EXPORT int32_t korvex_m_filter_iir_chebyshev1(korvex_m_filter_type type, uint8_t order, double fs, double f1,
                                                     double f2, double ripple_db, korvex_m_filter_state** state) {
  // Ripple and attenuation have the same type, so only the argument position tells them apart:
  // ripple goes first, attenuation last.
  return design_zpk(state, DesignKind::Chebyshev1, type, order, fs, f1, f2, ripple_db, std::nullopt);
}
KORVEX_EXPORT int32_t korvex_m_filter_iir_chebyshev2(korvex_m_filter_type type, uint8_t order, double fs, double f1,
                                                     double f2, double attenuation_db, korvex_m_filter_state** state) {
  return design_zpk(state, DesignKind::Chebyshev2, type, order, fs, f1, f2, std::nullopt, attenuation_db);
}
KORVEX_EXPORT int32_t korvex_m_filter_iir_notch(double fs, double centre, double bandwidth,
                                                korvex_m_filter_state** state) {
  return design_tf(state, Resonator::Notch, fs, centre, bandwidth);
}
KORVEX_EXPORT int32_t korvex_m_filter_iir_peak(double fs, double centre, double bandwidth,
                                               korvex_m_filter_state** state) {
  return design_tf(state, Resonator::Peak, fs, centre, bandwidth);
}

}  // extern "C"
