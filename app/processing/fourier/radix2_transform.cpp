#include "processing/fourier/radix2_transform.h"

#include "processing/fourier/mixed_radix_transform.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// 2^12 values (64 KiB) stay in the second-level cache through all their stages.
constexpr int64_t kCacheBlock = int64_t(1) << 12;

// i times v
TComplex TimesI(TComplex v) { return {-v.im, v.re}; }

// The stage of half h alone.
void Radix2Pass(TComplex* X, int64_t n, int64_t h, const TComplex* w) {
  for (int64_t base = 0; base < n; base += 2 * h) {
    TComplex* lo = X + base;
    TComplex* hi = lo + h;
    for (int64_t j = 0; j < h; ++j) {
      const TComplex t = ComplexMul(hi[j], w[j]);
      hi[j] = ComplexSub(lo[j], t);
      lo[j] = ComplexAdd(lo[j], t);
    }
  }
}

// The stages of half h and 2h in one pass; w holds (w1, w2, w3) per j, the second stage's twiddle
// for j + h being i times w2, and w3 = w1 w2. The first pass (h = 1) has only unit twiddles.
template <bool Twiddled>
void Radix4Pass(TComplex* X, int64_t n, int64_t h, const TComplex* w) {
  for (int64_t base = 0; base < n; base += 4 * h) {
    TComplex* x0 = X + base;
    TComplex* x1 = x0 + h;
    TComplex* x2 = x1 + h;
    TComplex* x3 = x2 + h;
    for (int64_t j = 0; j < h; ++j) {
      const TComplex t = Twiddled ? ComplexMul(x1[j], w[3 * j]) : x1[j];
      const TComplex p = Twiddled ? ComplexMul(x2[j], w[3 * j + 1]) : x2[j];
      const TComplex q = Twiddled ? ComplexMul(x3[j], w[3 * j + 2]) : x3[j];
      const TComplex a = ComplexAdd(x0[j], t);
      const TComplex b = ComplexSub(x0[j], t);
      const TComplex c = ComplexAdd(p, q);
      const TComplex d = TimesI(ComplexSub(p, q));
      x0[j] = ComplexAdd(a, c);
      x2[j] = ComplexSub(a, c);
      x1[j] = ComplexAdd(b, d);
      x3[j] = ComplexSub(b, d);
    }
  }
}

uint32_t ReverseLowBits(uint32_t v, int bits) {
  uint32_t r = 0;
  for (int i = 0; i < bits; ++i, v >>= 1) r = (r << 1) | (v & 1);
  return r;
}

}  // namespace

TRadix2Transform::TRadix2Transform(int32_t N) : FLength(N) {
  const int64_t n = N;
  if (n <= kCacheBlock) {
    PlanPasses(1, n, FWholePasses);
  } else {
    PlanPasses(1, kCacheBlock, FBlockPasses);
    PlanPasses(kCacheBlock, n, FWholePasses);
  }
  const int bits = std::countr_zero(uint32_t(std::max(N, 1)));
  FReversed.resize(size_t(std::max(N, 1)));
  for (size_t j = 1; j < FReversed.size(); ++j)
    FReversed[j] = (FReversed[j >> 1] >> 1) | (uint32_t(j & 1) << (bits - 1));
}

void TRadix2Transform::PlanPasses(int64_t first, int64_t end, std::vector<Pass>& passes) {
  const auto positive = [](int64_t t, int64_t m) {
    const TComplex w = UnitRoot(t, m);
    return TComplex{w.re, -w.im};
  };
  int64_t h = first;
  for (; 4 * h <= end; h *= 4) {
    passes.push_back({h, 4, FTwiddles.size()});
    for (int64_t j = 0; j < h; ++j) {
      FTwiddles.push_back(positive(2 * j, 4 * h));
      FTwiddles.push_back(positive(j, 4 * h));
      FTwiddles.push_back(positive(3 * j, 4 * h));
    }
  }
  if (2 * h <= end) {
    passes.push_back({h, 2, FTwiddles.size()});
    for (int64_t j = 0; j < h; ++j) FTwiddles.push_back(positive(j, 2 * h));
  }
}

void TRadix2Transform::RunPasses(TComplex* X, int64_t length, const std::vector<Pass>& passes) const {
  for (const Pass& pass : passes) {
    const TComplex* w = FTwiddles.data() + pass.Twiddles;
    if (pass.Radix == 2)
      Radix2Pass(X, length, pass.Half, w);
    else if (pass.Half == 1)
      Radix4Pass<false>(X, length, 1, w);
    else
      Radix4Pass<true>(X, length, pass.Half, w);
  }
}

void TRadix2Transform::Transform(TComplex* X) const {
  const int64_t n = FLength;
  if (!FBlockPasses.empty())
    for (int64_t b = 0; b < n; b += kCacheBlock) RunPasses(X + b, kCacheBlock, FBlockPasses);
  RunPasses(X, n, FWholePasses);
}

void TRadix2Transform::PermuteConjugate(const TComplex* X, TComplex* Y) const {
  for (size_t j = 0; j < size_t(FLength); ++j) Y[FReversed[j]] = {X[j].re, -X[j].im};
}

void BitReverseTiles(TComplex* X, int32_t N) {
  const int bits = std::countr_zero(uint32_t(std::max(N, 1)));
  // Index = (a, b, c) with a and c of `edge` bits: tile b holds all a and c; its partner tile is
  // the reverse of b, and (a, b, c) trades with (reverse c, reverse b, reverse a).
  const int edge = std::min(3, bits / 2);
  const int middle = bits - 2 * edge;
  const int64_t side = int64_t(1) << edge;
  const int64_t row = int64_t(1) << (bits - edge);
  uint32_t reversed[8];
  for (int64_t i = 0; i < side; ++i) reversed[i] = ReverseLowBits(uint32_t(i), edge);
  TComplex mine[64], partner[64];
  for (uint32_t b = 0; b < (uint32_t(1) << middle); ++b) {
    const uint32_t rb = ReverseLowBits(b, middle);
    if (rb < b) continue;
    TComplex* tile = X + int64_t(b) * side;
    TComplex* other = X + int64_t(rb) * side;
    for (int64_t a = 0; a < side; ++a)
      for (int64_t c = 0; c < side; ++c) {
        mine[a * side + c] = tile[a * row + c];
        partner[a * side + c] = other[a * row + c];
      }
    for (int64_t a = 0; a < side; ++a)
      for (int64_t c = 0; c < side; ++c) {
        tile[a * row + c] = partner[reversed[c] * side + reversed[a]];
        other[a * row + c] = mine[reversed[c] * side + reversed[a]];
      }
  }
}
