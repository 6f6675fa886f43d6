#include "fft_roots.h"

#include <cmath>

namespace korvex::m::fft {
namespace {

constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;

// e^(-2 pi i t / n), the angle and its sine and cosine in long double.
std::complex<double> root(uint64_t t, uint64_t n) {
  const long double angle = kTwoPi * static_cast<long double>(t) / static_cast<long double>(n);
  return {static_cast<double>(std::cos(angle)), static_cast<double>(-std::sin(angle))};
}

// Half the bits of n, rounded up: both tables hold about sqrt(n) roots.
unsigned half_bits(uint64_t n) {
  unsigned bits = 0;
  while (bits < 64 && (uint64_t{1} << bits) < n) ++bits;
  return (bits + 1) / 2;
}

}  // namespace

UnitRoots::UnitRoots(uint64_t n) : fine_bits_(half_bits(n)) {
  const uint64_t fine_count = uint64_t{1} << fine_bits_;
  fine_.reserve(fine_count);
  for (uint64_t b = 0; b < fine_count; ++b) fine_.push_back(root(b % n, n));
  const uint64_t coarse_count = (n >> fine_bits_) + 1;
  coarse_.reserve(coarse_count);
  for (uint64_t a = 0; a < coarse_count; ++a) coarse_.push_back(root((a << fine_bits_) % n, n));
}

}  // namespace korvex::m::fft
