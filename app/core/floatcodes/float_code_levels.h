#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Float samples into offset codes of 8, 16 or 32 bits, in processor-level forms. Each form gives
// the codes of the one-sample-at-a-time rule bit for bit: the sample is limited to [Low, High]
// (NaN kept), taken into [Min, Max] (NaN to Min), its position (v - Min) * Levels / Range rounded
// to the nearest integer (halves to even), the highest code taken for Levels itself.
// A file named *_<level>.cpp is compiled for that level.

#include <cstdint>

struct TFloatCodeGrid {
  double Min = 0, Max = 0;
  // The clamp limits as the source type holds them, the infinities without a clamp.
  double Low = 0, High = 0;
  double Range = 0;   // Max - Min
  double Levels = 0;  // 2^bits
  // The top bit of an unsigned code, 0 for a signed one.
  uint32_t Flip = 0;
  // For the vector forms, 0 where they leave the grid to the generic one. They multiply by
  // Levels / Range rounded and divide only where the product may round otherwise; with an exact
  // scale (Range a power of two) never.
  double Scale = 0;
  bool ExactScale = false;
  // Both limits in one: [Low, High] and [Min, Max] meet, and Lo itself takes the lowest code,
  // the code of NaN.
  double Lo = 0, Hi = 0;
};

// False for a grid with Range not above 0 or beyond the doubles (the one-by-one rule's), or wider
// than 32 bits.
bool MakeFloatCodeGrid(double min, double max, double low, double high, int32_t bits, bool unsignedCodes,
                       TFloatCodeGrid& grid);

enum class TFloatCodeLevel { Generic, Sse42, Avx2, Avx512 };

// The highest level this processor runs.
TFloatCodeLevel ProcessorFloatCodeLevel();
// Conversions run at the processor's level, or at a lower one set here (for tests).
TFloatCodeLevel FloatCodeLevel();
void LimitFloatCodeLevel(TFloatCodeLevel level);

// F is float or double, U the unsigned type of the code's width (uint8_t, uint16_t, uint32_t).
template <class F, class U>
void FloatsToCodesGeneric(const uint8_t* src, uint8_t* dst, int64_t count, const TFloatCodeGrid& grid);
template <class F, class U>
void FloatsToCodesSse42(const uint8_t* src, uint8_t* dst, int64_t count, const TFloatCodeGrid& grid);
template <class F, class U>
void FloatsToCodesAvx2(const uint8_t* src, uint8_t* dst, int64_t count, const TFloatCodeGrid& grid);
template <class F, class U>
void FloatsToCodesAvx512(const uint8_t* src, uint8_t* dst, int64_t count, const TFloatCodeGrid& grid);

// The form of the current level; the generic one for a grid without a scale.
template <class F, class U>
void FloatsToCodesAtLevel(const uint8_t* src, uint8_t* dst, int64_t count, const TFloatCodeGrid& grid) {
  switch (grid.Scale > 0 ? FloatCodeLevel() : TFloatCodeLevel::Generic) {
    case TFloatCodeLevel::Avx512: return FloatsToCodesAvx512<F, U>(src, dst, count, grid);
    case TFloatCodeLevel::Avx2: return FloatsToCodesAvx2<F, U>(src, dst, count, grid);
    case TFloatCodeLevel::Sse42: return FloatsToCodesSse42<F, U>(src, dst, count, grid);
    default: return FloatsToCodesGeneric<F, U>(src, dst, count, grid);
  }
}

#define LUMETRA_INSTANTIATE_FLOAT_CODES(level)                                                     \
  template void level<float, uint8_t>(const uint8_t*, uint8_t*, int64_t, const TFloatCodeGrid&);   \
  template void level<float, uint16_t>(const uint8_t*, uint8_t*, int64_t, const TFloatCodeGrid&);  \
  template void level<float, uint32_t>(const uint8_t*, uint8_t*, int64_t, const TFloatCodeGrid&);  \
  template void level<double, uint8_t>(const uint8_t*, uint8_t*, int64_t, const TFloatCodeGrid&);  \
  template void level<double, uint16_t>(const uint8_t*, uint8_t*, int64_t, const TFloatCodeGrid&); \
  template void level<double, uint32_t>(const uint8_t*, uint8_t*, int64_t, const TFloatCodeGrid&);
