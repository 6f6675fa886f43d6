#include "processing/fourier/chirp_z_transform.h"

#include "processing/fourier/mixed_radix_transform.h"

namespace {

// Radix 4 throughout, with one radix-2 stage first for an odd power of two.
std::vector<int32_t> ConvolutionFactors(int32_t atLeast) {
  std::vector<int32_t> factors;
  int64_t length = 1;
  while (length < atLeast) length *= 2;
  if (length == 1) return {1};
  for (; length % 4 == 0; length /= 4) factors.push_back(4);
  if (length == 2) factors.insert(factors.begin(), 2);
  return factors;
}

TComplex Conjugate(TComplex a) { return {a.re, -a.im}; }

}  // namespace

TChirpZTransform::TChirpZTransform(int32_t r) : FLength(r) {
  const TFactorPlan plan = FactorPlanOf(ConvolutionFactors(2 * r - 1));
  const int32_t l = plan.Remain[0];
  FConvolution = std::make_unique<TMixedRadixTransform>(l, plan);
  FChirp.resize(size_t(r));
  // t^2 taken modulo 2r keeps the angle small and exact.
  for (int64_t t = 0; t < r; ++t) FChirp[size_t(t)] = UnitRoot((t * t) % (2 * int64_t(r)), 2 * int64_t(r));
  FA.assign(size_t(l), {0, 0});
  FB.resize(size_t(l));
  for (int32_t t = 0; t < r; ++t) {
    FA[size_t(t)] = Conjugate(FChirp[size_t(t)]);
    if (t > 0) FA[size_t(l - t)] = FA[size_t(t)];
  }
  FKernel.resize(size_t(l));
  FConvolution->Transform(FA.data(), FKernel.data());
  for (TComplex& k : FKernel) k = ComplexScale(1.0 / l, k);
}

TChirpZTransform::~TChirpZTransform() = default;

void TChirpZTransform::Transform(TComplex* Z) {
  const size_t r = size_t(FLength);
  const size_t l = FA.size();
  for (size_t k = 0; k < r; ++k) FA[k] = ComplexMul(Z[k], FChirp[k]);
  std::fill(FA.begin() + ptrdiff_t(r), FA.end(), TComplex{0, 0});
  FConvolution->Transform(FA.data(), FB.data());
  // The inverse transform as the conjugate of the forward transform of the conjugate.
  for (size_t k = 0; k < l; ++k) FA[k] = Conjugate(ComplexMul(FB[k], FKernel[k]));
  FConvolution->Transform(FA.data(), FB.data());
  for (size_t k = 0; k < r; ++k) Z[k] = ComplexMul(Conjugate(FB[k]), FChirp[k]);
}
