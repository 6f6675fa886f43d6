/*
 * Computes the unscaled forward transform of one fixed length by decimation in time. The samples
 * are first put in digit-reversed order, then each stage joins Radix neighbouring transforms of
 * SoFar points into one of SoFar * Radix points. The constructor works out the order, the twiddles
 * and the root tables; later calls find them through offsets kept in the stages. Stages must run
 * in plan order, because each one builds on the blocks the previous one left. The work buffers are
 * members, so one object serves one call at a time.
 */
#include "processing/fourier/mixed_radix_transform.h"

#include "processing/fourier/chirp_z_transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

namespace {

// Kept at their 14 significant digits: the transform's results depend on these exact literals.
constexpr double c3a = -1.5;
constexpr double c3b = 0.86602540378444;
// With C1, C2 the cosines and S1, S2 the sines of 72 and 144 degrees: c5a = (C1 + C2) / 2 - 1, c5b
// = (C1 - C2) / 2, c5c = -S1, c5d = -(S1 + S2) and c5e = S1 - S2.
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
  // Z[0] already contains t, so adding -1.5 t leaves the old Z[0] minus t / 2, the cosine part of
  // both bins. That is why c3a is cos(2 pi / 3) - 1 and not -0.5.
  const TComplex s = ComplexAdd(Z[0], m1);
  Z[1] = ComplexAdd(s, m2);
  Z[2] = ComplexSub(s, m2);
}

void Butterfly4(TComplex& z0, TComplex& z1, TComplex& z2, TComplex& z3) {
  const TComplex a = ComplexAdd(z0, z2);
  const TComplex b = ComplexAdd(z1, z3);
  const TComplex d = ComplexSub(z0, z2);
  // -i (z1 - z3): this sign makes the butterfly a forward one, and the opposite sign would
  // exchange bins 1 and 3.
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
  // m3 is shared by both sine parts: m3 - m4 is -i (S1 (z1 - z4) + S2 (z2 - z3)) for bins 1 and 4,
  // and m3 + m5 is -i (S2 (z1 - z4) - S1 (z2 - z3)) for bins 2 and 3.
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
  // The odd half is turned by e^(-2 pi i k / 8): (1 - i) / sqrt 2 for k = 1, -i for k = 2 and (-1
  // - i) / sqrt 2 for k = 3.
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
  // Input 5a + 2b mod 10 goes to row a, place b, hence the wrap from 9 to 1 in B. Bin k then takes
  // element k mod 5 of both rows, added for even k and subtracted for odd k: bin 6 is A[1] + B[1],
  // bin 1 is A[1] - B[1].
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

template <int R>
void FixedButterfly(TComplex* Z) {
  if constexpr (R == 2) Butterfly2(Z);
  if constexpr (R == 3) Butterfly3(Z);
  if constexpr (R == 4) Butterfly4(Z[0], Z[1], Z[2], Z[3]);
  if constexpr (R == 5) Butterfly5(Z[0], Z[1], Z[2], Z[3], Z[4]);
  if constexpr (R == 8) Butterfly8(Z);
  if constexpr (R == 10) Butterfly10(Z);
}

bool IsFixedRadix(int32_t r) { return r == 2 || r == 3 || r == 4 || r == 5 || r == 8 || r == 10; }

// T holds the radix's roots e^(-2 pi i t / r); v and w hold r values each.
void OddRadixButterfly(TComplex* Z, int32_t r, const TComplex* T, TComplex* v, TComplex* w) {
  // The roots of inputs j and r - j are conjugates, so their sums and differences serve bins j and
  // r - j together and halve the products. They are saved before the next loop overwrites Z.
  const int32_t h = (r + 1) / 2;
  for (int32_t j = 1; j < h; ++j) {
    v[j] = {Z[j].re + Z[r - j].re, Z[j].im - Z[r - j].im};
    w[j] = {Z[j].re - Z[r - j].re, Z[j].im + Z[r - j].im};
  }
  const TComplex z0 = Z[0];
  for (int32_t j = 1; j < h; ++j) {
    TComplex up = z0;
    TComplex down = z0;
    int32_t k = j;
    for (int32_t i = 1; i < h; ++i) {
      const double tr = T[k].re;
      const double ti = T[k].im;
      down.re += tr * v[i].re + ti * v[i].im;
      down.im += tr * w[i].im - ti * w[i].re;
      up.re += tr * v[i].re - ti * v[i].im;
      up.im += tr * w[i].im + ti * w[i].re;
      // k is i * j mod r. Both terms are below r, so one subtraction is enough: r = 7, j = 3 walks
      // 3, 6, 2.
      k += j;
      if (k >= r) k -= r;
    }
    Z[j] = up;
    Z[r - j] = down;
  }
  for (int32_t j = 1; j < h; ++j) {
    Z[0].re += v[j].re;
    Z[0].im += w[j].im;
  }
}

// Stages run group after group and, inside a group, along d, so each of the radix's streams is
// read in memory order; the twiddles of d are the (radix - 1) values after those of d - 1.
template <int R>
void FixedRadixStage(TComplex* X, int32_t sofar, int32_t remain, const TTwiddle* twiddles) {
  const int64_t span = int64_t(sofar) * R;
  for (int32_t g = 0; g < remain; ++g) {
    TComplex* x = X + g * span;
    TComplex z[R];
    for (int b = 0; b < R; ++b) z[b] = x[b * sofar];
    FixedButterfly<R>(z);
    for (int b = 0; b < R; ++b) x[b * sofar] = z[b];
    // d = 0 needs no twiddles and has none stored, so the table begins with the values of d = 1.
    const TTwiddle* w = twiddles;
    for (int32_t d = 1; d < sofar; ++d, w += R - 1) {
      z[0] = x[d];
      for (int b = 1; b < R; ++b) z[b] = TimesTwiddle(x[d + b * sofar], w[b - 1]);
      FixedButterfly<R>(z);
      for (int b = 0; b < R; ++b) x[d + b * sofar] = z[b];
    }
  }
}

// The source of each position of the digit-reversed order: Y[i] = X[source[i]].
std::vector<int32_t> DigitReversedSources(int32_t N, const TFactorPlan& Plan) {
  std::vector<int32_t> source(size_t(std::max(N, 0)));
  std::array<int32_t, kMaxFactorCount + 2> c{};
  int64_t k = 0;
  // A counter with one digit per factor, the first factor's digit moving fastest; a full digit
  // takes back its whole span and carries into the next. For N = 6 with factors 2, 3 (Remain 6, 3,
  // 1) the sources are 0, 3, 1, 4, 2, 5. k is 64 bits wide because it can pass N before the carry
  // brings it back.
  for (int32_t i = 0; i <= N - 2; ++i) {
    source[size_t(i)] = int32_t(k);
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
  // The last position maps to itself; stepping the counter there would carry out of the last
  // factor.
  if (N > 0) source[size_t(N - 1)] = N - 1;
  return source;
}

// A factor too large for its chirp-z transform is refused before any table of the whole length is
// made: for such a length the digit-reversal table alone takes gigabytes.
const TFactorPlan& WithinChirpLimits(const TFactorPlan& Plan) {
  for (size_t i = 1; i <= size_t(Plan.Count); ++i)
    if (Plan.Factor[i] > kLargestChirpLength) throw std::bad_alloc();
  return Plan;
}

}  // namespace

TComplex UnitRoot(int64_t t, int64_t m) {
  // Reducing t by m first keeps the angle within one turn, so a large t loses no precision.
  const long double angle = 2 * std::numbers::pi_v<long double> * static_cast<long double>(t % m) / m;
  return {double(std::cos(angle)), -double(std::sin(angle))};
}

TMixedRadixTransform::TMixedRadixTransform(int32_t N, const TFactorPlan& Plan)
    : FLength(N), FSources(DigitReversedSources(N, WithinChirpLimits(Plan))) {
  size_t twiddleCount = 0;
  // Exactly the number of values pushed below: factors 3, 4 give (1 - 1) * 2 + (3 - 1) * 3 = 6.
  for (size_t i = 1; i <= size_t(Plan.Count); ++i)
    twiddleCount += size_t(std::max(Plan.SoFar[i] - 1, 0)) * size_t(Plan.Factor[i] - 1);
  FTwiddles.reserve(twiddleCount);
  int32_t largestOther = 0;
  for (size_t i = 1; i <= size_t(Plan.Count); ++i) {
    Stage stage{Plan.SoFar[i], Plan.Factor[i], Plan.Remain[i], FTwiddles.size(), FRoots.size(), nullptr};
    const int64_t span = int64_t(stage.SoFar) * stage.Radix;
    // d outside and b inside is the order in which the stages step through the table, so both must
    // change together.
    for (int64_t d = 1; d < stage.SoFar; ++d)
      for (int64_t b = 1; b < stage.Radix; ++b) FTwiddles.push_back(TwiddleOf(UnitRoot(d * b, span)));
    if (!IsFixedRadix(stage.Radix)) {
      largestOther = std::max(largestOther, stage.Radix);
      if (stage.Radix > kLargestDirectButterfly)
        stage.Chirp = std::make_unique<TChirpZTransform>(stage.Radix);
      else
        for (int32_t t = 0; t < stage.Radix; ++t) FRoots.push_back(UnitRoot(t, stage.Radix));
    }
    FStages.push_back(std::move(stage));
  }
  // One group buffer, sized for the largest radix outside the table, serves all such stages; the
  // sums are needed only by the direct butterfly.
  FGroup.resize(size_t(largestOther));
  FSums.resize(size_t(std::min(largestOther, kLargestDirectButterfly)));
  FDifferences.resize(FSums.size());
}

// Defined here because the stages own TChirpZTransform objects, a type the header only declares.
TMixedRadixTransform::~TMixedRadixTransform() = default;

void TMixedRadixTransform::RunStage(const Stage& stage, TComplex* X) {
  const TTwiddle* twiddles = FTwiddles.data() + stage.Twiddles;
  switch (stage.Radix) {
    case 2: return FixedRadixStage<2>(X, stage.SoFar, stage.Remain, twiddles);
    case 3: return FixedRadixStage<3>(X, stage.SoFar, stage.Remain, twiddles);
    case 4: return FixedRadixStage<4>(X, stage.SoFar, stage.Remain, twiddles);
    case 5: return FixedRadixStage<5>(X, stage.SoFar, stage.Remain, twiddles);
    case 8: return FixedRadixStage<8>(X, stage.SoFar, stage.Remain, twiddles);
    case 10: return FixedRadixStage<10>(X, stage.SoFar, stage.Remain, twiddles);
    default: break;
  }
  const int32_t r = stage.Radix;
  const int64_t sofar = stage.SoFar;
  TComplex* z = FGroup.data();
  for (int32_t g = 0; g < stage.Remain; ++g) {
    TComplex* x = X + g * sofar * r;
    const TTwiddle* w = twiddles;
    for (int64_t d = 0; d < sofar; ++d) {
      z[0] = x[d];
      if (d == 0) {
        for (int32_t b = 1; b < r; ++b) z[b] = x[b * sofar];
      } else {
        for (int32_t b = 1; b < r; ++b) z[b] = TimesTwiddle(x[d + b * sofar], w[b - 1]);
        w += r - 1;
      }
      // Both branches work in place on the gathered group, which is then scattered back over its
      // stride of sofar.
      if (stage.Chirp)
        stage.Chirp->Transform(z);
      else
        OddRadixButterfly(z, r, FRoots.data() + stage.Roots, FSums.data(), FDifferences.data());
      for (int32_t b = 0; b < r; ++b) x[d + b * sofar] = z[b];
    }
  }
}

void TMixedRadixTransform::Transform(const TComplex* Input, TComplex* Output) {
  if (FLength <= 0) return;
  const auto permute = [&](TComplex* target) {
    for (size_t i = 0; i < FSources.size(); ++i) target[i] = Input[FSources[i]];
  };
  // A permutation cannot overwrite its own source, so it goes through a copy. Only equal pointers
  // are recognised; otherwise the buffers must not overlap.
  if (Input == Output) {
    FPermuted.resize(size_t(FLength));
    permute(FPermuted.data());
    std::memcpy(Output, FPermuted.data(), size_t(FLength) * sizeof(TComplex));
  } else {
    permute(Output);
  }
  for (const Stage& stage : FStages) RunStage(stage, Output);
}

void TMixedRadixTransform::TransformReal(const double* Src, TComplex* Dst, int32_t Bins) {
  if (FLength <= 0) return;
  FSpectrum.resize(size_t(FLength));
  RealToComplex(Src, FSpectrum.data(), FLength);
  if (Bins == FLength) return Transform(FSpectrum.data(), Dst);
  // FPermuted can take the result here: FSpectrum is a different buffer, so the inner call does
  // not use it for its in-place copy.
  FPermuted.resize(size_t(FLength));
  Transform(FSpectrum.data(), FPermuted.data());
  std::memcpy(Dst, FPermuted.data(), size_t(Bins) * sizeof(TComplex));
}
