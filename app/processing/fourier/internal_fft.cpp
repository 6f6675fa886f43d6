#include "processing/fourier/internal_fft.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kRadices[] = {10, 8, 5, 4, 3, 2};

// Kept at their 14 significant digits: the transform's results depend on these exact literals.
constexpr double c3a = -1.5;
constexpr double c3b = 0.86602540378444;
constexpr double c5a = -1.25;
constexpr double c5b = 0.55901699437495;
constexpr double c5c = -0.95105651629515;
constexpr double c5d = -1.5388417685876;
constexpr double c5e = 0.36327126400268;
constexpr double c8 = 0.70710678118655;

// (v.im, -v.re)
TComplex Rot(TComplex v) { return {v.im, -v.re}; }

void Butterfly2(TComplex* Z) {
  const TComplex z0 = Z[0];
  Z[0] = ComplexAdd(z0, Z[1]);
  Z[1] = ComplexSub(z0, Z[1]);
}

void Butterfly3(TComplex* Z) {
  const TComplex t = ComplexAdd(Z[1], Z[2]);
  Z[0] = ComplexAdd(Z[0], t);
  const TComplex m1 = ComplexScale(c3a, t);
  const TComplex m2 = ComplexScale(c3b, {Z[1].im - Z[2].im, Z[2].re - Z[1].re});
  const TComplex s = ComplexAdd(Z[0], m1);
  Z[1] = ComplexAdd(s, m2);
  Z[2] = ComplexSub(s, m2);
}

void Butterfly4(TComplex& z0, TComplex& z1, TComplex& z2, TComplex& z3) {
  const TComplex a = ComplexAdd(z0, z2);
  const TComplex b = ComplexAdd(z1, z3);
  const TComplex d = ComplexSub(z0, z2);
  const TComplex e = {z1.im - z3.im, z3.re - z1.re};
  z0 = ComplexAdd(a, b);
  z2 = ComplexSub(a, b);
  z1 = ComplexAdd(d, e);
  z3 = ComplexSub(d, e);
}

void Butterfly5(TComplex& z0, TComplex& z1, TComplex& z2, TComplex& z3, TComplex& z4) {
  const TComplex t1 = ComplexAdd(z1, z4);
  const TComplex t2 = ComplexAdd(z2, z3);
  const TComplex t3 = ComplexSub(z1, z4);
  const TComplex t4 = ComplexSub(z3, z2);
  const TComplex t5 = ComplexAdd(t1, t2);
  z0 = ComplexAdd(z0, t5);
  const TComplex m1 = ComplexScale(c5a, t5);
  const TComplex m2 = ComplexScale(c5b, ComplexSub(t1, t2));
  const TComplex m3 = {-c5c * (t3.im + t4.im), c5c * (t3.re + t4.re)};
  const TComplex m4 = {-c5d * t4.im, c5d * t4.re};
  const TComplex m5 = {-c5e * t3.im, c5e * t3.re};
  const TComplex s1 = ComplexAdd(z0, m1);
  const TComplex s2 = ComplexAdd(s1, m2);
  const TComplex s3 = ComplexSub(m3, m4);
  const TComplex s4 = ComplexSub(s1, m2);
  const TComplex s5 = ComplexAdd(m3, m5);
  z1 = ComplexAdd(s2, s3);
  z2 = ComplexAdd(s4, s5);
  z3 = ComplexSub(s4, s5);
  z4 = ComplexSub(s2, s3);
}

void Butterfly8(TComplex* Z) {
  TComplex E[4] = {Z[0], Z[2], Z[4], Z[6]};
  TComplex O[4] = {Z[1], Z[3], Z[5], Z[7]};
  Butterfly4(E[0], E[1], E[2], E[3]);
  Butterfly4(O[0], O[1], O[2], O[3]);
  O[1] = ComplexScale(c8, {O[1].re + O[1].im, O[1].im - O[1].re});
  O[2] = Rot(O[2]);
  O[3] = {c8 * (O[3].im - O[3].re), -c8 * (O[3].re + O[3].im)};
  for (int k = 0; k < 4; ++k) {
    Z[k] = ComplexAdd(E[k], O[k]);
    Z[k + 4] = ComplexSub(E[k], O[k]);
  }
}

// Prime-factor mapping of 2 x 5: no twiddles between the two.
void Butterfly10(TComplex* Z) {
  TComplex A[5] = {Z[0], Z[2], Z[4], Z[6], Z[8]};
  TComplex B[5] = {Z[5], Z[7], Z[9], Z[1], Z[3]};
  Butterfly5(A[0], A[1], A[2], A[3], A[4]);
  Butterfly5(B[0], B[1], B[2], B[3], B[4]);
  Z[0] = ComplexAdd(A[0], B[0]);
  Z[5] = ComplexSub(A[0], B[0]);
  Z[6] = ComplexAdd(A[1], B[1]);
  Z[1] = ComplexSub(A[1], B[1]);
  Z[2] = ComplexAdd(A[2], B[2]);
  Z[7] = ComplexSub(A[2], B[2]);
  Z[8] = ComplexAdd(A[3], B[3]);
  Z[3] = ComplexSub(A[3], B[3]);
  Z[4] = ComplexAdd(A[4], B[4]);
  Z[9] = ComplexSub(A[4], B[4]);
}

std::vector<TComplex> RadixTrigTable(int32_t r) {
  std::vector<TComplex> T(static_cast<size_t>(std::max(r, 2)));
  T[0] = {1, 0};
  T[1] = {std::cos(2 * kPi / r), -std::sin(2 * kPi / r)};
  for (int32_t k = 2; k < r; ++k) T[size_t(k)] = ComplexMul(T[1], T[size_t(k - 1)]);
  return T;
}

void OddRadixButterfly(TComplex* Z, int32_t r, const std::vector<TComplex>& T, std::vector<TComplex>& v,
                       std::vector<TComplex>& w) {
  const int32_t h = (r + 1) / 2;
  for (int32_t j = 1; j < h; ++j) {
    v[size_t(j)] = {Z[j].re + Z[r - j].re, Z[j].im - Z[r - j].im};
    w[size_t(j)] = {Z[j].re - Z[r - j].re, Z[j].im + Z[r - j].im};
  }
  const TComplex z0 = Z[0];
  for (int32_t j = 1; j < h; ++j) {
    Z[j] = z0;
    Z[r - j] = z0;
    int32_t k = j;
    for (int32_t i = 1; i < h; ++i) {
      const double tr = T[size_t(k)].re;
      const double ti = T[size_t(k)].im;
      const TComplex vi = v[size_t(i)];
      const TComplex wi = w[size_t(i)];
      Z[r - j].re += tr * vi.re + ti * vi.im;
      Z[r - j].im += tr * wi.im - ti * wi.re;
      Z[j].re += tr * vi.re - ti * vi.im;
      Z[j].im += tr * wi.im + ti * wi.re;
      k += j;
      if (k >= r) k -= r;
    }
  }
  for (int32_t j = 1; j < h; ++j) {
    Z[0].re += v[size_t(j)].re;
    Z[0].im += w[size_t(j)].im;
  }
}

void DigitReversePermute(int32_t N, const TFactorPlan& Plan, const TComplex* X, TComplex* Y) {
  std::array<int32_t, kMaxFactorCount + 2> c{};
  int64_t k = 0;
  for (int32_t i = 0; i <= N - 2; ++i) {
    Y[i] = X[k];
    int32_t j = 1;
    k += Plan.Remain[1];
    ++c[1];
    while (c[size_t(j)] >= Plan.Factor[size_t(j)]) {
      c[size_t(j)] = 0;
      k = k - Plan.Remain[size_t(j - 1)] + Plan.Remain[size_t(j + 1)];
      ++j;
      ++c[size_t(j)];
    }
  }
  Y[N - 1] = X[N - 1];
}

void MixedRadixStage(int32_t sofar, int32_t r, int32_t remain, TComplex* X) {
  const std::vector<TComplex> T = RadixTrigTable(r);
  const double omega = 2 * kPi / (double(sofar) * r);
  const TComplex step = {std::cos(omega), -std::sin(omega)};
  TComplex tw = {1, 0};
  const auto n = static_cast<size_t>(r);
  std::vector<TComplex> W(std::max<size_t>(n, 2)), Z(n), v(n), w(n);
  for (int32_t d = 0; d < sofar; ++d) {
    if (sofar > 1) {
      W[0] = {1, 0};
      W[1] = tw;
      for (int32_t b = 2; b < r; ++b) W[size_t(b)] = ComplexMul(tw, W[size_t(b - 1)]);
      tw = ComplexMul(tw, step);
    }
    const bool twiddle = sofar > 1 && d > 0;
    for (int32_t g = 0; g < remain; ++g) {
      const int64_t a = d + int64_t(g) * sofar * r;
      Z[0] = X[a];
      for (int32_t b = 1; b < r; ++b) {
        const TComplex x = X[a + int64_t(b) * sofar];
        Z[size_t(b)] = twiddle ? ComplexMul(x, W[size_t(b)]) : x;
      }
      switch (r) {
        case 2: Butterfly2(Z.data()); break;
        case 3: Butterfly3(Z.data()); break;
        case 4: Butterfly4(Z[0], Z[1], Z[2], Z[3]); break;
        case 5: Butterfly5(Z[0], Z[1], Z[2], Z[3], Z[4]); break;
        case 8: Butterfly8(Z.data()); break;
        case 10: Butterfly10(Z.data()); break;
        default: OddRadixButterfly(Z.data(), r, T, v, w); break;
      }
      for (int32_t b = 0; b < r; ++b) X[a + int64_t(b) * sofar] = Z[size_t(b)];
    }
  }
}

}  // namespace

void RealToComplex(const double* Src, TComplex* Dst, int32_t N) {
  for (int32_t k = N - 1; k >= 0; --k) Dst[k] = {Src[k], 0};
}

void BitReversePermute(TComplex* X, int32_t N) {
  // 1-based indices, as the classic formulation counts them.
  int32_t j = 1;
  for (int32_t i = 1; i <= N - 1; ++i) {
    if (i < j) std::swap(X[i - 1], X[j - 1]);
    int32_t m = N / 2;
    while (m > 0 && m < j) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
}

void Radix2FFT(TComplex* X, int32_t N) {
  if (N < 1) return;
  const int32_t stages = int32_t(std::lround(std::log2(float(N))));
  int32_t half = 1;
  for (int32_t stage = 0; stage < stages; ++stage, half *= 2) {
    const TComplex turn = {std::cos(kPi / half), std::sin(kPi / half)};
    TComplex w = {1, 0};
    for (int32_t j = 1; j <= half; ++j) {
      for (int64_t k = j; k + half <= N; k += 2 * int64_t(half)) {
        TComplex& lo = X[k - 1];
        TComplex& hi = X[k - 1 + half];
        const TComplex t = ComplexMul(hi, w);
        hi = ComplexSub(lo, t);
        lo = ComplexAdd(lo, t);
      }
      w = ComplexMul(w, turn);
    }
  }
}

void DirectRealDFT(const double* Src, TComplex* Dst, int32_t N) {
  if (N <= 0) return;
  std::vector<double> copy;
  if (static_cast<const void*>(Src) == static_cast<const void*>(Dst)) {
    copy.assign(Src, Src + N);
    Src = copy.data();
  }
  const double base = 2 * kPi / N;
  for (int32_t i = 0; i < N / 2; ++i) {
    double re = 0;
    double im = 0;
    for (int32_t j = 0; j < N; ++j) {
      const double theta = (base * i) * j;
      re += Src[j] * std::cos(theta);
      im += Src[j] * std::sin(theta);
    }
    Dst[i] = {re, -im};
  }
}

void FactorizeLength(int32_t N, int32_t& Count, std::array<int32_t, kMaxFactorCount + 1>& Factor) {
  std::vector<int32_t> found;
  if (N == 1) found.push_back(1);
  for (size_t r = 0; N > 1 && r < std::size(kRadices);) {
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
    const int32_t limit = int32_t(std::sqrt(double(N)));
    for (int32_t k = 2; k <= limit; ++k) {
      while (N % k == 0) {
        found.push_back(k);
        N /= k;
      }
    }
    if (N > 1) found.push_back(N);
  }
  std::reverse(found.begin(), found.end());
  // A positive 32-bit length has at most 19 factors (3^19).
  Count = int32_t(std::min<size_t>(found.size(), kMaxFactorCount));
  for (int32_t i = 0; i < Count; ++i) Factor[size_t(i + 1)] = found[size_t(i)];
}

bool BuildFactorPlan(int32_t N, TFactorPlan& Plan) {
  if (N <= 0) return false;
  FactorizeLength(N, Plan.Count, Plan.Factor);
  if (Plan.Factor[1] > kLargestPlanPrime) return false;
  Plan.Remain[0] = N;
  Plan.SoFar[1] = 1;
  Plan.Remain[1] = N / Plan.Factor[1];
  for (int32_t i = 2; i <= Plan.Count; ++i) {
    Plan.SoFar[size_t(i)] = Plan.SoFar[size_t(i - 1)] * Plan.Factor[size_t(i - 1)];
    Plan.Remain[size_t(i)] = Plan.Remain[size_t(i - 1)] / Plan.Factor[size_t(i)];
  }
  return true;
}

void MixedRadixFFT(const TComplex* Input, TComplex* Output, int32_t N, const TFactorPlan& Plan) {
  if (N <= 0) return;
  if (Input == Output) {
    std::vector<TComplex> permuted(static_cast<size_t>(N));
    DigitReversePermute(N, Plan, Input, permuted.data());
    std::copy(permuted.begin(), permuted.end(), Output);
  } else {
    DigitReversePermute(N, Plan, Input, Output);
  }
  for (int32_t i = 1; i <= Plan.Count; ++i)
    MixedRadixStage(Plan.SoFar[size_t(i)], Plan.Factor[size_t(i)], Plan.Remain[size_t(i)], Output);
}
