/*
 * Represents settings as 64-bit integers and converts between them and doubles in plain units.
 * Frequencies carry 24 fractional bits and time-outs 32. Trigger kinds and measuring modes are
 * numbered from bit 0, so a set of them is a mask and membership is a single AND. The functions
 * keep no state, and the mask helpers work on unsigned values so that bit 63 behaves like the
 * others.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Encodings and small helpers shared by the valid instrument's source files.

#include "instruments/capability_limits.h"
#include "instruments/sample_clock.h"
#include "instruments/setting_scales.h"
#include "instruments/trigger_settings.h"
#include "objectmodel/values/math_errors.h"
#include "signals/settings/scope_enums.h"
#include "signals/settings/scope_settings.h"

#include <bit>
#include <cstdint>

namespace valid_hw {

namespace ss = scope_setting;
namespace ts = trigger_setting;

constexpr int64_t kFractionOne = int64_t(1) << 52;

// Part flags of the measured data sets: a continuation part, the final part.
constexpr uint32_t kFlagContinuation = 2, kFlagFinal = 4;

constexpr TSettingIndex kChannelCountSetting = 2;
constexpr TSettingIndex kTriggerableSources = 26;  // htTR of the instrument
constexpr TSettingIndex kTriggerAvailable = 27;    // htTR of channels and inputs

constexpr int64_t kStreamDefaultFrequency = int64_t(100000) << 24;  // 100 kHz
constexpr int64_t kMaxSampleFrequencyAtCur = 0x174876E800000000;    // 100 GHz
constexpr int64_t kMaxResolution = 40;
// Adding 0.5 before the cast rounds to the nearest step, because the conversion to int64_t cuts
// off the fraction.
constexpr int64_t kDefaultEarthlockThreshold = int64_t(0.03 * kFractionScale + 0.5);
constexpr int64_t kDefaultTimeOut = int64_t(0.1 * kTimeOutScale + 0.5);
constexpr int64_t kTimeOutNone = -(int64_t(1) << 32);  // -1 s: wait for ever
constexpr int64_t kClockInternal = 2;
constexpr int64_t kLevelRelative = 1, kLevelAbsolute = 2;
constexpr int64_t kConditionNone = 1;
// The window conditions are bits 3 and 4, which also belong to the timed set of bits 1 to 4.
constexpr int64_t kTimedConditions = 0x1E, kWindowConditions = 0x18;
constexpr int64_t kModeStream = 1, kModeBlock = 2;
constexpr int64_t TriggerKindBit(TTriggerKind kind) { return int64_t(1) << kind; }
// Trigger kinds whose second level lies below the first.
constexpr int64_t kWindowLikeKinds = TriggerKindBit(tkInWindow) | TriggerKindBit(tkOutWindow) |
                                     TriggerKindBit(tkEnterWindow) | TriggerKindBit(tkExitWindow) |
                                     TriggerKindBit(tkPulseWidthEither) | TriggerKindBit(tkRuntPulsePositive) |
                                     TriggerKindBit(tkRuntPulseNegative) | TriggerKindBit(tkRuntPulseEither);
constexpr int64_t kWindowKinds = TriggerKindBit(tkInWindow) | TriggerKindBit(tkOutWindow);
constexpr int64_t kSecondHysteresisKinds =
    TriggerKindBit(tkEnterWindow) | TriggerKindBit(tkExitWindow) | TriggerKindBit(tkRuntPulseEither);

// Written without signed negation, which would overflow for the mask with only bit 63 set. 0b1100
// gives 0b0100, and 0 gives 0.
inline uint64_t LowestBitU(uint64_t mask) { return mask & (~mask + 1); }
inline int64_t LowestBit(int64_t mask) { return int64_t(LowestBitU(uint64_t(mask))); }
// An empty mask gives 0, the same as a mask with bit 0 set, so a caller that must tell them apart
// has to test the mask first.
inline int32_t LowestBitNumber(uint64_t mask) { return mask ? std::countr_zero(mask) : 0; }
inline bool SeveralBits(int64_t mask) { return std::popcount(uint64_t(mask)) >= 2; }
inline bool OneBit(int64_t mask) { return std::popcount(uint64_t(mask)) == 1; }
constexpr int64_t ModeBit(TMeasuringMode mode) { return int64_t(1) << mode; }
inline bool Supports(const TScopeLimits& limits, TMeasuringMode mode) { return (limits.MeasuringModes >> mode) & 1; }
// A number outside 0 to 63 gives the empty mask, since shifting by it would be undefined.
inline int64_t ChannelSourceBit(int32_t channel) {
  return channel >= 0 && channel < 64 ? int64_t(uint64_t(1) << channel) : 0;
}
// The limits are 2^63 and -2^63 as doubles. The negated comparisons also catch NaN, which fails
// the first test and gives INT64_MAX.
inline int64_t SaturatingRound(double value) {
  if (!(value < 9.2233720368547758e18)) return INT64_MAX;
  if (!(value > -9.2233720368547758e18)) return INT64_MIN;
  return RoundToInt64(value);
}
inline int64_t FractionToSetting(double fraction) { return RoundToInt64(fraction * kFractionScale); }
inline double SettingToFraction(int64_t value) { return double(value) / kFractionScale; }
inline int64_t SecondsToTime(double seconds) { return RoundToInt64(seconds * kTimeScale); }
// Bits 2 and 3 are tested before bit 4, so they win if both are set; a value with none of these
// bits counts as volts.
inline TCouplingUnit CouplingUnitOf(int64_t coupling) {
  if (coupling & 0xC) return cuA;
  if (coupling & 0x10) return cuOhm;
  return cuV;
}

}  // namespace valid_hw
