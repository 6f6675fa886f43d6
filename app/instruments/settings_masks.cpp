#include "instruments/settings_masks.h"

#include "instruments/setting_mask_bits.h"
#include "signals/settings/scope_enums.h"

#include <bit>

namespace {

// [read, write] at sgCur, then at sgNext, before the capabilities narrow them.
constexpr TSettingsMasks kInstrument[2] = {{0xFDF902F, 0x18}, {0xFDFF02F, 0xFD29038}};
constexpr TSettingsMasks kInstrumentTrigger[2] = {{0x406C7FB, 0x262E8}, {0x406C7FB, 0x262F8}};
constexpr TSettingsMasks kChannel[2] = {{0x70229FC3, 0}, {0x70229FC3, 0x700009C0}};
constexpr TSettingsMasks kChannelTrigger = {0xBF95E1F, 0x3B91A04};
constexpr TSettingsMasks kTriggerInputTrigger = {0x8000607, 0x204};
constexpr TSettingsMasks kNoTrigger = {0x3, 0};

constexpr TSettingMask kResolution = 0x20000, kResolutionMode = 0x400000, kClockSource = 0x100000,
                       kClockOutput = 0x800000, kClockSourceFrequency = 0x4000000, kClockOutputFrequency = 0x8000000;
constexpr TSettingMask kUsed = 0x4, kPreSamples = 0x8, kSourceAND = 0x80, kKind = 0x200, kKindAndKinds = 0x600,
                       kHoldOff = 0x4000, kDelay = 0x20000, kLevelMode = 0x1000000;
constexpr TSettingMask kCoupling = 0x80, kRangeAndAutoRanging = 0x900, kBandwidth = 0x10000000, kEarthlock = 0x60000000;
constexpr TSettingMask kCondition = SettingBit(21), kConditions = SettingBit(22), kConditionTime = SettingBit(16),
                       kConditionTime2 = SettingBit(23);
// Settings of a channel trigger that only offered kinds and conditions make meaningful.
constexpr TSettingMask kKindOrConditionSettings = 0x2F91800;

// Conditions, by bit: none, shorter, longer, inside, outside.
constexpr int64_t kTimedConditions = 0x1E, kWindowConditions = 0x18;

int Count(int64_t mask) { return std::popcount(uint64_t(mask)); }
const int64_t kBothModes = (int64_t(1) << mmStream) | (int64_t(1) << mmBlock);
bool Offers(int64_t modes, TMeasuringMode mode) { return (modes >> mode) & 1; }

template <class F>
bool AnyMode(F&& f) {
  return f(0) || f(1);
}

}  // namespace

TSettingMask KindSettings(int32_t kindBit) {
  constexpr TSettingMask kLevel = 0x800, kHysteresis = 0x1000, kLevel2 = 0x80000, kHysteresis2 = 0x100000,
                         kSymmetrical = 0x2000000;
  constexpr TSettingMask kTable[kTriggerKindCount] = {
      kLevel | kHysteresis,                                          // rising edge
      kLevel | kHysteresis,                                          // falling edge
      kLevel | kLevel2,                                              // in window
      kLevel | kLevel2,                                              // out window
      kLevel | kHysteresis | kHysteresis2 | kSymmetrical,            // any edge
      kLevel | kHysteresis | kLevel2 | kHysteresis2 | kSymmetrical,  // enter window
      kLevel | kHysteresis | kLevel2 | kHysteresis2 | kSymmetrical,  // exit window
      kLevel | kHysteresis,                                          // positive pulse
      kLevel | kHysteresis,                                          // negative pulse
      kLevel | kLevel2,                                              // pulse width either
      kLevel | kHysteresis | kLevel2,                                // positive runt
      kLevel | kHysteresis | kLevel2,                                // negative runt
      kLevel | kHysteresis | kLevel2 | kHysteresis2 | kSymmetrical,  // runt either
      kLevel | kHysteresis,                                          // period rising
      kLevel | kHysteresis,                                          // period falling
  };
  return kindBit >= 0 && kindBit < kTriggerKindCount ? kTable[kindBit] : 0;
}

TSettingsMasks InstrumentMasks(const TScopeLimits& limits, TSettingsGroup level) {
  TSettingsMasks m = kInstrument[level & 1];
  if (limits.byarResolutions.size() < 2 || !(limits.nResolutionModes & 1)) m.write &= ~kResolution;
  if (Count(limits.nResolutionModes) < 2) m.write &= ~kResolutionMode;
  if ((limits.MeasuringModes & kBothModes) != kBothModes) m.write &= ~kMode;
  if (Count(limits.nClockSources) < 2) m.write &= ~kClockSource;
  if (Count(limits.nClockOutputs) < 2) m.write &= ~kClockOutput;
  auto narrowFrequency = [&m](const std::array<QList<double>, 3>& lists, TSettingMask bit) {
    bool any = false, choice = false;
    for (const QList<double>& list : lists) {
      any |= !list.isEmpty();
      choice |= list.size() >= 2;
    }
    if (!any) m.read &= ~bit;
    if (!choice) m.write &= ~bit;
  };
  narrowFrequency(limits.darClockSourceFrequencies, kClockSourceFrequency);
  narrowFrequency(limits.darClockOutputFrequencies, kClockOutputFrequency);
  return m;
}

TSettingsMasks InstrumentTriggerMasks(const TScopeLimits& limits, const QList<TTriggerInputLimits>& inputs,
                                      TSettingsGroup level) {
  if (!(limits.narTriggerSources[0] | limits.narTriggerSources[1])) return kNoTrigger;
  TSettingsMasks m = kInstrumentTrigger[level & 1];
  if (!limits.bAndTriggeringPossible || !AnyMode([&](int i) { return Count(limits.narTriggerSources[i]) >= 2; }))
    m.write &= ~kSourceAND;
  if (!limits.barHasTriggerHoldOff[0] && !limits.barHasTriggerHoldOff[1]) m.write &= ~kHoldOff;
  if (limits.narTriggerDelaySampleCountMax[0] == 0 && limits.narTriggerDelaySampleCountMax[1] == 0) m.write &= ~kDelay;
  if ((limits.MeasuringModes & kBothModes) == (int64_t(1) << mmStream)) m.write &= ~kPreSamples;
  const int32_t ext = limits.nTriggerInputIndexExt1;
  const TTriggerInputLimits* external = ext >= 0 && ext < inputs.size() ? &inputs[ext] : nullptr;
  if (!external || !(external->narTriggerKinds[0] | external->narTriggerKinds[1])) m.read &= ~kKindAndKinds;
  if (!external || !AnyMode([&](int i) { return Count(external->narTriggerKinds[i]) >= 2; })) m.write &= ~kKind;
  return m;
}

TSettingsMasks ChannelMasks(const TScopeLimits& limits, const TChannelLimits& channel, TSettingsGroup level) {
  TSettingsMasks m = kChannel[level & 1];
  if (!Offers(limits.MeasuringModes, mmBlock)) m.write &= ~kAutoRanging;
  if (channel.darBandwidths.isEmpty()) m.read &= ~kBandwidth;
  if (channel.darBandwidths.size() < 2) m.write &= ~kBandwidth;
  if (!channel.bHasEarthlock) {
    m.read &= ~kEarthlock;
    m.write &= ~kEarthlock;
  }
  if (Count(channel.dwCouplings) < 2) m.write &= ~kCoupling;
  constexpr TCouplingUnit kUnitOf[] = {cuV, cuV, cuA, cuA, cuOhm};
  bool rangeChoice = false;
  for (int32_t coupling = 0; coupling < 5; ++coupling)
    if ((channel.dwCouplings >> coupling) & 1) rangeChoice |= channel.narAllRanges[kUnitOf[coupling]].size() >= 2;
  if (!rangeChoice) m.write &= ~kRangeAndAutoRanging;
  return m;
}

TSettingsMasks ChannelTriggerMasks(const TScopeLimits& limits, const TChannelLimits& channel, TSettingsGroup) {
  if (!(limits.narTriggerSources[0] | limits.narTriggerSources[1])) return kNoTrigger;
  TSettingsMasks m = kChannelTrigger;
  const TPerMode<int64_t>& kinds = channel.narTriggerKinds;
  if (!(kinds[0] | kinds[1])) {
    m.read &= ~kKindAndKinds;
    m.write &= ~kUsed;
  }
  if (Count(kinds[0]) < 2 && Count(kinds[1]) < 2) m.write &= ~kKind;
  if (!(kinds[0] | kinds[1])) return m;
  if ((channel.nTriggerLevelModes & 3) != 3) m.write &= ~kLevelMode;
  TSettingMask f = ~kKindOrConditionSettings;
  bool anyCondition = false;
  for (int mode = 0; mode < 2; ++mode) {
    for (int32_t kind = 0; kind < kTriggerKindCount; ++kind) {
      if (!((kinds[mode] >> kind) & 1)) continue;
      const int64_t conditions = channel.nararTriggerConditions[mode][kind];
      f |= KindSettings(kind);
      if (Count(conditions) > 1) f |= kCondition;
      if (conditions & kTimedConditions) f |= kConditionTime;
      if (conditions & kWindowConditions) f |= kConditionTime2;
      anyCondition |= conditions != 0;
    }
  }
  m.write &= f;
  if (f & kCondition)
    f |= kConditions;
  else if (anyCondition)
    f |= kCondition | kConditions;
  m.read &= f;
  return m;
}

TSettingsMasks TriggerInputTriggerMasks(const TTriggerInputLimits& input, TSettingsGroup) {
  if (!input.barAvailable[0] && !input.barAvailable[1]) return kNoTrigger;
  TSettingsMasks m = kTriggerInputTrigger;
  if (!(input.narTriggerKinds[0] | input.narTriggerKinds[1])) m.read &= ~kKindAndKinds;
  if (Count(input.narTriggerKinds[0]) < 2 && Count(input.narTriggerKinds[1]) < 2) m.write &= ~kKind;
  return m;
}

TSettingsMasks ForChosenKind(TSettingsMasks masks, int64_t kinds, int64_t kind, int64_t conditions, int64_t condition) {
  if (Count(kinds) < 2) masks.write &= ~kKind;
  if (kind != 0) {
    const TSettingMask unused = kKindDependentSettings & ~KindSettings(std::countr_zero(uint64_t(kind)));
    masks.read &= ~unused;
    masks.write &= ~unused;
  }
  if (Count(conditions) <= 1) masks.write &= ~kCondition;
  if (!(condition & kTimedConditions)) masks.write &= ~kConditionTime;
  if (!(condition & kWindowConditions)) masks.write &= ~kConditionTime2;
  return masks;
}
