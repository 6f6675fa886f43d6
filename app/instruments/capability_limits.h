#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What an instrument kind can do, as read from its capability description. Lists indexed
// "[mode]" hold one entry per measuring mode (mmStream, mmBlock); lists "per resolution" hold
// one entry used for every resolution or one per entry of byarResolutions. Frequencies are
// Hz x 2^24, ranges V/A/Ohm x 2^32, Earthlock thresholds A x 2^52, counts plain.

#include <QList>

#include <array>
#include <cstdint>

enum TCouplingUnit : uint8_t { cuV, cuA, cuOhm };

template <typename T>
using TPerMode = std::array<T, 2>;

// The entry of a list per resolution: its single entry serves every resolution; null when the
// list has none for the index.
template <class T>
const T* PerResolution(const QList<T>& list, int32_t index) {
  if (list.size() == 1) return &list[0];
  return index >= 0 && index < list.size() ? &list[index] : nullptr;
}

struct TScopeLimits {
  int64_t MeasuringModes = 0;  // bit per TMeasuringMode
  TPerMode<QList<int64_t>> narSampleFrequencyMax;
  int64_t nMainSampleClockFrequency = 0;
  int64_t nSampleClockDividerMin = 0;
  int64_t nSampleClockDividerMax = 0;
  QList<QList<int64_t>> narSampleFrequencyExceptions;
  QList<uint8_t> byarSampleFrequencyScalerShifts;
  TPerMode<QList<int64_t>> narDataSizeMax;
  TPerMode<int64_t> nDataSizeMax{};
  QList<uint8_t> byarResolutions;
  QList<bool> barResolutionIsEnhanced;
  uint8_t byResolutionIndexDefault = 0;
  int64_t nResolutionModes = 0;
  TPerMode<QList<QList<uint8_t>>> byarDualRateChannels;  // channel indices from 0
  TPerMode<QList<bool>> barDualRateAnyChannel;
  TPerMode<QList<bool>> barQuadRateAnyChannel;
  QList<QList<uint8_t>> byarSharedHardware;  // channel indices from 0
  int64_t nClockSources = 0;
  std::array<QList<double>, 3> darClockSourceFrequencies;  // by TClockSource, Hz
  int64_t nClockOutputs = 0;
  std::array<QList<double>, 3> darClockOutputFrequencies;  // by TClockOutput, Hz
  bool bHasConnectionTest = false;
  int32_t nTriggerInputIndexExt1 = -1;
  TPerMode<int64_t> narTriggerSources{};
  bool bAndTriggeringPossible = false;
  TPerMode<bool> barHasTriggerHoldOff{};
  TPerMode<int64_t> narTriggerHoldOffMax{};
  TPerMode<int64_t> narTriggerDelaySampleCountMax{};
};

constexpr int32_t kTriggerKindCount = 15;

struct TChannelLimits {
  QList<double> darBandwidths;  // Hz
  uint32_t dwCouplings = 0;
  std::array<QList<int64_t>, 3> narRanges;     // by TSettingsGroupEx: the current unit's ranges
  std::array<QList<int64_t>, 3> narAllRanges;  // by TCouplingUnit, ascending
  bool bIsRangeMaxReachable = false;
  bool bHasConnectionTest = false;
  bool bHasEarthlock = false;
  int64_t nEarthlockThresholdMin = 0;
  int64_t nEarthlockThresholdMax = 0;
  TPerMode<int64_t> narTriggerKinds{};
  int64_t nTriggerLevelModes = 0;
  TPerMode<std::array<int64_t, kTriggerKindCount>> nararTriggerConditions{};  // per trigger kind bit
};

struct TTriggerInputLimits {
  uint32_t dwID = 0;
  TPerMode<bool> barAvailable{};
  TPerMode<int64_t> narTriggerKinds{};
};

struct TTriggerOutputLimits {
  uint32_t dwID = 0;
  uint8_t toeTriggerEvents = 0;  // bit per TTriggerOutputEvent
};
