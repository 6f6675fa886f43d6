// SPDX-License-Identifier: GPL-3.0-or-later
// The roots of unity of one order, e^(-2 pi i t / n) for t < n, each the product
// of a coarse and a fine root from two tables of about sqrt(n) entries (the fine
// one a power of two long, so that splitting t takes a shift and a mask). A plan
// asks for some n of them (its twiddles, its chirp); computing each with its own
// sine and cosine was most of the set-up of a long transform.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace korvex::m::fft {

class UnitRoots {
 public:
  explicit UnitRoots(uint64_t n);

  // Within two units in the last place of the exact root: each table entry is
  // rounded once from a long double sine and cosine, and the product rounds once
  // more.
  std::complex<double> at(uint64_t t) const {
    const std::complex<double>& c = coarse_[t >> fine_bits_];
    const std::complex<double>& f = fine_[t & (fine_.size() - 1)];
    return {c.real() * f.real() - c.imag() * f.imag(), c.real() * f.imag() + c.imag() * f.real()};
  }

 private:
  unsigned fine_bits_;
  std::vector<std::complex<double>> fine_;    // e^(-2 pi i b / n), b < 2^fine_bits_
  std::vector<std::complex<double>> coarse_;  // e^(-2 pi i a 2^fine_bits_ / n)
};

}  // namespace korvex::m::fft
