/*
 * Builds digital filters from analog prototypes using plain coefficient vectors.
 * AnalogTransferFunction scales a prototype to its cutoff, and BilinearTransform substitutes s = 2
 * * fs * (z - 1) / (z + 1) through the polynomial helpers.
 */
#include "analysis/filters/polynomial.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

TPolynomial PolyAdd(const TPolynomial& p, const TPolynomial& q) {
  TPolynomial r(std::max(p.size(), q.size()), 0.0);
  // Right-aligned, so constant terms meet: [1, 2] + [1, 0, 3] gives [1, 1, 5].
  for (size_t i = 0; i < p.size(); ++i) r[r.size() - p.size() + i] += p[i];
  for (size_t i = 0; i < q.size(); ++i) r[r.size() - q.size() + i] += q[i];
  return r;
}

TPolynomial PolyMultiply(const TPolynomial& p, const TPolynomial& q) {
  if (p.empty() || q.empty()) return {};
  TPolynomial r(p.size() + q.size() - 1, 0.0);
  for (size_t k = 0; k < p.size(); ++k)
    for (size_t j = 0; j < q.size(); ++j) r[j + k] += p[k] * q[j];
  return r;
}

TPolynomial PolyScale(const TPolynomial& p, double c) {
  TPolynomial r = p;
  for (double& v : r) v *= c;
  return r;
}

TPolynomial PolyPower(const TPolynomial& p, int n) {
  TPolynomial r{1.0};
  for (int i = 0; i < n; ++i) r = PolyMultiply(r, p);
  return r;
}

TPolynomial BinomialPolynomial(int n) { return PolyPower({1.0, 1.0}, n); }

// Valid below fs / 2, where the tangent has its pole. For f = 250 and fs = 1000 the result is
// about 2000.
double PrewarpFrequency(double f, double fs) { return 2 * fs * std::tan(kTwoPi * f / (2 * fs)); }

TTransferFunction AnalogTransferFunction(const TPolynomial& D, double w) {
  TTransferFunction h{{1.0}, D};
  const size_t m = D.size() - 1;
  // D[i] belongs to the power m - i. D = [1, 1] with w = 2 becomes [0.5, 1].
  for (size_t i = 0; i < D.size(); ++i) h.Denominator[i] = D[i] * std::pow(1 / w, double(m - i));
  return h;
}

namespace {

// Puts P / Q in place of the variable and multiplies by Q^degree, which leaves a polynomial.
TPolynomial Substitute(const TPolynomial& coefficients, const TPolynomial& P, const TPolynomial& Q) {
  const int degree = int(coefficients.size()) - 1;
  TPolynomial sum{0.0};
  for (int i = 0; i <= degree; ++i)
    sum = PolyAdd(sum, PolyScale(PolyMultiply(PolyPower(P, degree - i), PolyPower(Q, i)), coefficients[size_t(i)]));
  return sum;
}

}  // namespace

TTransferFunction BilinearTransform(const TTransferFunction& H, double fs) {
  const TPolynomial P{2 * fs, -2 * fs};
  const TPolynomial Q{1.0, 1.0};
  const int c = int(H.Numerator.size()) - 1;
  const int e = int(H.Denominator.size()) - 1;
  TTransferFunction d{Substitute(H.Numerator, P, Q), Substitute(H.Denominator, P, Q)};
  if (e - c < 0)
    d.Denominator = PolyMultiply(d.Denominator, PolyPower(Q, c - e));
  else
    d.Numerator = PolyMultiply(d.Numerator, PolyPower(Q, e - c));
  // For 1 / (s + 1) at fs = 0.5 the denominator is [2, 0] and the numerator [1, 1]; scaling yields
  // [1, 0] and [0.5, 0.5].
  const double g = 1 / d.Denominator[0];
  d.Numerator = PolyScale(d.Numerator, g);
  d.Denominator = PolyScale(d.Denominator, g);
  return d;
}
