// SPDX-License-Identifier: GPL-3.0-or-later
// Settings records: one complete configuration of an oscilloscope or a
// generator. The device object owns the current one and edits it field by
// field; hardware and verifiers read it by constant reference.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hardware/verifiers/capabilities.h"

namespace korvex::hw {

// One per trigger input of the capability record, in the same order.
struct TriggerInputSettings {
  bool enabled = false;
  int32_t kind = 0;  // bit number of the selected trigger kind
};

// One per trigger output of the capability record, in the same order.
struct TriggerOutputSettings {
  bool enabled = false;
  int32_t event = 0;  // bit number of the selected event
};

// The trigger kinds by bit number, as the KORVEX_HW_TRIGGER_KIND_ bits of the library's
// interface, and a kind past them: the trigger has none. Channel triggers know them all,
// trigger inputs the two edges.
constexpr int32_t kTriggerKindRising = 0;
constexpr int32_t kTriggerKindFalling = 1;
constexpr int32_t kTriggerKindInWindow = 2;
constexpr int32_t kTriggerKindOutWindow = 3;
constexpr int32_t kTriggerKindEdge = 4;  // rising or falling
constexpr int32_t kTriggerKindEnterWindow = 5;
constexpr int32_t kTriggerKindExitWindow = 6;
constexpr int32_t kTriggerKindPulsePositive = 7;
constexpr int32_t kTriggerKindPulseNegative = 8;
constexpr int32_t kTriggerKindPulseWidthEither = 9;
constexpr int32_t kTriggerKindRuntPulsePositive = 10;
constexpr int32_t kTriggerKindRuntPulseNegative = 11;
constexpr int32_t kTriggerKindRuntPulseEither = 12;
constexpr int32_t kTriggerKindPeriodRising = 13;
constexpr int32_t kTriggerKindPeriodFalling = 14;
constexpr int32_t kTriggerKindNone = 15;
// "None" value of the channel trigger's condition.
constexpr int32_t kTriggerConditionNone = 5;
// The five couplings, and a coupling number past them: the channel has none.
constexpr int32_t kCouplingDcVolt = 0;
constexpr int32_t kCouplingAcVolt = 1;
constexpr int32_t kCouplingDcAmpere = 2;
constexpr int32_t kCouplingAcAmpere = 3;
constexpr int32_t kCouplingOhm = 4;
constexpr int32_t kCouplingNone = 5;

struct OscilloscopeChannelSettings {
  uint64_t bandwidthIndex = 0;
  int32_t coupling = 0;
  bool enabled = false;
  uint64_t rangeIndex = 0;
  bool earthlockEnabled = false;
  double earthlockThreshold = 0;
  bool triggerEnabled = false;
  int32_t triggerKind = 0;
  std::array<double, 2> triggerLevels{};
  std::array<double, 2> triggerHystereses{};
  int32_t triggerCondition = 0;
  std::array<double, 2> triggerTimes{};
};

struct OscilloscopeSettings {
  int32_t measureMode = 0;
  bool probelinkTest = false;
  uint8_t resolution = 0;
  int32_t clockSource = 0;
  uint64_t clockSourceFrequencyIndex = 0;
  int32_t clockOutput = 0;
  uint64_t clockOutputFrequencyIndex = 0;
  uint64_t recordLength = 0;
  double sampleRate = 0;
  uint32_t segmentCount = 0;
  bool presamplesValid = false;
  double preSampleRatio = 0;
  double triggerDelay = 0;
  // -1 waits for a trigger without time limit.
  double triggerTimeout = 0;
  std::vector<TriggerInputSettings> triggerInputs;
  std::vector<TriggerOutputSettings> triggerOutputs;
  std::vector<OscilloscopeChannelSettings> channels;
};

constexpr int32_t kFrequencyModeNone = 2;

struct GeneratorSettings {
  uint64_t burstCount = 0;
  uint64_t burstSampleCount = 0;
  uint64_t burstSegmentCount = 0;
  int32_t mode = 0;
  bool outputEnable = false;
  bool outputInvert = false;
  int32_t signalType = 0;
  double amplitude = 0;
  bool amplitudeAutoRanging = false;
  uint64_t amplitudeRangeIndex = 0;
  std::array<double, 2> frequency{};  // per frequency mode
  int32_t frequencyMode = 0;
  double offset = 0;
  double phase = 0;
  double symmetry = 0;
  double width = 0;
  double leadingEdgeTime = 0;
  double trailingEdgeTime = 0;
  uint64_t dataLength = 0;
  // The arbitrary waveform as 16-bit raw samples, two bytes each.
  std::vector<uint8_t> data;
  std::vector<TriggerInputSettings> triggerInputs;
  std::vector<TriggerOutputSettings> triggerOutputs;
};

// The bit vectors the verifiers take, built afresh from the channel settings.
ChannelEnables channelEnables(const OscilloscopeSettings& settings);
ChannelEnables channelTriggerEnables(const OscilloscopeSettings& settings);

}  // namespace korvex::hw
