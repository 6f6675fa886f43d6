// SPDX-License-Identifier: GPL-3.0-or-later
// Frequency responses of a designed filter from its zeros, poles and gain or
// from its transfer function, on linear or logarithmic grids, and its
// stability.
#include <cmath>
#include <vector>

#include "filter_forms.h"
#include "frame.h"
#include "libkorvex-m.h"
#include "math_constants.h"

namespace korvex::m {
namespace {

using cd = std::complex<double>;

constexpr double kTwoPi = 6.283185307179586;

// Angular frequencies in radians per sample. A logarithmic grid starts at
// 1 Hz (2*pi/fs) and rises geometrically towards the top of the range.
struct Grid {
  // Number of points. at() is meant for j < n, so an empty grid is never evaluated.
  uint64_t n;
  double fs;
  double top;      // pi or 2*pi
  bool end_point;  // the last point lies on top
  bool logarithmic;

  // Steps between the first point and top. Over 0..pi, 5 points with the end point and 4 without
  // it both step by pi/4. One point with the end point gives 0 here, so at() must return before
  // dividing by it.
  double divisions() const { return end_point ? static_cast<double>(n - 1) : static_cast<double>(n); }

  double at(uint64_t j) const {
    if (logarithmic) {
      // The base-10 logarithm of the angle of 1 Hz. With fs = 2000, top = pi and 4 points
      // including the end, s is log10(1000) / 3 = 1, and the points lie at 1, 10, 100 and 1000 Hz.
      const double t = std::log10(kTwoPi / fs);
      if (j == 0) return kTwoPi / fs;
      // Returned as is, because going through log10 and pow could miss top by a rounding error.
      if (end_point && j == n - 1) return top;
      const double s = (std::log10(top) - t) / divisions();
      return std::pow(10.0, static_cast<double>(j) * s + t);
    }
    if (end_point && n == 1) return 0.0;
    return (top / divisions()) * static_cast<double>(j);
  }

  // Inverse of the scaling to radians per sample: w = pi gives fs / 2.
  double hertz(double w) const { return (w * fs) / kTwoPi; }
};

Grid make_grid(uint64_t n, double fs, bool whole, bool end_point, bool logarithmic) {
  // On the whole circle the end point 2*pi would repeat the response at 0, so end_point is ignored
  // there.
  return Grid{n, fs, whole ? 2.0 * kPi : kPi, end_point && !whole, logarithmic};
}

void require_outputs(korvex_m_filter_state* state, uint64_t n, const double* frequencies,
                     const korvex_m_complex_f64* response) {
  require(state != nullptr, kNullptr);
  // An empty request may pass null arrays, but the state is required even then.
  require(n == 0 || (frequencies != nullptr && response != nullptr), kNullptr);
}

void store(korvex_m_complex_f64& out, cd value) {
  out.re = value.real();
  out.im = value.imag();
}

// An empty list gives 1, so a filter without zeros or without poles needs no special case.
cd product_of_distances(cd e, const std::vector<cd>& roots) {
  cd result = 1.0;
  for (const cd& r : roots) result *= e - r;
  return result;
}

// The principal power z^j.
cd power(cd z, double j) {
  // Keeps the result exactly real on the positive real axis. At frequency 0, z is 1 and every term
  // is then just its coefficient.
  if (z.imag() == 0 && z.real() > 0) return {std::pow(z.real(), j), 0.0};
  const cd log_z = std::log(z);
  const double r = std::exp(j * log_z.real());
  return {r * std::cos(j * log_z.imag()), r * std::sin(j * log_z.imag())};
}

// Each power is computed afresh from z, so rounding errors do not build up from one term to the
// next, at the price of a logarithm, an exponential, a sine and a cosine per term.
cd polynomial_in(cd z, const std::vector<double>& coefficients) {
  cd sum = 0.0;
  for (size_t j = 0; j < coefficients.size(); ++j) sum += coefficients[j] * power(z, static_cast<double>(j));
  return sum;
}

// What the tasks of one transfer-function response share; each task writes
// only its own entries.
struct TfResponse {
  const FilterState::IIR::TF* tf;
  Grid grid;
  double* frequencies;
  cd* numerators;
  cd* denominators;
};

// One coefficient's share of a response point on one processor: a complex power and a product.
constexpr double kNanosecondsPerTerm = 80;

// Fills the points begin to end - 1. The quotient is left to the caller, which forms it after all
// tasks are done.
void evaluate_tf(const void* params, uint64_t begin, uint64_t end) {
  const auto& p = *static_cast<const TfResponse*>(params);
  for (uint64_t j = begin; j < end; ++j) {
    const double w = p.grid.at(j);
    // The coefficients are in ascending powers of z^-1, so the polynomials are evaluated at
    // e^(-iw), while the zeros and poles form uses e^(iw).
    const cd z = std::exp(cd(0, -w));
    p.frequencies[j] = p.grid.hertz(w);
    p.numerators[j] = polynomial_in(z, p.tf->b);
    p.denominators[j] = polynomial_in(z, p.tf->a);
  }
}

}  // namespace
}  // namespace korvex::m

using namespace korvex::m;

extern "C" {

KORVEX_EXPORT int32_t korvex_m_filter_iir_freqz_zpk(korvex_m_filter_state* state, uint64_t n, double fs, bool whole,
                                                    bool logarithmic, double* frequencies,
                                                    korvex_m_complex_f64* response) {
  return guarded([&] {
    require_outputs(state, n, frequencies, response);
    const auto zpk = getZPK(*state);
    // Null when the state has neither this form nor a transfer function that converts to it.
    require(zpk != nullptr, kFailed);
    const Grid grid = make_grid(n, fs, whole, false, logarithmic);
    for (uint64_t j = 0; j < n; ++j) {
      const double w = grid.at(j);
      const cd e(std::cos(w), std::sin(w));
      const cd den = product_of_distances(e, zpk->poles);
      const cd num = product_of_distances(e, zpk->zeros);
      frequencies[j] = grid.hertz(w);
      store(response[j], (num * zpk->gain) / den);
    }
  });
}

KORVEX_EXPORT int32_t korvex_m_filter_iir_freqz(korvex_m_filter_state* state, uint64_t n, double fs, bool whole,
                                                bool end_point, bool logarithmic, double* frequencies,
                                                korvex_m_complex_f64* response) {
  return guarded([&] {
    require_outputs(state, n, frequencies, response);
    const auto tf = getTF(*state);
    require(tf != nullptr, kFailed);
    std::vector<cd> numerators(n), denominators(n);
    // The tasks see the coefficients through a plain pointer; the local tf keeps them alive until
    // the split has finished.
    const TfResponse params{tf.get(), make_grid(n, fs, whole, end_point, logarithmic), frequencies, numerators.data(),
                            denominators.data()};
    // Estimated cost of one point: 3 + 3 coefficients make 480 ns, from which the smallest
    // worthwhile task is derived.
    const double nanoseconds = kNanosecondsPerTerm * static_cast<double>(tf->a.size() + tf->b.size());
    split_over_processors(n, &params, evaluate_tf, least_indices_per_task(nanoseconds));
    for (uint64_t j = 0; j < n; ++j) store(response[j], numerators[j] / denominators[j]);
  });
}

KORVEX_EXPORT int32_t korvex_m_filter_iir_isstable(korvex_m_filter_state* state, bool* stable) {
  return guarded([&] {
    require(state != nullptr && stable != nullptr, kNullptr);
    const auto zpk = getZPK(*state);
    // A filter without poles is reported as kFailed, not as stable.
    require(zpk != nullptr && !zpk->poles.empty(), kFailed);
    double largest = 0.0;
    // Only the pole farthest from the origin decides, and the comparison is strict: 0.5 ± 0.5i has
    // magnitude 0.707 and is stable, while a pole at exactly 1 is not.
    for (const cd& p : zpk->poles) largest = std::max(largest, std::hypot(p.real(), p.imag()));
    *stable = largest < 1.0;
  });
}

}  // extern "C"
