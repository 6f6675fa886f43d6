#include "network/scope_start_message.h"

#include <limits>
#include <stdexcept>
#include <vector>

#include "network/kxiss_records.h"

namespace korvex::hw {

namespace {

constexpr int32_t kClockSourceNone = 2;
constexpr int32_t kClockOutputNone = 3;

[[noreturn]] void refuse() { throw std::runtime_error("KXISSScpStart failed!"); }

// The entry at index; an empty list gives 0, an index past the list refuses.
double entryOrZero(const std::vector<double>& list, uint64_t index) {
  if (list.empty()) return 0;
  if (index >= list.size()) refuse();
  return list[index];
}

DataPacker settingsBlock(const OscilloscopeSettings& s, const OscilloscopeInfo& info) {
  DataPacker block;
  block.writeU8(wireEnum(s.measureMode, kMeasureModeNone));
  block.writeU8(wireEnum(s.clockSource, kClockSourceNone));
  block.writeU8(wireEnum(s.clockOutput, kClockOutputNone));
  block.writeU8(s.resolution);
  block.writeF64(s.sampleRate);
  block.writeU64(s.recordLength);
  block.writeU32(s.segmentCount);
  block.writeF64(s.preSampleRatio);
  block.writeU64(s.presamplesValid ? std::numeric_limits<uint64_t>::max() : 0);
  block.writeF64(s.triggerTimeout);
  block.writeF64(s.triggerDelay);
  block.writeF64(entryOrZero(info.clockSourceFrequencies, s.clockSourceFrequencyIndex));
  block.writeF64(entryOrZero(info.clockOutputFrequencies, s.clockOutputFrequencyIndex));
  block.writeBool(s.presamplesValid);
  return block;
}

DataPacker channelBlock(const OscilloscopeChannelSettings& c, const ChannelInfo& info) {
  if (c.coupling < 0 || c.coupling >= kCouplingCount) refuse();
  const auto& ranges = info.ranges[std::size_t(c.coupling)];
  if (c.rangeIndex >= ranges.size()) refuse();
  DataPacker block;
  block.writeBool(c.enabled);
  block.writeU8(wireEnum(c.coupling, kCouplingNone));
  block.writeF64(ranges[c.rangeIndex]);
  block.writeBool(c.triggerEnabled);
  block.writeU8(wireEnum(c.triggerKind, kTriggerKindNone));
  block.writeF64(c.triggerLevels[0]);
  block.writeF64(c.triggerLevels[1]);
  block.writeF64(c.triggerHystereses[0]);
  block.writeF64(c.triggerHystereses[1]);
  block.writeU8(wireEnum(c.triggerCondition, kTriggerConditionNone));
  block.writeF64(c.triggerTimes[0]);
  block.writeF64(entryOrZero(info.bandwidths, c.bandwidthIndex));
  block.writeF64(c.triggerTimes[1]);
  return block;
}

void requireEntries(std::size_t have, std::size_t described) {
  if (have < described) refuse();
}

}  // namespace

DataPacker packMeasurementSettings(const OscilloscopeSettings& settings, const OscilloscopeInfo& info) {
  requireEntries(settings.channels.size(), info.channels.size());
  requireEntries(settings.triggerInputs.size(), info.triggerInputs.size());
  requireEntries(settings.triggerOutputs.size(), info.triggerOutputs.size());
  DataPacker message;
  message.writeNested(settingsBlock(settings, info));
  for (std::size_t i = 0; i < info.channels.size(); ++i)
    message.writeNested(channelBlock(settings.channels[i], info.channels[i]));
  for (std::size_t i = 0; i < info.triggerInputs.size(); ++i)
    packTriggerInputSetting(message, settings.triggerInputs[i]);
  for (std::size_t i = 0; i < info.triggerOutputs.size(); ++i)
    packTriggerOutputSetting(message, settings.triggerOutputs[i]);
  return message;
}

DataPacker packProbelinkStart(const OscilloscopeSettings& settings, const OscilloscopeInfo& info) {
  std::vector<bool> enables(info.channels.size(), false);
  for (std::size_t i = 0; i < enables.size() && i < settings.channels.size(); ++i)
    enables[i] = settings.channels[i].enabled;
  DataPacker message;
  message.writeBitVector(enables);
  return message;
}

}  // namespace korvex::hw
