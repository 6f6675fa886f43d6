// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in complex FFT: factoring, twiddle tables, the passes and the
// chirp-z path.
#include "fft_complex.h"

#include <algorithm>
#include <cstdint>

#include "fft_roots.h"

namespace korvex::m::fft {
namespace {

// The radices of n, largest butterflies first, then the odd primes rising (a
// prime too large for a pass of its own is the last).
std::vector<size_t> factor(size_t n) {
  // The power of two: while it fits the first-level cache, radix 8 for fewer
  // passes; beyond, radix 4, since larger radices read and write more streams
  // at once than the cache keeps apart at power-of-two strides (an odd power
  // keeps one radix-8 pass rather than adding a radix-2 one).
  std::vector<size_t> radices;
  size_t twos = 0;
  while (n % 2 == 0) ++twos, n /= 2;
  if (twos <= 11)
    for (; twos >= 3; twos -= 3) radices.push_back(8);
  if (twos == 1 || twos == 2) radices.push_back(size_t(1) << twos), twos = 0;
  if (twos % 2 == 1) radices.push_back(8), twos -= 3;
  for (; twos >= 2; twos -= 2) radices.push_back(4);
  for (size_t p = 3; p * p <= n; p += 2)
    while (n % p == 0) radices.push_back(p), n /= p;
  if (n > 1) radices.push_back(n);
  return radices;
}

// Columns a chirp-z pass convolves at once; at least the widest vector.
constexpr size_t kChirpGroup = 8;

// Whether the chirp-z convolution takes the whole length: with two prime
// factors too large for passes (only the last pass may be a chirp), or with
// one beside fewer columns than fill the vector lanes.
bool whole_length_chirp(const std::vector<size_t>& radices, size_t n) {
  const auto large = std::count_if(radices.begin(), radices.end(), [](size_t r) { return r > kLargestDirectRadix; });
  return large > 1 || (large == 1 && n / radices.back() < kChirpGroup);
}

// Passes over the data that a length of 2^a 3^b 5^c takes (see factor()).
size_t pass_count(size_t a, size_t b, size_t c) { return (a == 1 ? 1 : a / 2) + b + c; }

// The length of factors 2, 3 and 5 that holds at least n at the least cost:
// a pass costs about the same per element whatever its radix. Without powers
// of two, when the transform runs over interleaved columns: its passes would
// read at strides of a power of two times the columns, which the cache cannot
// keep apart.
size_t smooth_length_at_least(size_t n, bool power_of_two_allowed) {
  size_t best = 0;
  double best_cost = 0;
  for (size_t c = 0, p5 = 1; p5 < 2 * n; ++c, p5 *= 5)
    for (size_t b = 0, p35 = p5; p35 < 2 * n; ++b, p35 *= 3) {
      if (p35 == 1 && !power_of_two_allowed) continue;
      size_t a = 0, l = p35;
      while (l < n) l *= 2, ++a;
      const double cost = static_cast<double>(l) * static_cast<double>(pass_count(a, b, c));
      if (best == 0 || cost < best_cost) best = l, best_cost = cost;
    }
  return best;
}

}  // namespace

// Bluestein's convolution: X[k] = c[k] * sum_j (x[j] c[j]) conj(c[k - j]) with
// the chirp c[t] = e^(-pi i t^2 / n), the sum a cyclic convolution of a length
// L >= 2n - 1 of small factors, done by two transforms of that length. It
// runs over batch interleaved columns (element j of column q at q + batch * j),
// a group of them at once, so that the passes of the convolution run in vector
// lanes over data that stays in the cache.
template <class T>
class Chirp {
 public:
  Chirp(size_t n, size_t batch)
      : n_(n),
        l_(smooth_length_at_least(2 * n - 1, batch == 1)),
        batch_(batch),
        cr_(n),
        ci_(n),
        br_(l_),
        bi_(l_),
        buf_(4 * l_ * std::min(batch, kChirpGroup)),
        sub_(l_) {
    // c[t] is the root of order 2n at the exact phase t^2 modulo 2n, stepped by 2t + 1.
    const uint64_t order = 2 * static_cast<uint64_t>(n);
    const UnitRoots roots(order);
    for (uint64_t t = 0, phase = 0; t < n; phase += 2 * t + 1, phase -= phase >= order ? order : 0, ++t) {
      const std::complex<double> c = roots.at(phase);
      cr_[t] = static_cast<T>(c.real());
      ci_[t] = static_cast<T>(c.imag());
    }
    // The conjugate chirp at the cyclic offsets -n < t < n, transformed once;
    // the 1/L of the inverse transform is folded in.
    T* ar = buf_.data();
    T* ai = ar + l_;
    std::fill(ar, ar + 2 * l_, T(0));
    for (size_t t = 0; t < n; ++t) {
      ar[t] = cr_[t], ai[t] = -ci_[t];
      if (t > 0) ar[l_ - t] = cr_[t], ai[l_ - t] = -ci_[t];
    }
    const auto [fr, fi] = sub_.forward(ar, ai, ai + l_, ai + 2 * l_);
    const T scale = static_cast<T>(1.0 / static_cast<double>(l_));
    for (size_t k = 0; k < l_; ++k) br_[k] = fr[k] * scale, bi_[k] = fi[k] * scale;
  }

  // The transforms of the columns of x into those of y; y may be x.
  void forward(const T* xr, const T* xi, T* yr, T* yi) {
    for (size_t first = 0; first < batch_; first += kChirpGroup)
      forward_group(xr + first, xi + first, yr + first, yi + first, std::min(kChirpGroup, batch_ - first));
  }

  // Bytes a convolution of n over batch columns holds, its transform included.
  static double footprint(size_t n, size_t batch) {
    const size_t l = smooth_length_at_least(2 * n - 1, batch == 1);
    return static_cast<double>(2 * n + 2 * l + 4 * l * std::min(batch, kChirpGroup)) * sizeof(T) +
           ComplexFFT<T>::footprint(l);
  }

 private:
  // Columns q < b of x (element k at q + batch * k), gathered next to each other.
  void forward_group(const T* xr, const T* xi, T* yr, T* yi, size_t b) {
    const size_t span = l_ * b;
    T* ar = buf_.data();
    T* ai = ar + span;
    T* wr = ai + span;
    T* wi = wr + span;
    scale_rows(xr, xi, batch_, cr_.data(), ci_.data(), n_, b, ar, ai, b);
    std::fill(ar + n_ * b, ar + span, T(0));
    std::fill(ai + n_ * b, ai + span, T(0));
    const auto [pr, pi] = sub_.run_stages(0, ar, ai, wr, wi, b);
    scale_rows(pr, pi, b, br_.data(), bi_.data(), l_, b, pr, pi, b);
    // The inverse transform, as the forward transform with the parts swapped.
    T* free_r = pr == ar ? wr : ar;
    T* free_i = pr == ar ? wi : ai;
    const auto [qi, qr] = sub_.run_stages(0, pi, pr, free_r, free_i, b);
    scale_rows(qr, qi, b, cr_.data(), ci_.data(), n_, b, yr, yi, batch_);
  }

  // y = x c[k] for rows k of b values, row k of x at x + x_step * k and of y at
  // y + y_step * k; y may be x.
  static void scale_rows(const T* xr, const T* xi, size_t x_step, const T* cr, const T* ci, size_t rows, size_t b,
                         T* yr, T* yi, size_t y_step) {
    const auto scale = [&](size_t x_at, size_t y_at, size_t k) {
      const T vr = xr[x_at], vi = xi[x_at];
      yr[y_at] = vr * cr[k] - vi * ci[k];
      yi[y_at] = vr * ci[k] + vi * cr[k];
    };
    if (b == 1 && x_step == 1 && y_step == 1) {
      // One column: a plain loop the compiler keeps in vector lanes.
      for (size_t k = 0; k < rows; ++k) scale(k, k, k);
      return;
    }
    for (size_t k = 0; k < rows; ++k)
      for (size_t q = 0; q < b; ++q) scale(q + x_step * k, q + y_step * k, k);
  }

  size_t n_, l_, batch_;
  std::vector<T> cr_, ci_, br_, bi_, buf_;
  ComplexFFT<T> sub_;
};

template <class T>
ComplexFFT<T>::ComplexFFT(size_t n) : n_(n), kernels_(level_kernels<T>()) {
  const std::vector<size_t> radices = factor(n);
  if (whole_length_chirp(radices, n)) {
    chirp_ = std::make_unique<Chirp<T>>(n, 1);
    return;
  }
  const UnitRoots roots(n);
  // The twiddles of every pass, (radix - 1) rows of m, made in place.
  size_t twiddles = 0;
  for (size_t i = 0, s = 1; i < radices.size() && radices[i] <= kLargestDirectRadix; s *= radices[i++])
    twiddles += (radices[i] - 1) * (n / (s * radices[i]));
  twr_.reserve(twiddles);
  twi_.reserve(twiddles);
  size_t s = 1;
  for (size_t radix : radices) {
    const size_t m = n / (s * radix);
    stages_.push_back({radix, s, m, twr_.size(), rootr_.size()});
    if (radix > kLargestDirectRadix) {
      // The last pass (m = 1, no twiddles): the columns left by the others.
      chirp_ = std::make_unique<Chirp<T>>(radix, s);
      break;
    }
    // w^(p k) of the sub-length m * radix is the n-th root to the power p k s.
    for (size_t k = 1; k < radix; ++k)
      // The power p k s modulo n, stepped by k s: no division per twiddle.
      for (size_t p = 0, t = 0, step = k * s % n; p < m; ++p, t = t + step >= n ? t + step - n : t + step) {
        const std::complex<double> w = roots.at(t);
        twr_.push_back(static_cast<T>(w.real()));
        twi_.push_back(static_cast<T>(w.imag()));
      }
    if (std::find(std::begin(kFixedRadices), std::end(kFixedRadices), radix) == std::end(kFixedRadices))
      for (size_t t = 0; t < radix; ++t) {
        const std::complex<double> w = roots.at(t * (n / radix));
        rootr_.push_back(static_cast<T>(w.real()));
        rooti_.push_back(static_cast<T>(w.imag()));
      }
    s *= radix;
  }
}

template <class T>
ComplexFFT<T>::~ComplexFFT() = default;

template <class T>
double ComplexFFT<T>::footprint(size_t n) {
  const std::vector<size_t> radices = factor(n);
  if (whole_length_chirp(radices, n)) return Chirp<T>::footprint(n, 1);
  // Twiddles of all passes: fewer than 2n.
  const double passes = 4.0 * static_cast<double>(n) * sizeof(T);
  const size_t last = radices.empty() ? 1 : radices.back();
  return last > kLargestDirectRadix ? passes + Chirp<T>::footprint(last, n / last) : passes;
}

template <class T>
void ComplexFFT<T>::run_stage(const Stage& stage, const T* xr, const T* xi, T* yr, T* yi, size_t batch) const {
  if (stage.radix > kLargestDirectRadix) return chirp_->forward(xr, xi, yr, yi);
  kernels_.pass({xr, xi, yr, yi, stage.radix, stage.s * batch, stage.m, twr_.data() + stage.twiddles,
                 twi_.data() + stage.twiddles, rootr_.data() + stage.roots, rooti_.data() + stage.roots});
}

template <class T>
std::pair<T*, T*> ComplexFFT<T>::run_stages(size_t first, T* re, T* im, T* work_re, T* work_im, size_t batch) const {
  for (size_t i = first; i < stages_.size(); ++i) {
    run_stage(stages_[i], re, im, work_re, work_im, batch);
    std::swap(re, work_re);
    std::swap(im, work_im);
  }
  return {re, im};
}

template <class T>
std::pair<T*, T*> ComplexFFT<T>::forward(T* re, T* im, T* work_re, T* work_im) {
  if (stages_.empty() && chirp_) {
    chirp_->forward(re, im, re, im);
    return {re, im};
  }
  return run_stages(0, re, im, work_re, work_im);
}

template <class T>
std::pair<T*, T*> ComplexFFT<T>::forward_pairs(const T* pairs, T* re, T* im, T* work_re, T* work_im) {
  // A chirp pass reads split parts; it is never the first of several passes.
  if (stages_.empty() || stages_[0].radix > kLargestDirectRadix) {
    kernels_.split_pairs(pairs, n_, re, im);
    return forward(re, im, work_re, work_im);
  }
  // The first pass reads the pairs where they are.
  run_stage(stages_[0], pairs, nullptr, re, im);
  return run_stages(1, re, im, work_re, work_im);
}

template class ComplexFFT<float>;
template class ComplexFFT<double>;

}  // namespace korvex::m::fft
