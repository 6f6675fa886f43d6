/*
 * Splits a transform length into factors and wraps the transform classes in plain functions.
 * FactorizeLength finds the factors and CompletePlan derives the running products from them;
 * BuildFactorPlan refuses a length with too large a prime, while FullFactorPlan takes it. The
 * factor arrays count from 1, and a plan needs at least one factor.
 */
#include "processing/fourier/internal_fft.h"

#include "processing/fourier/mixed_radix_transform.h"
#include "processing/fourier/radix2_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kRadices[] = {10, 8, 5, 4, 3, 2};

// SoFar and Remain of the factors in Plan.
void CompletePlan(TFactorPlan& Plan) {
  // Keeps SoFar[i] * Factor[i] * Remain[i] equal to the length. Factors 4, 3, 4 give 48, with
  // SoFar 1, 4, 12 and Remain 12, 4, 1.
  int64_t n = 1;
  for (size_t i = 1; i <= size_t(Plan.Count); ++i) n *= Plan.Factor[i];
  Plan.Remain[0] = int32_t(n);
  Plan.SoFar[1] = 1;
  Plan.Remain[1] = int32_t(n / Plan.Factor[1]);
  for (size_t i = 2; i <= size_t(Plan.Count); ++i) {
    Plan.SoFar[i] = Plan.SoFar[i - 1] * Plan.Factor[i - 1];
    Plan.Remain[i] = Plan.Remain[i - 1] / Plan.Factor[i];
  }
}

bool IsPowerOfTwoLength(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

void RealToComplex(const double* Src, TComplex* Dst, int32_t N) {
  // Runs downwards so that Dst may start at Src: value k fills doubles 2k and 2k + 1, never a
  // sample below k that is still to be read.
  for (int32_t k = N - 1; k >= 0; --k) Dst[k] = {Src[k], 0};
}

void BitReversePermute(TComplex* X, int32_t N) {
  if (IsPowerOfTwoLength(N)) return BitReverseTiles(X, N);
  // 1-based indices, as the classic formulation counts them.
  int32_t j = 1;
  for (int32_t i = 1; i <= N - 1; ++i) {
    if (i < j) std::swap(X[i - 1], X[j - 1]);
    int32_t m = N / 2;
    // For lengths that are not powers of two, m can reach 0; without the first test the loop would
    // then never end.
    while (m > 0 && m < j) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
}

void Radix2FFT(TComplex* X, int32_t N) {
  if (IsPowerOfTwoLength(N)) TRadix2Transform(N).Transform(X);
}

void DirectRealDFT(const double* Src, TComplex* Dst, int32_t N) {
  if (N <= 0) return;
  TMixedRadixTransform(N, FullFactorPlan(N)).TransformReal(Src, Dst, N / 2);
}

void FactorizeLength(int32_t N, int32_t& Count, std::array<int32_t, kMaxFactorCount + 1>& Factor) {
  std::vector<int32_t> found;
  // 1 is stored as its own factor, because CompletePlan divides by Factor[1].
  if (N == 1) found.push_back(1);
  for (size_t r = 0; N > 1 && r < std::size(kRadices);) {
    // A radix is tried again until it no longer divides: 48 gives 8, 3, 2, which the step below
    // turns into 4, 3, 4.
    if (N % kRadices[r] == 0) {
      found.push_back(kRadices[r]);
      N /= kRadices[r];
    } else {
      ++r;
    }
  }
  // 8 x 2 becomes 4 x 4: two radix-4 stages cost less than a radix-8 and a radix-2 one.
  if (!found.empty() && found.back() == 2) {
    for (size_t i = found.size() - 1; i-- > 0;) {
      if (found[i] == 8) {
        found[i] = 4;
        found.back() = 4;
        break;
      }
    }
  }
  if (N > 1) {
    // The factors 2, 3 and 5 are gone by now. For 77 the limit is 8: 7 is found, N drops to 11,
    // and that remaining prime is stored last.
    const int32_t limit = int32_t(std::sqrt(double(N)));
    for (int32_t k = 2; k <= limit; ++k) {
      while (N % k == 0) {
        found.push_back(k);
        N /= k;
      }
    }
    if (N > 1) found.push_back(N);
  }
  // Brings the largest leftover prime to Factor[1], where BuildFactorPlan tests it.
  std::reverse(found.begin(), found.end());
  // A positive 32-bit length has at most 19 factors (3^19).
  Count = int32_t(std::min<size_t>(found.size(), kMaxFactorCount));
  for (int32_t i = 0; i < Count; ++i) Factor[size_t(i + 1)] = found[size_t(i)];
}

bool BuildFactorPlan(int32_t N, TFactorPlan& Plan) {
  if (N <= 0) return false;
  FactorizeLength(N, Plan.Count, Plan.Factor);
  // Count and Factor are already overwritten at this point, so after a false result the plan must
  // not be used.
  if (Plan.Factor[1] > kLargestPlanPrime) return false;
  CompletePlan(Plan);
  return true;
}

TFactorPlan FullFactorPlan(int32_t N) {
  TFactorPlan plan;
  FactorizeLength(std::max(N, 1), plan.Count, plan.Factor);
  CompletePlan(plan);
  return plan;
}

TFactorPlan FactorPlanOf(const std::vector<int32_t>& Factors) {
  TFactorPlan plan;
  plan.Count = int32_t(std::min<size_t>(Factors.size(), kMaxFactorCount));
  std::copy_n(Factors.begin(), plan.Count, plan.Factor.begin() + 1);
  CompletePlan(plan);
  return plan;
}

void MixedRadixFFT(const TComplex* Input, TComplex* Output, int32_t N, const TFactorPlan& Plan) {
  if (N <= 0) return;
  TMixedRadixTransform(N, Plan).Transform(Input, Output);
}
