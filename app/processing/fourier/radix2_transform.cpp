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
void Radix2Pass(TComplex* X, int64_t n, int64_t h, const TTwiddle* w) {
  for (int64_t base = 0; base < n; base += 2 * h) {
    TComplex* lo = X + base;
    TComplex* hi = lo + h;
    for (int64_t j = 0; j < h; ++j) {
      const TComplex t = TimesTwiddle(hi[j], w[j]);
      hi[j] = ComplexSub(lo[j], t);
      lo[j] = ComplexAdd(lo[j], t);
    }
  }
}

// The stages of half h and 2h in one pass; w holds (w1, w2, w3) per j, the second stage's twiddle
// for j + h being i times w2, and w3 = w1 w2. The first pass (h = 1) has only unit twiddles.
template <bool Twiddled>
void Radix4Pass(TComplex* X, int64_t n, int64_t h, const TTwiddle* w) {
  for (int64_t base = 0; base < n; base += 4 * h) {
    TComplex* x0 = X + base;
    TComplex* x1 = x0 + h;
    TComplex* x2 = x1 + h;
    TComplex* x3 = x2 + h;
    for (int64_t j = 0; j < h; ++j) {
      const TComplex t = Twiddled ? TimesTwiddle(x1[j], w[3 * j]) : x1[j];
      const TComplex p = Twiddled ? TimesTwiddle(x2[j], w[3 * j + 1]) : x2[j];
      const TComplex q = Twiddled ? TimesTwiddle(x3[j], w[3 * j + 2]) : x3[j];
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

// A bit-reversal in tiles, so that every cache line read or written is used whole: an index is
// (a, b, c) with a and c of Edge bits; tile b holds all a and c, and (a, b, c) goes to
// (reverse c, reverse b, reverse a), in tile reverse b.
struct TBitReversalTiles {
  explicit TBitReversalTiles(int32_t n) {
    const int bits = std::countr_zero(uint32_t(std::max(n, 1)));
    Edge = std::min(3, bits / 2);
    Middle = bits - 2 * Edge;
    Side = int64_t(1) << Edge;
    Row = int64_t(1) << (bits - Edge);
    for (int64_t i = 0; i < Side; ++i) Reversed[i] = ReverseLowBits(uint32_t(i), Edge);
  }
  uint32_t Tiles() const { return uint32_t(1) << Middle; }
  uint32_t Partner(uint32_t tile) const { return ReverseLowBits(tile, Middle); }
  // The offset of (a, c) in a tile and of its reversed place in the partner tile.
  int64_t At(int64_t a, int64_t c) const { return a * Row + c; }
  int64_t ReversedAt(int64_t a, int64_t c) const { return Reversed[c] * Row + Reversed[a]; }

  int Edge, Middle;
  int64_t Side, Row;
  int64_t Reversed[8];
};

}  // namespace

TRadix2Transform::TRadix2Transform(int32_t N) : FLength(N) {
  const int64_t n = N;
  if (n <= kCacheBlock) {
    PlanPasses(1, n, FWholePasses);
  } else {
    PlanPasses(1, kCacheBlock, FBlockPasses);
    PlanPasses(kCacheBlock, n, FWholePasses);
  }
}

void TRadix2Transform::PlanPasses(int64_t first, int64_t end, std::vector<Pass>& passes) {
  const auto positive = [](int64_t t, int64_t m) {
    const TComplex w = UnitRoot(t, m);  // the conjugate of the twiddle
    return TwiddleOf({w.re, -w.im});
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
    const TTwiddle* w = FTwiddles.data() + pass.Twiddles;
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
  const TBitReversalTiles tiles(FLength);
  for (uint32_t b = 0; b < tiles.Tiles(); ++b) {
    const TComplex* tile = X + int64_t(b) * tiles.Side;
    TComplex* partner = Y + int64_t(tiles.Partner(b)) * tiles.Side;
    for (int64_t a = 0; a < tiles.Side; ++a)
      for (int64_t c = 0; c < tiles.Side; ++c) {
        const TComplex v = tile[tiles.At(a, c)];
        partner[tiles.ReversedAt(a, c)] = {v.re, -v.im};
      }
  }
}

void BitReverseTiles(TComplex* X, int32_t N) {
  const TBitReversalTiles tiles(N);
  TComplex mine[64], theirs[64];
  for (uint32_t b = 0; b < tiles.Tiles(); ++b) {
    const uint32_t rb = tiles.Partner(b);
    if (rb < b) continue;  // traded when its partner came
    TComplex* tile = X + int64_t(b) * tiles.Side;
    TComplex* partner = X + int64_t(rb) * tiles.Side;
    for (int64_t a = 0; a < tiles.Side; ++a)
      for (int64_t c = 0; c < tiles.Side; ++c) {
        mine[a * tiles.Side + c] = tile[tiles.At(a, c)];
        theirs[a * tiles.Side + c] = partner[tiles.At(a, c)];
      }
    for (int64_t a = 0; a < tiles.Side; ++a)
      for (int64_t c = 0; c < tiles.Side; ++c) {
        partner[tiles.ReversedAt(a, c)] = mine[a * tiles.Side + c];
        tile[tiles.ReversedAt(a, c)] = theirs[a * tiles.Side + c];
      }
  }
}
