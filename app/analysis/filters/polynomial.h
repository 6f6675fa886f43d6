#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Polynomials with the highest power first (the last element is the constant term), and the
// transfer functions of filter designs built from them.

#include <vector>

using TPolynomial = std::vector<double>;

struct TTransferFunction {
  TPolynomial Numerator;
  TPolynomial Denominator;
};

// Aligned at the constant terms.
TPolynomial PolyAdd(const TPolynomial& p, const TPolynomial& q);
TPolynomial PolyMultiply(const TPolynomial& p, const TPolynomial& q);
TPolynomial PolyScale(const TPolynomial& p, double c);
// [1] for n <= 0.
TPolynomial PolyPower(const TPolynomial& p, int n);
// The coefficients of (s + 1)^n.
TPolynomial BinomialPolynomial(int n);
// The analog angular frequency that the bilinear transform maps onto f at sample rate fs.
double PrewarpFrequency(double f, double fs);
// 1 / D(s / w).
TTransferFunction AnalogTransferFunction(const TPolynomial& D, double w);
// The digital filter of H at sample rate fs, scaled so that the first denominator coefficient is 1.
TTransferFunction BilinearTransform(const TTransferFunction& H, double fs);
