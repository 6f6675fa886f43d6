#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Free numeric routines: swapping, ordering, clamping and rounding into integer types,
// interval tests and bit counting.

#include "core/objects/shared_records.h"

#include <cstdint>
#include <span>

template <typename T>
void ExchangeValues(T& a, T& b) {
  T t = a;
  a = b;
  b = t;
}

void SortPair(int32_t& a, int32_t& b);
void SortPair(double& a, double& b);

// Values must hold at least one element.
void MinMaxOf(std::span<const double> values, double& min, double& max);
// Interface of this area; no caller in the program yet.
int32_t IndexOfValue(double value, std::span<const double> values, double tolerance);

// Both ends included, whichever limit is larger.
bool InRange(double value, double limit1, double limit2);
bool RangesOverlap(double a1, double a2, double b1, double b2);

// Rounds halves to even, the way the platform's default rounding mode does.
int64_t RoundClamp(double x, int64_t lo, int64_t hi);
double ClampValue(double x, double lo, double hi);
double ClampValue(double x);

int8_t AssignClamped(double x, int8_t& dest);
int16_t AssignClamped(double x, int16_t& dest);
int32_t AssignClamped(double x, int32_t& dest);
int64_t AssignClamped(double x, int64_t& dest);
uint8_t AssignClamped(double x, uint8_t& dest);
uint16_t AssignClamped(double x, uint16_t& dest);
uint32_t AssignClamped(double x, uint32_t& dest);
void AssignClamped(double x, float& dest);
void AssignClamped(double x, double& dest);

uint16_t BitCount(int64_t x);
bool IsPowerOfTwo(int32_t x);
bool IsPowerOfTwo(uint64_t x);
// Interface of this area; no caller in the program yet.
bool HasSeveralBits(uint64_t x);
int32_t LowestSetBit(uint64_t x);
inline int32_t MaskToIndex(uint64_t x) { return LowestSetBit(x); }
// Interface of this area; no caller in the program yet.
int64_t BitCountOfBuffer(const void* buffer, int64_t count);

int32_t SignificantDigits(double x);
bool IsValidBounds(const TBounds& b);
