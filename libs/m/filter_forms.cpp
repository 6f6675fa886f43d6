// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between the coefficient forms of a filter state (zeros, poles
// and gain; transfer function; second-order sections), their lazy caching in
// the state, and the exports that hand them out.
#include "filter_forms.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "frame.h"
#include "libkorvex-m.h"

namespace korvex::m {
namespace {

using cd = std::complex<double>;
using FilterState::IIR::SOS;
using FilterState::IIR::TF;
using FilterState::IIR::ZPK;

// A conversion that cannot be made; the getters turn it into "no result".
[[noreturn]] void conversion_failed() { throw std::invalid_argument(""); }

double magnitude(cd v) { return std::hypot(v.real(), v.imag()); }
// An exact test without tolerance. It suits values from conjugatePairs, where real entries and
// pair representatives are told apart by their imaginary part.
bool is_real(cd v) { return v.imag() == 0; }

struct Normalized {
  std::vector<double> b;
  std::vector<double> a;
};

// Divides both polynomials by the first non-zero denominator coefficient and drops leading zeros.
// For b = {0, 2, 4} and a = {0, 2, 1} the divisor is 2, leaving b = {1, 2} and a = {1, 0.5}. A
// denominator of zeros only fails the conversion; a numerator of zeros only comes back empty.
Normalized normalizeTF(const std::vector<double>& b, const std::vector<double>& a) {
  const auto lead = std::find_if(a.begin(), a.end(), [](double v) { return v != 0; });
  if (lead == a.end()) conversion_failed();
  const double d0 = *lead;
  Normalized out{b, std::vector<double>(lead, a.end())};
  for (double& v : out.b) v /= d0;
  for (double& v : out.a) v /= d0;
  out.b.erase(out.b.begin(), std::find_if(out.b.begin(), out.b.end(), [](double v) { return v != 0; }));
  return out;
}

// Roots of c0 x^n + ... + cn as the eigenvalues of the companion matrix.
// Leading zero coefficients only lower the degree, so they are dropped first.
std::vector<cd> polynomialRoots(const std::vector<double>& coefficients) {
  const auto lead = std::find_if(coefficients.begin(), coefficients.end(), [](double v) { return v != 0; });
  const std::vector<double> c(lead, coefficients.end());
  // A constant has no roots, and neither an empty list nor one of zeros only yields any. This also
  // keeps c[0] below from being read when c is empty.
  if (c.size() < 2) return {};
  const Eigen::Index n = static_cast<Eigen::Index>(c.size()) - 1;
  Eigen::MatrixXd companion = Eigen::MatrixXd::Zero(n, n);
  for (Eigen::Index i = 1; i < n; ++i) companion(i, i - 1) = 1.0;
  // The last column holds the negated coefficients, the constant term on top. For {1, -3, 2} the
  // matrix is {0, -2; 1, 3}, whose eigenvalues are 1 and 2.
  for (Eigen::Index i = 0; i < n; ++i) companion(i, n - 1) = -c[static_cast<size_t>(n - i)] / c[0];
  // false skips the eigenvectors. The matrix is real, so complex eigenvalues come in conjugate
  // pairs, which conjugatePairs depends on later.
  Eigen::EigenSolver<Eigen::MatrixXd> solver(companion, false);
  if (solver.info() != Eigen::Success) conversion_failed();
  const auto& values = solver.eigenvalues();
  return std::vector<cd>(values.data(), values.data() + values.size());
}

// Multiplies out (x - r) one root at a time, highest power first: roots 1 and 2 take {1} to {1,
// -1} and then to {1, -3, 2}. No roots give {1}.
std::vector<cd> polynomialFromRoots(const std::vector<cd>& roots) {
  std::vector<cd> c{cd(1, 0)};
  for (const cd& r : roots) {
    std::vector<cd> next(c.size() + 1);
    next[0] = c[0];
    for (size_t i = 1; i < c.size(); ++i) next[i] = c[i] + (-r) * c[i - 1];
    next[c.size()] = (-r) * c.back();
    c = std::move(next);
  }
  return c;
}

ZPK zpkFromTF(const TF& tf) {
  // Must come before the root finding: it rejects a denominator of zeros only, for which
  // polynomialRoots would just return no poles.
  const Normalized normalized = normalizeTF(tf.b, tf.a);
  // A numerator of zeros only has neither a gain nor a set of zeros.
  if (normalized.b.empty()) conversion_failed();
  ZPK zpk;
  zpk.gain = normalized.b.front();
  // The unscaled coefficients serve here, since a common factor does not move the roots and
  // polynomialRoots drops leading zeros itself.
  zpk.zeros = polynomialRoots(tf.b);
  zpk.poles = polynomialRoots(tf.a);
  return zpk;
}

// The gain goes into b alone, so a starts with 1: zero -1, pole 0.5 and k = 2 give b = {2, 2} and
// a = {1, -0.5}. Only real parts are kept, which loses nothing but rounding as long as complex
// roots come in conjugate pairs.
TF tfFromZPK(const std::vector<cd>& zeros, const std::vector<cd>& poles, double k) {
  TF tf;
  for (const cd& c : polynomialFromRoots(zeros)) tf.b.push_back((k * c).real());
  for (const cd& c : polynomialFromRoots(poles)) tf.a.push_back(c.real());
  return tf;
}

// Relative tolerance, about 2.2e-14, scaled by the magnitude of the value compared.
constexpr double kPairTolerance = 100 * DBL_EPSILON;

// One representative of every complex-conjugate pair (ascending real part),
// then the real values (ascending).
std::vector<cd> conjugatePairs(const std::vector<cd>& list) {
  if (list.empty()) return {};
  const double tol = kPairTolerance;
  std::vector<cd> reals, positive, negative;
  for (const cd& v : list) {
    const double im = std::abs(v.imag());
    if (im <= tol * im)
      reals.push_back(v);
    else if (tol * im < im && v.imag() > 0)
      positive.push_back(v);
    else if (tol * im < im && v.imag() < 0)
      negative.push_back(v);
  }
  const auto by_real = [](cd x, cd y) { return x.real() < y.real(); };
  std::sort(reals.begin(), reals.end(), by_real);
  if (reals.size() == list.size()) return reals;
  std::sort(positive.begin(), positive.end(), by_real);
  std::sort(negative.begin(), negative.end(), by_real);
  // Some value has no conjugate partner, so real section coefficients are impossible.
  if (positive.size() != negative.size()) conversion_failed();

  // Values with (nearly) equal real parts are matched by their imaginary parts.
  const auto by_imag = [](cd x, cd y) { return std::abs(x.imag()) < std::abs(y.imag()); };
  // Whether positive[i + 1] belongs to the same run as positive[i]; i + 1 must be a valid index.
  // Infinite real parts are compared by sign, because their difference would be NaN.
  const auto continues = [&](size_t i) {
    const double r0 = positive[i].real(), r1 = positive[i + 1].real();
    if (std::isinf(r0) && std::isinf(r1)) return (r0 > 0) == (r1 > 0);
    return std::abs(r0 - r1) < tol * magnitude(positive[i]);
  };
  // Sorting by real part leaves the order within a run of equal real parts open, so 0.5 + 0.2i
  // could face 0.5 - 0.7i. Sorting each run by the size of the imaginary part lines the partners
  // up. The runs are found in positive and applied to the same index range of negative.
  for (size_t start = 0; start < positive.size();) {
    size_t end = start + 1;
    while (end < positive.size() && continues(end - 1)) ++end;
    std::sort(positive.begin() + start, positive.begin() + end, by_imag);
    std::sort(negative.begin() + start, negative.begin() + end, by_imag);
    start = end;
  }

  std::vector<cd> out;
  for (size_t i = 0; i < positive.size(); ++i) {
    // Partners at the same index must agree within the tolerance, or the conversion fails.
    if (magnitude(positive[i] - std::conj(negative[i])) > tol * magnitude(negative[i])) conversion_failed();
    // The average of the two evens out their rounding difference and keeps the positive imaginary
    // part.
    out.push_back((positive[i] + std::conj(negative[i])) / 2.0);
  }
  out.insert(out.end(), reals.begin(), reals.end());
  return out;
}

// Index of the first value that minimises key among those accepted by filter.
template <class Filter, class Key>
std::optional<size_t> index_of_least(const std::vector<cd>& values, Filter filter, Key key) {
  // Stays empty when the filter accepts no value; take turns that into a failed conversion. The
  // strict comparison lets the lowest index win a tie.
  std::optional<size_t> best;
  for (size_t i = 0; i < values.size(); ++i)
    if (filter(values[i]) && (!best || key(values[i]) < key(values[*best]))) best = i;
  return best;
}

// Removes the chosen value, so no root is used twice, and keeps the order of the rest, on which
// the tie-breaking relies.
cd take(std::vector<cd>& values, std::optional<size_t> index) {
  if (!index) conversion_failed();
  const cd v = values[*index];
  values.erase(values.begin() + static_cast<std::ptrdiff_t>(*index));
  return v;
}

const auto kAny = [](cd) { return true; };
const auto kReal = [](cd v) { return is_real(v); };
const auto kComplex = [](cd v) { return !is_real(v); };
// The distance from the unit circle, inside or outside: magnitudes 0.9 and 1.1 both give about
// 0.1.
const auto kCloseToUnitCircle = [](cd v) { return std::abs(magnitude(v) - 1.0); };

// Pairs poles and zeros into second-order sections. Each pass takes the remaining pole nearest the
// unit circle and a zero to go with it, then completes both to two roots. Taking the lists by
// value lets the passes consume them.
std::vector<std::vector<double>> sosFromZPK(std::vector<cd> z, std::vector<cd> p, double k) {
  if (z.empty() && p.empty()) return {{k, 0, 0, 1, 0, 0}};
  // Roots at the origin even out the two lists. Each one only appends a zero coefficient, turning
  // {1, -0.5} into {1, -0.5, 0}.
  if (z.size() > p.size()) p.resize(z.size(), cd(0));
  if (p.size() > z.size()) z.resize(p.size(), cd(0));
  // Three poles make two sections; the list is then filled up to four, so that each section gets
  // exactly two poles and two zeros.
  const size_t sections = (p.size() + 1) / 2;
  if (p.size() % 2 == 1) {
    p.emplace_back(0);
    z.emplace_back(0);
  }
  // From here on a complex entry stands for itself and its conjugate, so taking one uses up two
  // roots. That is why the passes below set the partner with std::conj instead of taking it from
  // the list.
  p = conjugatePairs(p);
  z = conjugatePairs(z);

  struct Pair {
    cd p1, p2, z1, z2;
  };
  std::vector<Pair> pairs;
  for (size_t pass = 0; pass < sections; ++pass) {
    Pair s;
    s.p1 = take(p, index_of_least(p, kAny, kCloseToUnitCircle));
    const auto real_poles = std::count_if(p.begin(), p.end(), kReal);
    if (is_real(s.p1) && real_poles == 0) {
      s.z1 = take(z, index_of_least(z, kReal, kCloseToUnitCircle));
      s.p2 = s.z2 = 0;
    } else if (!is_real(s.p1) && !p.empty() && real_poles == 1) {
      s.z1 = take(z, index_of_least(z, kComplex, kCloseToUnitCircle));
      s.p2 = std::conj(s.p1);
      s.z2 = std::conj(s.z1);
    } else {
      // The zero nearest the pole is chosen, so that the two offset each other's effect within the
      // section.
      s.z1 = take(z, index_of_least(z, kAny, [&](cd v) { return magnitude(s.p1 - v); }));
      if (!is_real(s.p1)) {
        s.p2 = std::conj(s.p1);
        // A real zero has no conjugate to complete the section, so a second real one is taken and
        // the coefficients stay real.
        s.z2 = is_real(s.z1) ? take(z, index_of_least(z, kReal, kCloseToUnitCircle)) : std::conj(s.z1);
      } else if (!is_real(s.z1)) {
        s.z2 = std::conj(s.z1);
        // The complex zero already brings its conjugate, so the real pole needs a second real pole
        // beside it.
        s.p2 = take(p, index_of_least(p, kReal, kCloseToUnitCircle));
      } else {
        s.p2 = take(p, index_of_least(p, kReal, kCloseToUnitCircle));
        s.z2 = take(z, index_of_least(z, kReal, kCloseToUnitCircle));
      }
    }
    pairs.push_back(s);
  }

  // The pair with the pole nearest the unit circle goes last; the first
  // section carries the overall gain.
  std::vector<std::vector<double>> out;
  for (size_t i = 0; i < sections; ++i) {
    // Walks the pairs backwards, since the first pass took the pole nearest the unit circle.
    const Pair& s = pairs[sections - 1 - i];
    const TF tf = tfFromZPK({s.z1, s.z2}, {s.p1, s.p2}, i == 0 ? k : 1.0);
    // Two zeros and two poles give exactly three coefficients each, so the indices are valid, and
    // a0 is 1.
    out.push_back({tf.b[0], tf.b[1], tf.b[2], tf.a[0], tf.a[1], tf.a[2]});
  }
  return out;
}

std::vector<std::vector<double>> sosFromTF(const TF& tf) {
  // Up to three coefficients on each side fit into one section without finding roots. They are
  // copied unscaled, with zeros filling the gaps: b = {1, 2} and a = {4, 1} become {1, 2, 0, 4, 1,
  // 0}, so a0 need not be 1.
  if (tf.b.size() > 3 || tf.a.size() > 3) {
    const ZPK zpk = zpkFromTF(tf);
    return sosFromZPK(zpk.zeros, zpk.poles, zpk.gain);
  }
  std::vector<double> section(6, 0.0);
  std::copy(tf.b.begin(), tf.b.end(), section.begin());
  std::copy(tf.a.begin(), tf.a.end(), section.begin() + 3);
  return {section};
}

std::shared_ptr<const SOS> make_sos(std::vector<std::vector<double>> sections) {
  auto sos = std::make_shared<SOS>();
  sos->sections = std::move(sections);
  sos->section_pointers.reserve(sos->sections.size());
  // The pointers lead into the sections of this same object, so they are collected after the move,
  // and the sections must not be resized afterwards.
  for (const auto& section : sos->sections) sos->section_pointers.push_back(section.data());
  return sos;
}

// The cached form, or the one built now; the first form stored wins.
template <class Form, class Build>
std::shared_ptr<const Form> cached(std::atomic<std::shared_ptr<const Form>>& field, Build&& build) noexcept {
  std::shared_ptr<const Form> form = field.load();
  if (form) return form;
  try {
    std::shared_ptr<const Form> made = build();
    if (!made) return nullptr;
    std::shared_ptr<const Form> expected;
    // If another thread stored its form in the meantime, the exchange fails and loads that form
    // into expected. All callers thus share one object, and pointers already handed out stay
    // valid.
    return field.compare_exchange_strong(expected, made) ? made : expected;
  } catch (const std::exception&) {
    // A failure is not remembered: the field stays empty and the next request tries again.
    return nullptr;
  }
}

}  // namespace

std::shared_ptr<const ZPK> getZPK(korvex_m_filter_state& state) noexcept {
  return cached(state.zpk, [&]() -> std::shared_ptr<const ZPK> {
    // Reads the field directly; calling getTF here could make the two getters call each other
    // without end on an empty state.
    const auto tf = state.tf.load();
    return tf ? std::make_shared<const ZPK>(zpkFromTF(*tf)) : nullptr;
  });
}

std::shared_ptr<const TF> getTF(korvex_m_filter_state& state) noexcept {
  return cached(state.tf, [&]() -> std::shared_ptr<const TF> {
    const auto zpk = state.zpk.load();
    return zpk ? std::make_shared<const TF>(tfFromZPK(zpk->zeros, zpk->poles, zpk->gain)) : nullptr;
  });
}

std::shared_ptr<const SOS> getSOS(korvex_m_filter_state& state) noexcept {
  return cached(state.sos, [&]() -> std::shared_ptr<const SOS> {
    // Zeros and poles are preferred because they need no root finding. Any that sosFromTF works
    // out on the way are not stored in the state.
    if (const auto zpk = state.zpk.load()) return make_sos(sosFromZPK(zpk->zeros, zpk->poles, zpk->gain));
    if (const auto tf = state.tf.load()) return make_sos(sosFromTF(*tf));
    return nullptr;
  });
}

}  // namespace korvex::m

using namespace korvex::m;

extern "C" {

// The outputs are written only on success. The arrays belong to the form cached in the state, so
// the caller must not free them and may use them only while the state exists.
KORVEX_EXPORT int32_t korvex_m_filter_iir_get_zpk(korvex_m_filter_state* state, const korvex_m_complex_f64** zeros,
                                                  uint64_t* zero_count, const korvex_m_complex_f64** poles,
                                                  uint64_t* pole_count, double* gain) {
  if (!state || !zeros || !zero_count || !poles || !pole_count || !gain) return kNullptr;
  const auto zpk = getZPK(*state);
  if (!zpk) return kFailed;
  *zeros = reinterpret_cast<const korvex_m_complex_f64*>(zpk->zeros.data());
  *zero_count = zpk->zeros.size();
  *poles = reinterpret_cast<const korvex_m_complex_f64*>(zpk->poles.data());
  *pole_count = zpk->poles.size();
  *gain = zpk->gain;
  return kSuccess;
}

KORVEX_EXPORT int32_t korvex_m_filter_iir_get_tf(korvex_m_filter_state* state, const double** b, const double** a,
                                                 uint64_t* count) {
  if (!state || !b || !a || !count) return kNullptr;
  const auto tf = getTF(*state);
  if (!tf) return kFailed;
  *b = tf->b.data();
  *a = tf->a.data();
  *count = tf->b.size();
  return kSuccess;
}

KORVEX_EXPORT int32_t korvex_m_filter_iir_get_sos(korvex_m_filter_state* state, const double* const** sections,
                                                  uint64_t* section_count) {
  if (!state || !sections || !section_count) return kNullptr;
  const auto sos = getSOS(*state);
  if (!sos) return kFailed;
  // The caller gets bare pointers without a length, so every section must hold exactly the six
  // values it will read.
  for (const auto& section : sos->sections)
    if (section.size() != 6) return kFailed;
  *sections = sos->section_pointers.data();
  *section_count = sos->section_pointers.size();
  return kSuccess;
}

}  // extern "C"
