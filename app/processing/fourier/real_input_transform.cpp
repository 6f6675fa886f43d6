#include "processing/fourier/real_input_transform.h"

#include "processing/fourier/mixed_radix_transform.h"
#include "processing/fourier/radix2_transform.h"

#include <cstring>

namespace {

// X[k] and X[k + m] from Z[k] and Z[m - k]: even = (Z[k] + conj Z[m - k]) / 2 is the transform of
// the even samples, odd = (Z[k] - conj Z[m - k]) / 2i that of the odd ones, and
// X[k] = even + w^k odd, X[k + m] = even - w^k odd. The bins of real samples are symmetric,
// X[N - k] = conj X[k], so k up to m / 2 gives all the others. Stored: z holds the conjugate of
// Z; outSign -1 conjugates the bins written.
template <bool Stored, bool Upper>
void Untangle(const TComplex* z, const TTwiddle* roots, size_t m, double outSign, TComplex* dst) {
  constexpr double zSign = Stored ? -1 : 1;
  const auto put = [&](size_t k, double re, double im) { dst[k] = {re, outSign * im}; };
  for (size_t k = 0; 2 * k <= m; ++k) {
    const TComplex a = z[k];
    const TComplex b = z[k == 0 ? 0 : m - k];
    const TComplex even = {0.5 * (a.re + b.re), zSign * 0.5 * (a.im - b.im)};
    const TComplex odd = {zSign * 0.5 * (a.im + b.im), -0.5 * (a.re - b.re)};
    const TComplex t = TimesTwiddle(odd, roots[k]);
    const TComplex lower = ComplexAdd(even, t);
    const TComplex upper = ComplexSub(even, t);
    const bool mirrored = k > 0 && 2 * k < m;
    put(k, lower.re, lower.im);
    if (mirrored) put(m - k, upper.re, -upper.im);
    if constexpr (Upper) {
      put(k + m, upper.re, upper.im);
      if (mirrored) put(2 * m - k, lower.re, -lower.im);
    }
  }
}

}  // namespace

TRealInputTransform::TRealInputTransform(int32_t N) : FHalf(N / 2) {
  if ((FHalf & (FHalf - 1)) == 0)
    FRadix2 = std::make_unique<TRadix2Transform>(FHalf);
  else
    FMixedRadix = std::make_unique<TMixedRadixTransform>(FHalf, FullFactorPlan(FHalf));
  FRoots.resize(size_t(FHalf / 2 + 1));
  for (size_t k = 0; k < FRoots.size(); ++k) FRoots[k] = TwiddleOf(UnitRoot(int64_t(k), N));
  FSpectrum.resize(size_t(FHalf));
}

TRealInputTransform::~TRealInputTransform() = default;

void TRealInputTransform::Transform(const double* Src, TComplex* Dst, int32_t Bins, bool Conjugated) {
  const size_t m = size_t(FHalf);
  // Sample pairs are laid out as complex values.
  const auto* pairs = reinterpret_cast<const TComplex*>(Src);
  TComplex* z = FSpectrum.data();
  // The radix-2 transform turns the positive way: applied to the conjugate it gives the
  // conjugate of the forward transform, which the untangling reads back conjugated.
  const bool stored = FRadix2 != nullptr;
  if (FRadix2) {
    FRadix2->PermuteConjugate(pairs, z);
    FRadix2->Transform(z);
  } else {
    FMixedRadix->Transform(pairs, z);
  }
  const TTwiddle* roots = FRoots.data();
  const double sign = Conjugated ? -1 : 1;
  if (size_t(Bins) <= m)
    stored ? Untangle<true, false>(z, roots, m, sign, Dst) : Untangle<false, false>(z, roots, m, sign, Dst);
  else
    stored ? Untangle<true, true>(z, roots, m, sign, Dst) : Untangle<false, true>(z, roots, m, sign, Dst);
}
