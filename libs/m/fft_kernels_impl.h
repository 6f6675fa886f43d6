// SPDX-License-Identifier: GPL-3.0-or-later
// The kernels of the built-in FFT, written once over a lane type and compiled
// per processor level (fft_kernels.cpp, fft_kernels_avx2.cpp). The
// butterflies work on small arrays that stay in registers, W butterflies side
// by side; multiplies and adds are never fused, so every level gives the same
// bits.
#pragma once

#include <utility>

#include "fft_kernels.h"

namespace korvex::m::fft {
// Internal linkage, so each level's copy keeps its own instruction set.
namespace {

// W lanes of T; one lane is T itself, for the tails. Unaligned is the same
// vector at the alignment of T, for loads and stores anywhere in an array.
template <class T, size_t W>
struct Lanes {
  typedef T type __attribute__((vector_size(sizeof(T) * W)));
  typedef T unaligned __attribute__((vector_size(sizeof(T) * W), aligned(alignof(T)), may_alias));
};
template <class T>
struct Lanes<T, 1> {
  using type = T;
  using unaligned = T;
};

template <class V, class T>
inline V load(const T* p) {
  return *reinterpret_cast<const typename Lanes<T, sizeof(V) / sizeof(T)>::unaligned*>(p);
}
template <class V, class T>
inline void store(T* p, const V& v) {
  *reinterpret_cast<typename Lanes<T, sizeof(V) / sizeof(T)>::unaligned*>(p) = v;
}

// The butterflies: forward DFTs of R values held in r[] and i[], in place. V is
// a lane type, T its element (the constants).
template <class V, class T, size_t R>
struct Butterfly;

template <class V, class T>
struct Butterfly<V, T, 2> {
  static inline void run(V* r, V* i) {
    const V r0 = r[0], i0 = i[0];
    r[0] = r0 + r[1], i[0] = i0 + i[1];
    r[1] = r0 - r[1], i[1] = i0 - i[1];
  }
};

template <class V, class T>
struct Butterfly<V, T, 3> {
  static inline void run(V* r, V* i) {
    const T half_sqrt3 = static_cast<T>(0.86602540378443864676372317075294);
    const T half = static_cast<T>(0.5);
    const V t1r = r[1] + r[2], t1i = i[1] + i[2];
    const V t2r = r[1] - r[2], t2i = i[1] - i[2];
    const V mr = r[0] - t1r * half, mi = i[0] - t1i * half;
    const V nr = t2i * half_sqrt3, ni = -(t2r * half_sqrt3);
    r[0] = r[0] + t1r, i[0] = i[0] + t1i;
    r[1] = mr + nr, i[1] = mi + ni;
    r[2] = mr - nr, i[2] = mi - ni;
  }
};

template <class V, class T>
struct Butterfly<V, T, 4> {
  static inline void run(V* r, V* i) {
    const V t0r = r[0] + r[2], t0i = i[0] + i[2];
    const V t1r = r[0] - r[2], t1i = i[0] - i[2];
    const V t2r = r[1] + r[3], t2i = i[1] + i[3];
    const V t3r = r[1] - r[3], t3i = i[1] - i[3];
    r[0] = t0r + t2r, i[0] = t0i + t2i;
    r[2] = t0r - t2r, i[2] = t0i - t2i;
    // t1 -/+ i t3
    r[1] = t1r + t3i, i[1] = t1i - t3r;
    r[3] = t1r - t3i, i[3] = t1i + t3r;
  }
};

template <class V, class T>
struct Butterfly<V, T, 5> {
  static inline void run(V* r, V* i) {
    const T c1 = static_cast<T>(0.30901699437494742410229341718282);   // cos(2 pi / 5)
    const T c2 = static_cast<T>(-0.80901699437494742410229341718282);  // cos(4 pi / 5)
    const T s1 = static_cast<T>(0.95105651629515357211643933337938);   // sin(2 pi / 5)
    const T s2 = static_cast<T>(0.58778525229247312916870595463907);   // sin(4 pi / 5)
    const V t1r = r[1] + r[4], t1i = i[1] + i[4];
    const V t2r = r[2] + r[3], t2i = i[2] + i[3];
    const V t3r = r[1] - r[4], t3i = i[1] - i[4];
    const V t4r = r[2] - r[3], t4i = i[2] - i[3];
    const V m1r = r[0] + t1r * c1 + t2r * c2, m1i = i[0] + t1i * c1 + t2i * c2;
    const V m2r = r[0] + t1r * c2 + t2r * c1, m2i = i[0] + t1i * c2 + t2i * c1;
    // -i (s1 t3 + s2 t4) and -i (s2 t3 - s1 t4)
    const V n1r = t3i * s1 + t4i * s2, n1i = -(t3r * s1 + t4r * s2);
    const V n2r = t3i * s2 - t4i * s1, n2i = -(t3r * s2 - t4r * s1);
    r[0] = r[0] + t1r + t2r, i[0] = i[0] + t1i + t2i;
    r[1] = m1r + n1r, i[1] = m1i + n1i;
    r[4] = m1r - n1r, i[4] = m1i - n1i;
    r[2] = m2r + n2r, i[2] = m2i + n2i;
    r[3] = m2r - n2r, i[3] = m2i - n2i;
  }
};

// Two 4-point transforms of the even and odd inputs, joined by e^(-2 pi i k / 8).
template <class V, class T>
struct Butterfly<V, T, 8> {
  static inline void run(V* r, V* i) {
    const T h = static_cast<T>(0.70710678118654752440084436210485);
    V er[4] = {r[0], r[2], r[4], r[6]}, ei[4] = {i[0], i[2], i[4], i[6]};
    V orr[4] = {r[1], r[3], r[5], r[7]}, oi[4] = {i[1], i[3], i[5], i[7]};
    Butterfly<V, T, 4>::run(er, ei);
    Butterfly<V, T, 4>::run(orr, oi);
    // o1 (1 - i) / sqrt 2, o2 (-i), o3 (-1 - i) / sqrt 2
    const V o1r = (orr[1] + oi[1]) * h, o1i = (oi[1] - orr[1]) * h;
    const V o2r = oi[2], o2i = -orr[2];
    const V o3r = (oi[3] - orr[3]) * h, o3i = -(orr[3] + oi[3]) * h;
    r[0] = er[0] + orr[0], i[0] = ei[0] + oi[0];
    r[4] = er[0] - orr[0], i[4] = ei[0] - oi[0];
    r[1] = er[1] + o1r, i[1] = ei[1] + o1i;
    r[5] = er[1] - o1r, i[5] = ei[1] - o1i;
    r[2] = er[2] + o2r, i[2] = ei[2] + o2i;
    r[6] = er[2] - o2r, i[6] = ei[2] - o2i;
    r[3] = er[3] + o3r, i[3] = ei[3] + o3i;
    r[7] = er[3] - o3r, i[7] = ei[3] - o3i;
  }
};

// Any odd radix R from the roots e^(-2 pi i t / R) the pass carries. Inputs j
// and R - j enter bins k and R - k with the same cosine and opposite sines, so
// their sum and difference give both bins at a quarter of the multiplies of
// the defining sum: X[k] = x0 + sum c t_j - i sum s u_j, X[R - k] the conjugate
// combination, with t_j = x_j + x_(R-j) and u_j = x_j - x_(R-j).
inline constexpr size_t kLargestRadix = 64;

template <class V, class T>
inline void odd_butterfly(V* r, V* i, size_t radix, const T* rootr, const T* rooti) {
  if (radix < 3 || radix > kLargestRadix) __builtin_unreachable();  // the inputs were loaded for it
  const size_t half = radix / 2;
  V tr[kLargestRadix / 2], ti[kLargestRadix / 2], ur[kLargestRadix / 2], ui[kLargestRadix / 2];
  V sum_r = r[0], sum_i = i[0];
  for (size_t j = 1; j <= half; ++j) {
    tr[j - 1] = r[j] + r[radix - j], ti[j - 1] = i[j] + i[radix - j];
    ur[j - 1] = r[j] - r[radix - j], ui[j - 1] = i[j] - i[radix - j];
    sum_r = sum_r + tr[j - 1], sum_i = sum_i + ti[j - 1];
  }
  const V x0r = r[0], x0i = i[0];
  r[0] = sum_r, i[0] = sum_i;
  for (size_t k = 1; k <= half; ++k) {
    // a = x0 + sum c t, b = sum (-s) u, with the root's index t = j k mod R.
    V ar = x0r, ai = x0i, br = V{}, bi = V{};
    size_t t = 0;
    for (size_t j = 0; j < half; ++j) {
      t += k;
      if (t >= radix) t -= radix;
      const T c = rootr[t], ms = rooti[t];
      ar = ar + tr[j] * c, ai = ai + ti[j] * c;
      br = br + ur[j] * ms, bi = bi + ui[j] * ms;
    }
    // X[k] = a + i b, X[R - k] = a - i b
    r[k] = ar - bi, i[k] = ai + br;
    r[radix - k] = ar + bi, i[radix - k] = ai - br;
  }
}

template <class V, size_t... I>
inline V reverse_lanes(V v, std::index_sequence<I...>) {
  return __builtin_shufflevector(v, v, (sizeof...(I) - 1 - I)...);
}
// (a0 b0 a1 b1 ...) of the low and of the high halves.
template <class V, size_t... I>
inline void zip_lanes(V a, V b, V& lo, V& hi, std::index_sequence<I...>) {
  constexpr size_t W = sizeof...(I);
  lo = __builtin_shufflevector(a, b, ((I % 2) * W + I / 2)...);
  hi = __builtin_shufflevector(a, b, ((I % 2) * W + W / 2 + I / 2)...);
}
// The inverse of zip_lanes.
template <class V, size_t... I>
inline void unzip_lanes(V lo, V hi, V& a, V& b, std::index_sequence<I...>) {
  a = __builtin_shufflevector(lo, hi, (2 * I)...);
  b = __builtin_shufflevector(lo, hi, (2 * I + 1)...);
}

// Rows v[0..W) of a W x W block become its columns: log2 W rounds of zips.
template <class V, size_t W>
inline void transpose_lanes(V* v) {
  for (size_t round = 1; round < W; round *= 2) {
    V t[W];
    for (size_t i = 0; i < W / 2; ++i)
      zip_lanes(v[i], v[i + W / 2], t[2 * i], t[2 * i + 1], std::make_index_sequence<W>());
    for (size_t i = 0; i < W; ++i) v[i] = t[i];
  }
}

// The radix of a pass whose butterfly is chosen at compile time; 0 stands for
// the odd radix the pass carries.
template <size_t R, class T>
inline size_t radix_of(const Pass<T>& pass) {
  return R != 0 ? R : pass.radix;
}

// W butterflies side by side whose inputs j lie at in + j * in_step and whose
// twiddles k lie at tw + (k - 1) * m; lane l of each is one butterfly.
template <class V, class T, size_t R>
inline void butterflies(const Pass<T>& pass, size_t in, size_t in_step, size_t tw, V* vr, V* vi,
                        bool broadcast_twiddles) {
  const T* __restrict twr = pass.twr + tw;
  const T* __restrict twi = pass.twi + tw;
  const size_t m = pass.m, radix = radix_of<R, T>(pass);
  if (pass.xi != nullptr) {
    const T* __restrict xr = pass.xr + in;
    const T* __restrict xi = pass.xi + in;
    for (size_t j = 0; j < radix; ++j) vr[j] = load<V>(xr + j * in_step), vi[j] = load<V>(xi + j * in_step);
  } else {
    // Interleaved (re, im) pairs, read by a first pass (stride 1).
    constexpr size_t W = sizeof(V) / sizeof(T);
    for (size_t j = 0; j < radix; ++j) {
      const T* at = pass.xr + 2 * (in + j * in_step);
      if constexpr (W == 1) {
        vr[j] = at[0], vi[j] = at[1];
      } else {
        unzip_lanes(load<V>(at), load<V>(at + W), vr[j], vi[j], std::make_index_sequence<W>());
      }
    }
  }
  if constexpr (R != 0)
    Butterfly<V, T, R>::run(vr, vi);
  else
    odd_butterfly<V, T>(vr, vi, radix, pass.rootr, pass.rooti);
  if (m == 1) return;  // the last pass: every twiddle is 1
  for (size_t k = 1; k < radix; ++k) {
    V wr, wi;
    if (broadcast_twiddles) {
      wr = V{} + twr[(k - 1) * m], wi = V{} + twi[(k - 1) * m];
    } else {
      wr = load<V>(twr + (k - 1) * m), wi = load<V>(twi + (k - 1) * m);
    }
    const V ur = vr[k], ui = vi[k];
    vr[k] = ur * wr - ui * wi;
    vi[k] = ur * wi + ui * wr;
  }
}

// With a stride of at least W the lanes run over q: W neighbouring butterflies
// share their twiddles and their outputs are neighbours. With stride 1 they
// run over p: inputs and twiddles are neighbours and each lane's outputs go to
// their own place. Whatever is left runs one butterfly at a time. R is the
// radix, or 0 for the odd one the pass carries.
template <class T, size_t W, size_t R>
void pass_in_lanes(const Pass<T>& pass) {
  using V = typename Lanes<T, W>::type;
  constexpr size_t kSlots = R != 0 ? R : kLargestRadix;
  const size_t s = pass.s, m = pass.m, sm = s * m, radix = radix_of<R, T>(pass);
  T* __restrict yr = pass.yr;
  T* __restrict yi = pass.yi;
  if (s >= W) {
    for (size_t p = 0; p < m; ++p) {
      T* __restrict br = yr + s * radix * p;
      T* __restrict bi = yi + s * radix * p;
      size_t q = 0;
      for (; q + W <= s; q += W) {
        V vr[kSlots], vi[kSlots];
        butterflies<V, T, R>(pass, q + s * p, sm, p, vr, vi, true);
        for (size_t k = 0; k < radix; ++k) store(br + q + s * k, vr[k]), store(bi + q + s * k, vi[k]);
      }
      for (; q < s; ++q) {
        T vr[kSlots], vi[kSlots];
        butterflies<T, T, R>(pass, q + s * p, sm, p, vr, vi, true);
        for (size_t k = 0; k < radix; ++k) br[q + s * k] = vr[k], bi[q + s * k] = vi[k];
      }
    }
    return;
  }
  for (size_t q = 0; q < s; ++q) {
    size_t p = 0;
    if (s == 1)
      for (; p + W <= m; p += W) {
        V vr[kSlots], vi[kSlots];
        butterflies<V, T, R>(pass, p, sm, p, vr, vi, false);
        if constexpr (R != 0 && R % W == 0) {
          // Lane l holds butterfly p + l, whose R outputs are neighbours.
          for (size_t c = 0; c < R; c += W) {
            transpose_lanes<V, W>(vr + c);
            transpose_lanes<V, W>(vi + c);
            for (size_t l = 0; l < W; ++l)
              store(yr + R * (p + l) + c, vr[c + l]), store(yi + R * (p + l) + c, vi[c + l]);
          }
        } else {
          for (size_t k = 0; k < radix; ++k)
            for (size_t l = 0; l < W; ++l) yr[radix * (p + l) + k] = vr[k][l], yi[radix * (p + l) + k] = vi[k][l];
        }
      }
    for (; p < m; ++p) {
      T vr[kSlots], vi[kSlots];
      butterflies<T, T, R>(pass, q + s * p, sm, p, vr, vi, false);
      for (size_t k = 0; k < radix; ++k) yr[q + s * (radix * p + k)] = vr[k], yi[q + s * (radix * p + k)] = vi[k];
    }
  }
}

template <class T, size_t W>
void split_pairs(const T* x, size_t m, T* re, T* im) {
  using V = typename Lanes<T, W>::type;
  size_t j = 0;
  for (; j + W <= m; j += W) {
    V a, b;
    unzip_lanes(load<V>(x + 2 * j), load<V>(x + 2 * j + W), a, b, std::make_index_sequence<W>());
    store(re + j, a), store(im + j, b);
  }
  for (; j < m; ++j) re[j] = x[2 * j], im[j] = x[2 * j + 1];
}

template <class T, size_t W>
void join_pairs(const T* re, const T* im, size_t m, T* x) {
  using V = typename Lanes<T, W>::type;
  size_t j = 0;
  for (; j + W <= m; j += W) {
    V lo, hi;
    zip_lanes(load<V>(re + j), load<V>(im + j), lo, hi, std::make_index_sequence<W>());
    store(x + 2 * j, lo), store(x + 2 * j + W, hi);
  }
  for (; j < m; ++j) x[2 * j] = re[j], x[2 * j + 1] = im[j];
}

// From a = Z[k] and b = conj Z[m - k]: E = (a + b) / 2, O = (a - b) / 2i,
// X[k] = E + w O and X[m - k] = conj(E - w O).
template <class V, class T>
inline void join_bins(V ar, V ai, V br, V bi, V wr, V wi, V& xr, V& xi, V& yr, V& yi) {
  const T half = static_cast<T>(0.5);
  const V er = (ar + br) * half, ei = (ai + bi) * half;
  const V or_ = (ai - bi) * half, oi = (br - ar) * half;
  const V pr = wr * or_ - wi * oi, pi = wr * oi + wi * or_;
  xr = er + pr, xi = ei + pi;
  yr = er - pr, yi = pi - ei;
}

// Bins k and m - k are made together, the lanes of the upper ones reversed.
template <class T, size_t W>
void join_spectrum(const T* zr, const T* zi, const T* wr, const T* wi, size_t m, T* bins) {
  using V = typename Lanes<T, W>::type;
  const auto lanes = std::make_index_sequence<W>();
  bins[0] = zr[0] + zi[0], bins[1] = 0;
  bins[2 * m] = zr[0] - zi[0], bins[2 * m + 1] = 0;
  size_t k = 1;
  for (; 2 * (k + W) <= m; k += W) {
    const size_t mirror = m - k - (W - 1);  // Z[m - k] of the last lane first
    V xr, xi, yr, yi, lo, hi;
    join_bins<V, T>(load<V>(zr + k), load<V>(zi + k), reverse_lanes(load<V>(zr + mirror), lanes),
                    -reverse_lanes(load<V>(zi + mirror), lanes), load<V>(wr + k), load<V>(wi + k), xr, xi, yr, yi);
    zip_lanes(xr, xi, lo, hi, lanes);
    store(bins + 2 * k, lo), store(bins + 2 * k + W, hi);
    zip_lanes(reverse_lanes(yr, lanes), reverse_lanes(yi, lanes), lo, hi, lanes);
    store(bins + 2 * mirror, lo), store(bins + 2 * mirror + W, hi);
  }
  for (; 2 * k <= m; ++k)
    join_bins<T, T>(zr[k], zi[k], zr[m - k], -zi[m - k], wr[k], wi[k], bins[2 * k], bins[2 * k + 1], bins[2 * (m - k)],
                    bins[2 * (m - k) + 1]);
}

// From a = X[k] and b = conj X[m - k]: E = a + b, O = (a - b) conj w,
// Z[k] = E + i O and Z[m - k] = conj E + i conj O.
template <class V>
inline void split_bins(V ar, V ai, V br, V bi, V wr, V wi, V& zr, V& zi, V& ur, V& ui) {
  const V er = ar + br, ei = ai + bi;
  const V dr = ar - br, di = ai - bi;
  const V or_ = dr * wr + di * wi, oi = di * wr - dr * wi;
  zr = er - oi, zi = ei + or_;
  ur = er + oi, ui = or_ - ei;
}

template <class T, size_t W>
void split_spectrum(const T* bins, const T* wr, const T* wi, size_t m, T* zr, T* zi) {
  using V = typename Lanes<T, W>::type;
  const auto lanes = std::make_index_sequence<W>();
  // The imaginary parts of bins 0 and m are not read: those bins are real.
  zr[0] = bins[0] + bins[2 * m], zi[0] = bins[0] - bins[2 * m];
  size_t k = 1;
  for (; 2 * (k + W) <= m; k += W) {
    const size_t mirror = m - k - (W - 1);
    V ar, ai, br, bi, outr, outi, upr, upi;
    unzip_lanes(load<V>(bins + 2 * k), load<V>(bins + 2 * k + W), ar, ai, lanes);
    unzip_lanes(load<V>(bins + 2 * mirror), load<V>(bins + 2 * mirror + W), br, bi, lanes);
    split_bins<V>(ar, ai, reverse_lanes(br, lanes), -reverse_lanes(bi, lanes), load<V>(wr + k), load<V>(wi + k), outr,
                  outi, upr, upi);
    store(zr + k, outr), store(zi + k, outi);
    store(zr + mirror, reverse_lanes(upr, lanes)), store(zi + mirror, reverse_lanes(upi, lanes));
  }
  for (; 2 * k <= m; ++k)
    split_bins<T>(bins[2 * k], bins[2 * k + 1], bins[2 * (m - k)], -bins[2 * (m - k) + 1], wr[k], wi[k], zr[k], zi[k],
                  zr[m - k], zi[m - k]);
}

// W: how many T a vector register of the level holds.
template <class T, size_t W>
void run_pass(const Pass<T>& pass) {
  switch (pass.radix) {
    case 2: return pass_in_lanes<T, W, 2>(pass);
    case 3: return pass_in_lanes<T, W, 3>(pass);
    case 4: return pass_in_lanes<T, W, 4>(pass);
    case 5: return pass_in_lanes<T, W, 5>(pass);
    case 8: return pass_in_lanes<T, W, 8>(pass);
    default: return pass_in_lanes<T, W, 0>(pass);
  }
}

template <class T, size_t W>
constexpr Kernels<T> kernels_of_width() {
  return {&run_pass<T, W>, &split_pairs<T, W>, &join_pairs<T, W>, &join_spectrum<T, W>, &split_spectrum<T, W>};
}

}  // namespace
}  // namespace korvex::m::fft
