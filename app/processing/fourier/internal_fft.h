#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The transformer's own Fourier routines: radix-2 for powers of two, mixed radix for lengths whose
// prime factors outside 2, 3, 4, 5, 8 and 10 stay at most 1021, and the direct transform for the
// rest; all O(N log N), large prime factors through a chirp-z transform. None of them scales its
// result. Each call computes its tables anew; the transformer keeps them per length instead and
// transforms real samples of an even length at half length (TRealInputTransform). The radix-5
// and radix-10 butterflies' 14-digit constants hold the mixed-radix results to about 2e-14 of
// the largest bin.

#include <array>
#include <cstdint>
#include <vector>

struct TComplex {
  double re;
  double im;
};

inline TComplex ComplexMake(double re, double im) { return {re, im}; }
inline TComplex ComplexAdd(TComplex a, TComplex b) { return {a.re + b.re, a.im + b.im}; }
inline TComplex ComplexSub(TComplex a, TComplex b) { return {a.re - b.re, a.im - b.im}; }
inline TComplex ComplexMul(TComplex a, TComplex b) { return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im}; }
inline TComplex ComplexScale(double s, TComplex a) { return {s * a.re, s * a.im}; }

constexpr int32_t kMaxFactorCount = 20;
constexpr int32_t kLargestPlanPrime = 1021;

// Positions are 1-based as the stages walk them; Remain[0] is N.
struct TFactorPlan {
  int32_t Count = 0;
  std::array<int32_t, kMaxFactorCount + 1> Factor{};
  std::array<int32_t, kMaxFactorCount + 1> SoFar{};
  std::array<int32_t, kMaxFactorCount + 1> Remain{};
};

// Dst[k] := (Src[k], 0), from the last sample down so that Src may be Dst.
void RealToComplex(const double* Src, TComplex* Dst, int32_t N);
// Interface of this area; no caller in the program yet.
void BitReversePermute(TComplex* X, int32_t N);
// In place on bit-reversed input of a power-of-two length (other lengths are left as they are);
// the twiddle turns in the positive sense, so real input gives the complex conjugate of the
// forward transform.
// Interface of this area; no caller in the program yet.
void Radix2FFT(TComplex* X, int32_t N);
// The forward transform's bins 0 .. N div 2 - 1; bin N div 2 is not written. Src may be Dst.
// Interface of this area; no caller in the program yet.
void DirectRealDFT(const double* Src, TComplex* Dst, int32_t N);
// Factor[1..Count], the largest factor outside the radix table first.
void FactorizeLength(int32_t N, int32_t& Count, std::array<int32_t, kMaxFactorCount + 1>& Factor);
// False for 0 and for a length with a prime factor above 1021 outside the radix table.
bool BuildFactorPlan(int32_t N, TFactorPlan& Plan);
// The plan of all of FactorizeLength's factors, whatever their size.
TFactorPlan FullFactorPlan(int32_t N);
// The plan of the given factors in this order.
TFactorPlan FactorPlanOf(const std::vector<int32_t>& Factors);
// The forward transform of N complex values; Input may be Output.
// Interface of this area; no caller in the program yet.
void MixedRadixFFT(const TComplex* Input, TComplex* Output, int32_t N, const TFactorPlan& Plan);
