#include "processing/fourier/real_input_transform.h"

#include "processing/fourier/mixed_radix_transform.h"
#include "processing/fourier/radix2_transform.h"

#include <cstring>

TRealInputTransform::TRealInputTransform(int32_t N) : FHalf(N / 2) {
  if ((FHalf & (FHalf - 1)) == 0)
    FRadix2 = std::make_unique<TRadix2Transform>(FHalf);
  else
    FMixedRadix = std::make_unique<TMixedRadixTransform>(FHalf, FullFactorPlan(FHalf));
  FRoots.resize(size_t(FHalf));
  for (int32_t k = 0; k < FHalf; ++k) FRoots[size_t(k)] = UnitRoot(k, N);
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
  const double sign = stored ? -1 : 1;
  const double out = Conjugated ? -1 : 1;
  const bool upper = size_t(Bins) > m;
  for (size_t k = 0; k < m; ++k) {
    const TComplex a = {z[k].re, sign * z[k].im};
    const TComplex& mirror = z[k == 0 ? 0 : m - k];
    const TComplex b = {mirror.re, -sign * mirror.im};
    // even = (a + b) / 2, odd = (a - b) / 2i
    const TComplex even = {0.5 * (a.re + b.re), 0.5 * (a.im + b.im)};
    const TComplex odd = {0.5 * (a.im - b.im), -0.5 * (a.re - b.re)};
    const TComplex t = ComplexMul(FRoots[k], odd);
    if (k < size_t(Bins)) Dst[k] = {even.re + t.re, out * (even.im + t.im)};
    if (upper && k + m < size_t(Bins)) Dst[k + m] = {even.re - t.re, out * (even.im - t.im)};
  }
}
