#include "processing/fourier/radix2_transform.h"

#include "processing/fourier/mixed_radix_transform.h"

#include <algorithm>
#include <bit>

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

// The stages of half h and 2h in one pass; the second stage's twiddle for j + h is i times the
// one for j.
void Radix4Pass(TComplex* X, int64_t n, int64_t h, const TComplex* w1, const TComplex* w2) {
  for (int64_t base = 0; base < n; base += 4 * h) {
    TComplex* x0 = X + base;
    TComplex* x1 = x0 + h;
    TComplex* x2 = x1 + h;
    TComplex* x3 = x2 + h;
    for (int64_t j = 0; j < h; ++j) {
      const TComplex t = ComplexMul(x1[j], w1[j]);
      const TComplex u = ComplexMul(x3[j], w1[j]);
      const TComplex a = ComplexAdd(x0[j], t);
      const TComplex b = ComplexSub(x0[j], t);
      const TComplex c = ComplexMul(ComplexAdd(x2[j], u), w2[j]);
      const TComplex d = TimesI(ComplexMul(ComplexSub(x2[j], u), w2[j]));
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
  FTwiddles.reserve(size_t(std::max(N - 1, 0)));
  for (int64_t h = 1; 2 * h <= N; h *= 2)
    for (int64_t j = 0; j < h; ++j) {
      const TComplex w = UnitRoot(j, 2 * h);
      FTwiddles.push_back({w.re, -w.im});
    }
}

void TRadix2Transform::RunStages(TComplex* X, int64_t block, int64_t first, int64_t end) const {
  const auto twiddles = [&](int64_t h) { return FTwiddles.data() + (h - 1); };
  int64_t h = first;
  for (; 4 * h <= end; h *= 4) Radix4Pass(X, block, h, twiddles(h), twiddles(2 * h));
  if (2 * h <= end) Radix2Pass(X, block, h, twiddles(h));
}

void TRadix2Transform::Transform(TComplex* X) const {
  const int64_t n = FLength;
  if (n <= kCacheBlock) return RunStages(X, n, 1, n);
  for (int64_t b = 0; b < n; b += kCacheBlock) RunStages(X + b, kCacheBlock, 1, kCacheBlock);
  RunStages(X, n, kCacheBlock, n);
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
