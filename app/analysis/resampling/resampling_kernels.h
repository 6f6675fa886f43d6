#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The sample kernels of the interpolating and averaging resampling methods, one template each,
// instantiated per position type (none for a linear base, Index32, Index64), output type and
// input type. A kernel reads the raw arrays of one block in one pass, writes physical values,
// never beyond the output's capacity, and carries what the next part of the stream needs in
// the cache. Counts, slots and positions are 64-bit: a block may hold more than 2^31 samples.

#include "processing/resampling/resampling_method.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

struct TWorkerResamplingMethodLinearCache {
  bool bValid = false;  // the fields below describe the previous part of the stream
  TKXVarType LastElementType = vtUndefined;
  double dLastInputValue = 0;       // its last sample, in physical units
  int64_t nLastInputBaseIndex = 0;  // that sample's position (positioned input)
  double dAccumulated = 0;          // the sum gathered for the output it left incomplete
};

// One block: the input samples with their positions, when they have any, aligned to them, and
// the output array the base made.
struct TResampleBlock {
  const void* Input;
  int64_t Count;
  int64_t InputLow;
  const void* Positions;
  void* Output;
  int64_t OutputLow;
  int64_t Capacity;
  double Ratio, Gain, Offset;  // output samples per input sample, the input's scaling
};

// The element types a kernel is made for: f(TOut{}, TIn{}) runs once for the pair; false for
// any other pair.
template <class F>
bool WithResampleTypes(TKXVarType AOutput, TKXVarType AInput, F&& f) {
  if (AOutput == vtFloat32) {
    switch (AInput) {
      case vtInt8: f(float{}, int8_t{}); return true;
      case vtInt16: f(float{}, int16_t{}); return true;
      case vtUInt8: f(float{}, uint8_t{}); return true;
      case vtUInt16: f(float{}, uint16_t{}); return true;
      case vtFloat32: f(float{}, float{}); return true;
      default: return false;
    }
  }
  if (AOutput == vtFloat64) {
    switch (AInput) {
      case vtInt8: f(double{}, int8_t{}); return true;
      case vtInt16: f(double{}, int16_t{}); return true;
      case vtInt32: f(double{}, int32_t{}); return true;
      case vtInt64: f(double{}, int64_t{}); return true;
      case vtUInt8: f(double{}, uint8_t{}); return true;
      case vtUInt16: f(double{}, uint16_t{}); return true;
      case vtUInt32: f(double{}, uint32_t{}); return true;
      case vtFloat32: f(double{}, float{}); return true;
      case vtFloat64: f(double{}, double{}); return true;
      default: return false;
    }
  }
  return false;
}

// How a kernel turns a sample's line into a physical value. A gain of 1 multiplies nothing (v x 1
// is v); an offset of 0 only turns -0 into +0, which an integer sample's line never is. No bit
// changes either way.
enum class TResampleScaling { None, Zero, Offset, GainOffset };

template <class TIn>
TResampleScaling ScalingFor(double AGain, double AOffset) {
  if (AGain != 1) return TResampleScaling::GainOffset;
  if (AOffset != 0) return TResampleScaling::Offset;
  return std::is_integral_v<TIn> ? TResampleScaling::None : TResampleScaling::Zero;
}

// f(std::integral_constant<TResampleScaling, s>{}) for the scaling s: a loop made for it.
template <class F>
void WithScaling(TResampleScaling AScaling, F&& f) {
  switch (AScaling) {
    case TResampleScaling::None: f(std::integral_constant<TResampleScaling, TResampleScaling::None>{}); return;
    case TResampleScaling::Zero: f(std::integral_constant<TResampleScaling, TResampleScaling::Zero>{}); return;
    case TResampleScaling::Offset: f(std::integral_constant<TResampleScaling, TResampleScaling::Offset>{}); return;
    case TResampleScaling::GainOffset:
      f(std::integral_constant<TResampleScaling, TResampleScaling::GainOffset>{});
      return;
  }
}

template <TResampleScaling kScaling>
double Scaled(double v, double g, double o) {
  if constexpr (kScaling == TResampleScaling::None) return v;
  if constexpr (kScaling == TResampleScaling::Zero) return v + 0.0;
  if constexpr (kScaling == TResampleScaling::Offset) return v + o;
  return v * g + o;
}

// One sample's physical value in the output type. Without a gain or an offset the sample goes
// over directly: an integer of up to 32 bits and a float convert to TOut with the one rounding
// the way through double has, and adding a zero of the sample's own type gives the same bits as
// adding it in double. The direct form vectorises; the way through double does not.
template <TResampleScaling kScaling, class TOut, class TIn>
TOut SampleValue(TIn v, double g, double o) {
  constexpr bool kDirect = std::is_floating_point_v<TIn> || sizeof(TIn) <= 4;
  if constexpr (kDirect && kScaling == TResampleScaling::None) return TOut(v);
  if constexpr (kDirect && kScaling == TResampleScaling::Zero) return TOut(v + TIn(0));
  return TOut(Scaled<kScaling>(double(v), g, o));
}

// Each part of a stream is a block of its own that the hardware prefetcher meets cold: the first
// lines of its samples are asked for together instead of one miss after another. A prefetch never
// faults.
template <class TIn>
void PrefetchBlockStart(const TIn* x, int64_t n) {
  constexpr int64_t kLine = 64, kLead = 2048;
  const auto* bytes = reinterpret_cast<const char*>(x);
  const int64_t end = std::min<int64_t>(n * int64_t(sizeof(TIn)), kLead);
  for (int64_t at = 0; at < end; at += kLine) __builtin_prefetch(bytes + at);
}

// Outputs from .. to - 1, whose positions lie between the first and the last sample of the block:
// truncation is the floor and every position has a right neighbour.
template <TResampleScaling kScaling, class TOut, class TIn>
void InterpolateInner(const TResampleBlock& b, int64_t from, int64_t to, double step) {
  const TIn* x = static_cast<const TIn*>(b.Input);
  TOut* out = static_cast<TOut*>(b.Output);
  const double g = b.Gain, o = b.Offset;
  if (step >= 1) {
    for (int64_t i = from; i < to; ++i) {
      const double p = double(b.OutputLow + i) * step;
      const int64_t at = int64_t(p);
      const TIn* xk = x + (at - b.InputLow);
      // A reduction reads faster than the hardware prefetcher runs ahead; a prefetch never faults.
      __builtin_prefetch(reinterpret_cast<const char*>(xk) + 2048);
      const double x0 = double(xk[0]);
      out[i] = TOut(Scaled<kScaling>(x0 + (p - double(at)) * (double(xk[1]) - x0), g, o));
    }
    return;
  }
  // Several outputs share each pair of samples: the pair is read once, and an output whose
  // position stays below the right sample lies on the same line (the same floor). Adding 0 to the
  // left sample instead of to the sum gives the same bits: the sum is -0 only when both are.
  constexpr bool kZeroOnce = kScaling == TResampleScaling::Zero;
  constexpr TResampleScaling kEach = kZeroOnce ? TResampleScaling::None : kScaling;
  int64_t i = from;
  double p = double(b.OutputLow + i) * step;
  while (i < to) {
    const int64_t at = int64_t(p);
    const TIn* xk = x + (at - b.InputLow);
    const double left = double(at), right = double(at + 1), x0 = double(xk[0]);
    const double slope = double(xk[1]) - x0, start = kZeroOnce ? x0 + 0.0 : x0;
    do {
      out[i] = TOut(Scaled<kEach>(start + (p - left) * slope, g, o));
      if (++i == to) return;
      p = double(b.OutputLow + i) * step;
    } while (p < right);
  }
}

// Straight lines between neighbouring samples of a linear base; output f lies at input
// position f / R. The seam joins the previous part's last sample to this block's first.
template <class TOut, class TIn>
int64_t InterpolateUniform(const TResampleBlock& b, TWorkerResamplingMethodLinearCache& c) {
  const int64_t n = b.Count;
  if (n < 1) return 0;
  const TIn* x = static_cast<const TIn*>(b.Input);
  PrefetchBlockStart(x, n);
  TOut* out = static_cast<TOut*>(b.Output);
  const double step = 1 / b.Ratio, g = b.Gain, o = b.Offset;
  const int64_t count =
      std::clamp<int64_t>(FloorToInt64(double(b.InputLow + n - 1) * b.Ratio) - b.OutputLow + 1, 0, b.Capacity);
  int64_t i = 0;
  if (c.bValid) {
    const double first = double(x[0]) * g + o;
    for (; i < count; ++i) {
      const double p = double(b.OutputLow + i) * step;
      const int64_t k = FloorToInt64(p);
      if (k >= b.InputLow) break;
      out[i] = TOut(c.dLastInputValue + (p - double(k)) * (first - c.dLastInputValue));
    }
  }
  const TResampleScaling scaling = ScalingFor<TIn>(g, o);
  if (step != std::floor(step)) {
    // Between the first sample (and 0, where truncation is the floor) and the last one, the
    // positions need neither a floor correction nor a bounds check.
    const double inner = double(std::max<int64_t>(b.InputLow, 0)), last = double(b.InputLow + n - 1);
    const auto isInner = [&](int64_t j) {
      const double p = double(b.OutputLow + j) * step;
      return p >= inner && p < last;
    };
    for (; i < count; ++i) {
      if (isInner(i)) {
        // The positions grow with the output: the inner ones run up to the first that is not.
        int64_t from = i + 1, to = count;
        while (from < to) {
          const int64_t mid = from + (to - from) / 2;
          if (isInner(mid))
            from = mid + 1;
          else
            to = mid;
        }
        WithScaling(scaling, [&](auto s) { InterpolateInner<decltype(s)::value, TOut, TIn>(b, i, from, step); });
        i = from;
        if (i == count) break;
      }
      const double p = double(b.OutputLow + i) * step;
      // Positions lie within the block's indexes: floor needs no saturation here.
      int64_t at = int64_t(p);
      if (double(at) > p) --at;
      const int64_t k = at - b.InputLow;
      if (uint64_t(k) < uint64_t(n - 1)) {
        const double xk = double(x[k]);
        out[i] = TOut((xk + (p - double(at)) * (double(x[k + 1]) - xk)) * g + o);
      } else {
        // A product rounded below the first sample takes it; the last sample has no neighbour.
        out[i] = TOut(double(x[k < 0 ? 0 : n - 1]) * g + o);
      }
    }
  } else {
    // Reduction by a whole factor: every h-th sample, nothing between them.
    const int64_t h = int64_t(step);
    const int64_t k = std::max<int64_t>(FloorToInt64(double(b.OutputLow + i) * step) - b.InputLow, 0);
    if (i < count && k < n) {
      const int64_t m = std::min(count - i, (n - 1 - k) / h + 1);
      WithScaling(scaling, [&](auto s) {
        constexpr TResampleScaling kScaling = decltype(s)::value;
        const TIn* from = x + k;
        TOut* to = out + i;
        for (int64_t j = 0; j < m; ++j) to[j] = SampleValue<kScaling, TOut>(from[j * h], g, o);
      });
      i += m;
    }
  }
  c.bValid = true;
  c.dLastInputValue = double(x[n - 1]) * g + o;
  return i;
}

// Positioned samples interpolated onto the output grid: the slots between two positions lie on
// the line through their samples. A position that does not move forward contributes nothing,
// and no slot beyond the capacity is written.
template <class TOut, class TIn, class TPos>
int64_t InterpolatePositioned(const TResampleBlock& b, TWorkerResamplingMethodLinearCache& c) {
  const int64_t n = b.Count;
  if (n < 1) return 0;
  const TIn* x = static_cast<const TIn*>(b.Input);
  const TPos* p = static_cast<const TPos*>(b.Positions);
  TOut* out = static_cast<TOut*>(b.Output);
  const double g = b.Gain, o = b.Offset, low = double(b.OutputLow);
  int64_t m = -1;  // the last slot written
  const auto line = [&](double va, double ua, double vb, double ub) {
    if (!(ub > ua)) return;
    const double s = (vb - va) / (ub - ua);
    const int64_t e = std::min(FloorToInt64(ub), b.Capacity - 1);
    for (int64_t j = m + 1; j <= e; ++j) out[j] = TOut(va + (double(j) - ua) * s);
    m = std::max(m, e);
  };
  double v = double(x[0]) * g + o, u = double(p[0]) * b.Ratio - low;
  if (c.bValid) line(c.dLastInputValue, double(c.nLastInputBaseIndex) * b.Ratio - low, v, u);
  for (int64_t k = 1; k < n; ++k) {
    const double vk = double(x[k]) * g + o, uk = double(p[k]) * b.Ratio - low;
    line(v, u, vk, uk);
    v = vk;
    u = uk;
  }
  c.bValid = true;
  c.dLastInputValue = v;
  c.nLastInputBaseIndex = int64_t(p[n - 1]);
  return m + 1;
}

// The mean over each output's interval [j / R, (j + 1) / R) of a linear base, samples that
// straddle a boundary split by their overlap; R < 1. Samples before the stream's first
// interval are left out. A Float32 output keeps its sum in the element, rounding each addition.
template <class TOut, class TIn>
int64_t AverageUniform(const TResampleBlock& b, TWorkerResamplingMethodLinearCache& c) {
  const int64_t n = b.Count;
  if (n <= 0) return 0;
  const TIn* x = static_cast<const TIn*>(b.Input);
  PrefetchBlockStart(x, n);
  TOut* out = static_cast<TOut*>(b.Output);
  const double r = b.Ratio, step = 1 / r, g = b.Gain * r, o = b.Offset;
  const double end = double(b.InputLow + n);
  const int64_t count = std::clamp<int64_t>(FloorToInt64(end * r + 1e-12) - b.OutputLow, 0, b.Capacity);
  const bool carried = c.bValid;
  // Everything before `from` (an input position) is summed already, or lies before the stream.
  double from = carried ? double(b.InputLow) : std::max(double(b.OutputLow) * step, double(b.InputLow));
  int64_t k = std::max<int64_t>(FloorToInt64(from) - b.InputLow, 0);
  for (int64_t j = 0; j < count; ++j) {
    const double to = std::min(double(b.OutputLow + j + 1) * step, end);
    TOut sum = TOut(j == 0 && carried ? c.dAccumulated + (to - from) * r * o : o);
    for (; k < n; ++k) {
      const double left = std::max(double(b.InputLow + k), from);
      const double right = double(b.InputLow + k + 1);
      if (right > to) {
        if (to > left) sum = TOut(sum + (to - left) * g * double(x[k]));
        break;
      }
      sum = TOut(sum + (right - left) * g * double(x[k]));
    }
    out[j] = sum;
    from = to;
  }
  if (count > 0) c.bValid = false;
  // The rest starts an output that a later part completes.
  if (from < end && k < n) {
    double rest = c.bValid ? c.dAccumulated : 0;
    for (; k < n; ++k) {
      const double left = std::max(double(b.InputLow + k), from);
      rest += (double(b.InputLow + k + 1) - left) * (r * o + g * double(x[k]));
    }
    c.dAccumulated = rest;
    c.bValid = true;
  }
  return count;
}

// The time-weighted mean of positioned samples, each held from its position to the next one,
// over each output slot of one unit; R < 1. The last sample holds into the next part.
template <class TOut, class TIn, class TPos>
int64_t AveragePositioned(const TResampleBlock& b, TWorkerResamplingMethodLinearCache& c) {
  const int64_t n = b.Count;
  if (n <= 0) return 0;
  const TIn* x = static_cast<const TIn*>(b.Input);
  const TPos* p = static_cast<const TPos*>(b.Positions);
  TOut* out = static_cast<TOut*>(b.Output);
  const int64_t cap = b.Capacity;
  const double g = b.Gain, o = b.Offset, low = double(b.OutputLow);
  double v, a;
  int64_t k;
  if (c.bValid) {
    v = c.dLastInputValue;
    a = double(c.nLastInputBaseIndex) * b.Ratio - low;
    if (cap > 0) out[0] = TOut(c.dAccumulated);
    k = 0;
  } else {
    v = double(x[0]) * g + o;
    a = double(p[0]) * b.Ratio - low;
    if (cap > 0) out[0] = TOut(0);
    k = 1;
  }
  for (; k < n; ++k) {
    const double uk = double(p[k]) * b.Ratio - low;
    if (uk > a) {  // the segment [a, uk) holds v
      int64_t sa = FloorToInt64(a);
      const int64_t se = FloorToInt64(uk);
      if (sa == se) {
        if (se >= 0 && se < cap) out[se] = TOut(out[se] + (uk - a) * v);
      } else {
        if (a > double(sa)) {
          if (sa >= 0 && sa < cap) out[sa] = TOut(out[sa] + (double(sa + 1) - a) * v);
          ++sa;
        }
        const int64_t whole = std::min(se, cap);
        for (int64_t s = std::max<int64_t>(sa, 0); s < whole; ++s) out[s] = TOut(v);
        if (uk > double(se) && se >= 0 && se < cap) out[se] = TOut((uk - double(se)) * v);
      }
      a = uk;
    }
    v = double(x[k]) * g + o;
  }
  const int64_t se = FloorToInt64(a);
  c.bValid = true;
  c.dLastInputValue = v;
  c.dAccumulated = a > double(se) && se >= 0 && se < cap ? double(out[se]) : 0;
  c.nLastInputBaseIndex = int64_t(p[n - 1]);
  return std::clamp<int64_t>(se, 0, cap);
}
