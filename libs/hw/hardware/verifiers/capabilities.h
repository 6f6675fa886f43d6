// SPDX-License-Identifier: GPL-3.0-or-later
// Capability records: what an instrument can do, filled once by its driver
// and read by the device layer and the setting verifiers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korvex::hw {

// Channel enables and channel trigger enables: bit n stands for channel n.
using ChannelEnables = std::vector<bool>;

struct TriggerInputInfo {
  uint32_t id = 0;
  std::string name;
  uint64_t kinds = 0;
};

struct TriggerOutputInfo {
  uint32_t id = 0;
  std::string name;
  uint64_t events = 0;
};

// Fixes the length of ChannelInfo::ranges, so a coupling index must stay below 5.
constexpr int kCouplingCount = 5;
constexpr int kTriggerKindCount = 15;

// A default-made record claims nothing: flags are false, numbers zero and lists empty, so only
// what a channel has needs filling in.
struct ChannelInfo {
  bool hasProbelink = false;
  bool hasEarthlock = false;
  int32_t connectorType = 0;
  uint64_t couplings = 0;
  bool isDifferential = false;
  bool isIsolated = false;
  double impedance = 0;
  std::vector<double> bandwidths;
  std::array<std::vector<double>, kCouplingCount> ranges;
  double earthlockThresholdMin = 0;
  double earthlockThresholdMax = 0;
  uint64_t triggerKinds = 0;
  // The braces zero the entries; without them a ChannelInfo declared with no initialiser would
  // hold indeterminate values here.
  std::array<uint32_t, kTriggerKindCount> triggerConditions{};
};

// Measure-mode indexes of the per-mode fields.
constexpr int kMeasureModeStream = 0;
constexpr int kMeasureModeBlock = 1;
// Not an index: the per-mode arrays have two entries, so this value must be kept away from them.
constexpr int kMeasureModeNone = 2;

// The fields are plain values, so a copy shares nothing with the record it came from.
struct OscilloscopeInfo {
  uint32_t measureModes = 0;
  std::vector<uint8_t> resolutions;
  std::vector<bool> resolutionEnhanced;
  uint32_t clockSources = 0;
  std::vector<double> clockSourceFrequencies;
  uint32_t clockOutputs = 0;
  std::vector<double> clockOutputFrequencies;
  // Indexed by measure mode: {100, 200} means 100 for stream and 200 for block.
  std::array<uint64_t, 2> recordLengthMax{};
  std::array<std::vector<double>, 2> sampleRateMax;
  std::array<std::vector<double>, 2> sampleRateMin;
  uint32_t segmentCountMax = 0;
  double streamDataRateMax = 0;
  bool hasPresamplesValid = false;
  std::vector<TriggerInputInfo> triggerInputs;
  std::vector<TriggerOutputInfo> triggerOutputs;
  // The position is the channel number, and the combined verifier takes the size of this list as
  // the length of a member's slice of the enables.
  std::vector<ChannelInfo> channels;
  // Bytes the stream buffers can hold; 0 for no limit.
  uint64_t streamBufferBytes = 0;
};

// Signal type and frequency mode ordinals of the generator records.
enum SignalType : int32_t {
  kSignalSine = 0,
  kSignalTriangle = 1,
  kSignalSquare = 2,
  kSignalDc = 3,
  kSignalNoise = 4,
  kSignalArbitrary = 5,
  kSignalPulse = 6,
};
// One above the highest SignalType ordinal, and the size of the per-signal arrays below; a new
// signal type must raise it, or its index would run past their end.
constexpr int kSignalTypeCount = 7;
constexpr int32_t kFrequencyModeSignal = 0;
constexpr int32_t kFrequencyModeSample = 1;

struct GeneratorInfo {
  int32_t connectorType = 0;
  bool hasOutputInvert = false;
  uint64_t burstCountMax = 0;
  uint64_t burstSampleCountMin = 0;
  uint64_t burstSegmentCountMax = 0;
  uint64_t modes = 0;
  bool isDifferential = false;
  double impedance = 0;
  int32_t resolution = 0;
  uint32_t signalTypes = 0;
  uint32_t phaseSignalTypes = 0;
  uint32_t edgeTimeSignalTypes = 0;
  double amplitudeMin = 0;
  double amplitudeMax = 0;
  std::vector<double> amplitudeRanges;
  std::array<double, 2> frequencyMin{};
  // The first index is the frequency mode, the second the signal type: the square limit in sample
  // mode is frequencyMax[1][2].
  std::array<std::array<double, kSignalTypeCount>, 2> frequencyMax{};
  std::array<uint32_t, kSignalTypeCount> frequencyModes{};
  double offsetMax = 0;
  double offsetMin = 0;
  bool outputValueLimited = false;
  double outputValueMin = 0;
  double outputValueMax = 0;
  double phaseMax = 0;
  double phaseMin = 0;
  double symmetryMax = 0;
  double symmetryMin = 0;
  double widthMin = 0;
  double edgeTimeMin = 0;
  int32_t dataRawType = 0;
  uint64_t dataRawValueMin = 0;
  uint64_t dataRawValueZero = 0;
  uint64_t dataRawValueMax = 0;
  uint64_t dataLengthMin = 0;
  uint64_t dataLengthMax = 0;
  std::vector<TriggerInputInfo> triggerInputs;
  std::vector<TriggerOutputInfo> triggerOutputs;
};

}  // namespace korvex::hw
