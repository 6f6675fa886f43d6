#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A precomputed factor of the transforms kept as (re, re, -im, im): a product with it is then one
// vector product and sum per part, without the blends of the usual complex product.

#include "processing/fourier/internal_fft.h"

struct TTwiddle {
  double Re, Re2, NegIm, Im;
};

inline TTwiddle TwiddleOf(TComplex w) { return {w.re, w.re, -w.im, w.im}; }

// a w, the same value as ComplexMul (a, w).
inline TComplex TimesTwiddle(TComplex a, const TTwiddle& w) {
  return {a.re * w.Re + a.im * w.NegIm, a.im * w.Re2 + a.re * w.Im};
}
