// SPDX-License-Identifier: GPL-3.0-or-later
// ConvertSamples: the type pair is dispatched once per call to a loop typed for it, whose
// per-sample work the compiler can spread over vector lanes. Float samples into codes of up to
// 32 bits take the processor-level forms of float_code_levels.h.

#include "core/routines/sample_conversion.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/floatcodes/float_code_levels.h"
#include "core/routines/range_share.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/vector_levels.h"

namespace {

// Samples go through memcpy of their own size: Source and Dest may be one buffer read as two
// types, which typed pointers must not alias.
template <class T>
T LoadSampleAt(const uint8_t* samples, int64_t i) {
  T v;
  std::memcpy(&v, samples + i * int64_t(sizeof(T)), sizeof v);
  return v;
}
template <class T>
void StoreSampleAt(uint8_t* samples, int64_t i, T v) {
  std::memcpy(samples + i * int64_t(sizeof(T)), &v, sizeof v);
}

bool IsFlagOf(uint32_t type, uint32_t mask) { return (type & mask) != 0 && (type & (type - 1)) == 0; }
bool IsFloatType(uint32_t type) { return IsFlagOf(type, dtFloatMask); }
bool IsIntegerType(uint32_t type) { return IsFlagOf(type, dtIntegerMask); }
bool IsUnsignedType(uint32_t type) { return (type & dtUnsignedMask) != 0; }
// The top bit of an integer type of Size bytes when Flip, else 0.
uint64_t TopBitIf(bool flip, int32_t size) { return flip ? uint64_t{1} << (8 * size - 1) : 0; }

template <class U>
constexpr double kCodeLevels = double(std::numeric_limits<U>::max()) + 1.0;

// Integer samples are offset codes counted from the lowest (0) up; a signed type stores its code
// with the top bit flipped.
//
// With Clamp, float samples are first limited to [Min, Top], Top being where the share of the
// range that the destination's codes reach ends.
struct TCodeClamp {
  bool clamp = false;
  double top = 0;
};

// A limit as a sample of type F holds it.
template <class F>
double InSampleType(double v) {
  return double(F(v));
}

// Every range and width, one sample at a time: the rounded position (half to even) saturates at
// the code range, NaN takes the lowest code.
template <class F, class U>
void FloatsToCodesOneByOne(const uint8_t* src, uint8_t* dst, int64_t count, double min, double max, const TCodeClamp& c,
                           bool unsignedCodes) {
  constexpr double levels = kCodeLevels<U>;
  const double range = max - min;
  const U flip = U(TopBitIf(!unsignedCodes, sizeof(U)));
  const double low = InSampleType<F>(min), high = InSampleType<F>(c.top);
  for (int64_t i = 0; i < count; ++i) {
    double v = double(LoadSampleAt<F>(src, i));
    if (c.clamp) {
      if (v < min)
        v = low;
      else if (v > c.top)
        v = high;
    }
    const double x = std::nearbyint((v - min) * levels / range);
    const U code = !(x > 0) ? 0 : x >= levels ? std::numeric_limits<U>::max() : U(x);
    StoreSampleAt<U>(dst, i, U(code ^ flip));
  }
}

template <class F, class U>
void ConvertFloatsToCodes(const uint8_t* src, uint8_t* dst, int64_t count, double min, double max, const TCodeClamp& c,
                          bool unsignedCodes) {
  // Widths up to 32 bits and a finite range with Max above Min take the block forms.
  if constexpr (sizeof(U) < 8) {
    const double inf = std::numeric_limits<double>::infinity();
    const double low = c.clamp ? InSampleType<F>(min) : -inf, high = c.clamp ? InSampleType<F>(c.top) : inf;
    TFloatCodeGrid grid;
    if (MakeFloatCodeGrid(min, max, low, high, 8 * int32_t(sizeof(U)), unsignedCodes, grid))
      return FloatsToCodesAtLevel<F, U>(src, dst, count, grid);
  }
  FloatsToCodesOneByOne<F, U>(src, dst, count, min, max, c, unsignedCodes);
}

template <class U, class F>
LUMETRA_VECTOR_LEVELS void CodesToFloats(const uint8_t* src, uint8_t* dst, int64_t count, double min, double step,
                                         U flip) {
  for (int64_t i = 0; i < count; ++i) {
    const U code = U(LoadSampleAt<U>(src, i) ^ flip);
    StoreSampleAt<F>(dst, i, F(min + double(code) * step));
  }
}

// The pattern moves to the most significant end; Flip inverts the top bit when exactly one side is
// signed.
template <class S, class D>
void CodesToCodes(const uint8_t* src, uint8_t* dst, int64_t count, D flip) {
  for (int64_t i = 0; i < count; ++i) {
    const S code = LoadSampleAt<S>(src, i);
    D moved;
    if constexpr (sizeof(D) > sizeof(S))
      moved = D(D(code) << (8 * (sizeof(D) - sizeof(S))));
    else
      moved = D(code >> (8 * (sizeof(S) - sizeof(D))));
    StoreSampleAt<D>(dst, i, D(moved ^ flip));
  }
}

template <class S, class D>
void FloatsToFloats(const uint8_t* src, uint8_t* dst, int64_t count) {
  for (int64_t i = 0; i < count; ++i) StoreSampleAt<D>(dst, i, D(LoadSampleAt<S>(src, i)));
}

// Calls F with a value of the unsigned type of Size bytes (1, 2, 4 or 8).
template <class F>
void WithCodeType(int32_t size, F&& f) {
  switch (size) {
    case 1: return f(uint8_t{});
    case 2: return f(uint16_t{});
    case 4: return f(uint32_t{});
    default: return f(uint64_t{});
  }
}
template <class F>
void WithFloatType(uint32_t type, F&& f) {
  if (type == dtFloat32) return f(float{});
  return f(double{});
}

bool ConvertSamplesWith(const void* Source, void* Dest, uint32_t SourceType, uint32_t DestType, int64_t Count,
                        double Min, double Max, const TCodeClamp& clamp) {
  if (Count <= 0) return true;
  const int32_t srcSize = DataTypeSize(SourceType), dstSize = DataTypeSize(DestType);
  // A copy needs no type flag: equal legacy codes are copied too.
  if (SourceType == DestType) {
    if (Source != Dest && srcSize > 0) std::memmove(Dest, Source, static_cast<size_t>(Count) * srcSize);
    return true;
  }
  const bool srcFloat = IsFloatType(SourceType), dstFloat = IsFloatType(DestType);
  if (!(IsIntegerType(SourceType) || srcFloat) || !(IsIntegerType(DestType) || dstFloat)) return false;
  if (!srcFloat && !dstFloat && srcSize == dstSize) return false;

  const auto* src = static_cast<const uint8_t*>(Source);
  auto* dst = static_cast<uint8_t*>(Dest);
  if (srcFloat && dstFloat) {
    if (SourceType == dtFloat32)
      FloatsToFloats<float, double>(src, dst, Count);
    else
      FloatsToFloats<double, float>(src, dst, Count);
  } else if (srcFloat) {
    WithFloatType(SourceType, [&](auto f) {
      WithCodeType(dstSize, [&](auto u) {
        ConvertFloatsToCodes<decltype(f), decltype(u)>(src, dst, Count, Min, Max, clamp, IsUnsignedType(DestType));
      });
    });
  } else if (dstFloat) {
    WithCodeType(srcSize, [&](auto u) {
      using U = decltype(u);
      const double step = (Max - Min) / kCodeLevels<U>;
      const U flip = U(TopBitIf(!IsUnsignedType(SourceType), srcSize));
      WithFloatType(DestType, [&](auto f) { CodesToFloats<U, decltype(f)>(src, dst, Count, Min, step, flip); });
    });
  } else {
    const bool flip = IsUnsignedType(SourceType) != IsUnsignedType(DestType);
    WithCodeType(srcSize, [&](auto s) {
      WithCodeType(dstSize, [&](auto d) {
        using S = decltype(s);
        using D = decltype(d);
        if constexpr (sizeof(S) != sizeof(D)) CodesToCodes<S, D>(src, dst, Count, D(TopBitIf(flip, dstSize)));
      });
    });
  }
  return true;
}

}  // namespace

bool ConvertSamples(const void* Source, void* Dest, uint32_t SourceType, uint32_t DestType, int64_t Count, double Min,
                    double Max) {
  return ConvertSamplesWith(Source, Dest, SourceType, DestType, Count, Min, Max, TCodeClamp{});
}

bool ConvertSamplesClamped(const void* Source, void* Dest, uint32_t SourceType, uint32_t DestType, int64_t Count,
                           double Min, double Max) {
  TCodeClamp clamp;
  if (IsFloatType(SourceType) && IsIntegerType(DestType)) {
    clamp.clamp = true;
    clamp.top = Min + (Max - Min) * RangeShareForBits(8 * DataTypeSize(DestType));
  }
  return ConvertSamplesWith(Source, Dest, SourceType, DestType, Count, Min, Max, clamp);
}
