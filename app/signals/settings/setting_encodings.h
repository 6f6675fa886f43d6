#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed-point forms in which instrument and channel settings travel as 64-bit values.
// Rounding goes to the nearest integer, halves to even; a NaN or a value beyond the 64-bit range
// raises the invalid-operation error, as rounding does everywhere in the program.

#include <cstdint>

// Hertz x 2^24: at least 1, at most INT64_MAX from 2^39 Hz on.
int64_t HertzToSetting(double hertz);
double SettingToHertz(int64_t value);
// Seconds x 2^40, no limits.
int64_t SecondsToSetting(double seconds);
double SettingToSeconds(int64_t value);
// Full scale x 2^32, no limits; read back rounded to 9 decimals.
int64_t RangeToSetting(double range);
double SettingToRange(int64_t value);
// Amperes x 2^52: at least 1, at most INT64_MAX from 2048 A on.
int64_t AmperesToSetting(double amperes);
double SettingToAmperes(int64_t value);
// 32-bit Booleans written sign-extended; any non-zero low half reads true.
inline int64_t BoolToSetting(bool value) { return value ? -1 : 0; }
inline bool SettingToBool(int64_t value) { return uint32_t(value) != 0; }
// Option masks as sets of the enumeration's first `count` ordinals.
inline uint32_t SettingToSet(int64_t value, int count) { return uint32_t(value) & ((1u << count) - 1); }
