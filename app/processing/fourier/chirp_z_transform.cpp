#include "processing/fourier/chirp_z_transform.h"

#include "processing/fourier/mixed_radix_transform.h"

#include <new>

namespace {

// The cheapest length 2^a 3^b of at least atLeast, a pass costing about the same per value
// whatever its radix: radix 4 throughout, one radix-2 stage first for an odd a, radix 3 last. The
// radix-3 butterfly's constant is good to 2e-15; radix 5 and 8 would bring larger errors.
std::vector<int32_t> ConvolutionFactors(int64_t atLeast) {
  int64_t bestLength = 0, bestCost = 0;
  int64_t bestTwos = 0, bestThrees = 0;
  for (int64_t threes = 0, three = 1; three < 2 * atLeast; ++threes, three *= 3) {
    int64_t twos = 0;
    int64_t length = three;
    for (; length < atLeast; length *= 2) ++twos;
    const int64_t cost = length * ((twos + 1) / 2 + threes);
    if (bestLength == 0 || cost < bestCost) {
      bestLength = length, bestCost = cost;
      bestTwos = twos, bestThrees = threes;
    }
  }
  std::vector<int32_t> factors;
  if (bestTwos % 2 == 1) factors.push_back(2);
  factors.insert(factors.end(), size_t(bestTwos / 2), 4);
  factors.insert(factors.end(), size_t(bestThrees), 3);
  if (factors.empty()) factors.push_back(1);
  return factors;
}

TComplex Conjugate(TComplex a) { return {a.re, -a.im}; }

}  // namespace

TChirpZTransform::TChirpZTransform(int32_t r) : FLength(r) {
  if (r > kLargestChirpLength) throw std::bad_alloc();
  const TFactorPlan plan = FactorPlanOf(ConvolutionFactors(2 * int64_t(r) - 1));
  const int32_t l = plan.Remain[0];
  FConvolution = std::make_unique<TMixedRadixTransform>(l, plan);
  FChirp.resize(size_t(r));
  // t^2 taken modulo 2r keeps the angle small and exact.
  for (int64_t t = 0; t < r; ++t) FChirp[size_t(t)] = UnitRoot((t * t) % (2 * int64_t(r)), 2 * int64_t(r));
  FConvolutionIn.assign(size_t(l), {0, 0});
  FConvolutionOut.resize(size_t(l));
  for (int32_t t = 0; t < r; ++t) {
    FConvolutionIn[size_t(t)] = Conjugate(FChirp[size_t(t)]);
    if (t > 0) FConvolutionIn[size_t(l - t)] = FConvolutionIn[size_t(t)];
  }
  FKernel.resize(size_t(l));
  FConvolution->Transform(FConvolutionIn.data(), FKernel.data());
  for (TComplex& k : FKernel) k = ComplexScale(1.0 / l, k);
}

TChirpZTransform::~TChirpZTransform() = default;

void TChirpZTransform::Transform(TComplex* Z) {
  const size_t r = size_t(FLength);
  const size_t l = FConvolutionIn.size();
  for (size_t k = 0; k < r; ++k) FConvolutionIn[k] = ComplexMul(Z[k], FChirp[k]);
  std::fill(FConvolutionIn.begin() + ptrdiff_t(r), FConvolutionIn.end(), TComplex{0, 0});
  FConvolution->Transform(FConvolutionIn.data(), FConvolutionOut.data());
  // The inverse transform as the conjugate of the forward transform of the conjugate.
  for (size_t k = 0; k < l; ++k) FConvolutionIn[k] = Conjugate(ComplexMul(FConvolutionOut[k], FKernel[k]));
  FConvolution->Transform(FConvolutionIn.data(), FConvolutionOut.data());
  for (size_t k = 0; k < r; ++k) Z[k] = ComplexMul(Conjugate(FConvolutionOut[k]), FChirp[k]);
}
