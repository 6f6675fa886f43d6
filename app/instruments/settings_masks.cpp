/*
 * Works out which settings can be read and written by starting from constant masks per index kind
 * and level and clearing bits the capability limits give no use for. The general pattern is that a
 * setting stays readable while it has a value to show, but stays writable only while there is a
 * real choice. The mask functions depend on the limits alone, so their results hold until the
 * limits change. ForChosenKind narrows such a result further by the trigger kind and condition
 * chosen at the moment, and has to be applied again when either changes.
 */
#include "instruments/settings_masks.h"

#include "instruments/valid_hw_internal.h"
#include "signals/settings/scope_enums.h"

#include <bit>

namespace {

namespace ss = scope_setting;
namespace ts = trigger_setting;
using valid_hw::kChannelCountSetting, valid_hw::kTriggerableSources, valid_hw::kTriggerAvailable;

// What every instrument reads at sgCur; sgNext adds the sample frequency list.
constexpr TSettingMask kInstrumentRead =
    SettingBits({ss::SupportsGet, ss::SupportsSet, kChannelCountSetting, ss::MeasurementCount, ss::Mode,
                 ss::SampleFrequency, ss::DataSize, ss::DataSizeMax, ss::Resolution, ss::Resolutions,
                 ss::ResolutionCount, ss::ClockSource, ss::ResolutionMode, ss::ClockOutput, ss::FixedBaseSettings,
                 ss::MeasurementTime, ss::ClockSourceFrequency, ss::ClockOutputFrequency});
constexpr TSettingMask kInstrumentWrite =
    SettingBits({ss::MeasurementCount, ss::CountChange, ss::Mode, ss::SampleFrequency, ss::DataSize, ss::Resolution,
                 ss::ClockSource, ss::ResolutionMode, ss::ClockOutput, ss::FixedBaseSettings, ss::MeasurementTime,
                 ss::ClockSourceFrequency, ss::ClockOutputFrequency});
// HoldOffMax, DelayMax, Sources and Kinds appear here but not in the write mask: they report
// limits and offers.
constexpr TSettingMask kInstrumentTriggerRead = SettingBits(
    {ss::SupportsGet, ss::SupportsSet, ts::PreSamples, ts::Resolution, ts::TimeOut, ts::SourceOR, ts::SourceAND,
     ts::Sources, ts::Kind, ts::Kinds, ts::HoldOff, ts::HoldOffMax, ts::Delay, ts::DelayMax, kTriggerableSources});
constexpr TSettingMask kInstrumentTriggerWrite =
    SettingBits({ts::PreSamples, ts::Resolution, ts::TimeOut, ts::SourceOR, ts::SourceAND, ts::Kind, ts::ForceTrigger,
                 ts::HoldOff, ts::Delay});
constexpr TSettingMask kChannelWrite = SettingBits({ss::Enabled, ss::Coupling, ss::Range, ss::AutoRanging,
                                                    ss::Bandwidth, ss::EarthlockEnabled, ss::EarthlockThreshold});
// Built on the write mask, so a channel setting that can be written can also be read until
// ChannelMasks narrows the two separately.
constexpr TSettingMask kChannelRead =
    kChannelWrite | SettingBits({ss::SupportsGet, ss::SupportsSet, ss::Ranges, ss::RangeCount, ss::SampleFrequency,
                                 ss::DataSize, ss::Resolution, ss::Couplings});

// [read, write] at sgCur, then at sgNext, before the capabilities narrow them.
constexpr TSettingsMasks kInstrument[2] = {
    {kInstrumentRead, kCountSettings},
    {kInstrumentRead | SettingBits({ss::SampleFrequencies, ss::SampleFrequencyCount}), kInstrumentWrite}};
// The trigger resolution is the one setting whose write right differs between the levels: it can
// be written at sgNext only.
constexpr TSettingsMasks kInstrumentTrigger[2] = {
    {kInstrumentTriggerRead, kInstrumentTriggerWrite & ~SettingBit(ts::Resolution)},
    {kInstrumentTriggerRead, kInstrumentTriggerWrite}};
// At sgCur a channel accepts no writes at all, so the clearing of write bits in ChannelMasks has
// an effect at sgNext only.
constexpr TSettingsMasks kChannel[2] = {{kChannelRead, 0}, {kChannelRead, kChannelWrite}};
// One pair serves both levels, which is why ChannelTriggerMasks ignores its level argument.
constexpr TSettingsMasks kChannelTrigger = {
    SettingBits({ss::SupportsGet, ss::SupportsSet, ts::Used, ts::PreSamples, ts::Resolution, ts::Kind, ts::Kinds,
                 ts::Level, ts::Hysteresis, ts::HoldOff, ts::ConditionTime, ts::Level2, ts::Hysteresis2, ts::Condition,
                 ts::Conditions, ts::ConditionTime2, ts::LevelMode, ts::HysteresesSymmetrical, kTriggerAvailable}),
    SettingBits({ts::Used, ts::Kind, ts::Level, ts::Hysteresis, ts::ConditionTime, ts::Level2, ts::Hysteresis2,
                 ts::Condition, ts::ConditionTime2, ts::LevelMode, ts::HysteresesSymmetrical})};
constexpr TSettingsMasks kTriggerInputTrigger = {
    SettingBits({ss::SupportsGet, ss::SupportsSet, ts::Used, ts::Kind, ts::Kinds, kTriggerAvailable}),
    SettingBits({ts::Used, ts::Kind})};
// Without any trigger source, just the two masks themselves stay readable, so a caller can still
// find out that nothing else is supported.
constexpr TSettingsMasks kNoTrigger = {kMasks, 0};

constexpr TSettingMask kResolution = SettingBit(ss::Resolution), kResolutionMode = SettingBit(ss::ResolutionMode),
                       kClockSource = SettingBit(ss::ClockSource), kClockOutput = SettingBit(ss::ClockOutput),
                       kClockSourceFrequency = SettingBit(ss::ClockSourceFrequency),
                       kClockOutputFrequency = SettingBit(ss::ClockOutputFrequency);
constexpr TSettingMask kUsed = SettingBit(ts::Used), kPreSamples = SettingBit(ts::PreSamples),
                       kSourceAND = SettingBit(ts::SourceAND), kKind = SettingBit(ts::Kind),
                       kKindAndKinds = SettingBits({ts::Kind, ts::Kinds}), kHoldOff = SettingBit(ts::HoldOff),
                       kDelay = SettingBit(ts::Delay), kLevelMode = SettingBit(ts::LevelMode);
constexpr TSettingMask kCoupling = SettingBit(ss::Coupling),
                       kRangeAndAutoRanging = SettingBits({ss::Range, ss::AutoRanging}),
                       kBandwidth = SettingBit(ss::Bandwidth),
                       kEarthlock = SettingBits({ss::EarthlockEnabled, ss::EarthlockThreshold});
constexpr TSettingMask kCondition = SettingBit(ts::Condition), kConditions = SettingBit(ts::Conditions),
                       kConditionTime = SettingBit(ts::ConditionTime), kConditionTime2 = SettingBit(ts::ConditionTime2);
// Settings of a channel trigger that only offered kinds and conditions make meaningful.
constexpr TSettingMask kKindOrConditionSettings =
    kKindDependentSettings | SettingBits({ts::ConditionTime, ts::Condition, ts::Conditions, ts::ConditionTime2});

// Conditions, by bit: none, shorter, longer, inside, outside.
constexpr int64_t kTimedConditions = 0x1E, kWindowConditions = 0x18;

// The cast is needed because std::popcount takes unsigned types only.
int Count(int64_t mask) { return std::popcount(uint64_t(mask)); }
const int64_t kBothModes = (int64_t(1) << mmStream) | (int64_t(1) << mmBlock);
bool Offers(int64_t modes, TMeasuringMode mode) { return (modes >> mode) & 1; }

// Asks the question for each measuring mode by itself. One source in each mode is not a choice of
// two, though combining the masks first could make it look like one.
template <class F>
bool AnyMode(F&& f) {
  return f(0) || f(1);
}

}  // namespace

TSettingMask KindSettings(int32_t kindBit) {
  constexpr TSettingMask kLevel = SettingBit(ts::Level), kHysteresis = SettingBit(ts::Hysteresis),
                         kLevel2 = SettingBit(ts::Level2), kHysteresis2 = SettingBit(ts::Hysteresis2),
                         kSymmetrical = SettingBit(ts::HysteresesSymmetrical);
  // The position in the table is the bit number of the kind, so the rows must keep the order of
  // the kind bits. Kind mask 4 has bit number 2 and finds the in-window row: two levels, no
  // hysteresis.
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

// The clearing is harmless at sgCur, where the write mask holds just the count settings; the read
// bits are narrowed at both levels.
TSettingsMasks InstrumentMasks(const TScopeLimits& limits, TSettingsGroup level) {
  TSettingsMasks m = kInstrument[level & 1];
  // Writing a resolution takes two things: at least two to choose from, and the fixed resolution
  // mode (mask 1).
  if (limits.byarResolutions.size() < 2 || !(limits.nResolutionModes & 1)) m.write &= ~kResolution;
  if (Count(limits.nResolutionModes) < 2) m.write &= ~kResolutionMode;
  // Comparing with the full mask demands both modes; testing for a non-zero result would accept an
  // instrument with only one.
  if ((limits.MeasuringModes & kBothModes) != kBothModes) m.write &= ~kMode;
  if (Count(limits.nClockSources) < 2) m.write &= ~kClockSource;
  if (Count(limits.nClockOutputs) < 2) m.write &= ~kClockOutput;
  // Entries are not added up across the three lists. If each list has one frequency, the setting
  // stays readable but cannot be written; one list with two entries is enough to allow writing.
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
  // ANDing needs two sources available in the same mode, besides the capability itself.
  if (!limits.bAndTriggeringPossible || !AnyMode([&](int i) { return Count(limits.narTriggerSources[i]) >= 2; }))
    m.write &= ~kSourceAND;
  // Hold-off and delay lose only their write bit, so they can still be read when neither mode
  // supports them.
  if (!limits.barHasTriggerHoldOff[0] && !limits.barHasTriggerHoldOff[1]) m.write &= ~kHoldOff;
  if (limits.narTriggerDelaySampleCountMax[0] == 0 && limits.narTriggerDelaySampleCountMax[1] == 0) m.write &= ~kDelay;
  // Pre-samples cannot be written when streaming is the only mode of the two on offer.
  if ((limits.MeasuringModes & kBothModes) == (int64_t(1) << mmStream)) m.write &= ~kPreSamples;
  // At the instrument's own index, Kind and Kinds describe the first external input. The bounds
  // check turns an index outside the list into no external input, which removes both settings.
  const int32_t ext = limits.nTriggerInputIndexExt1;
  const TTriggerInputLimits* external = ext >= 0 && ext < inputs.size() ? &inputs[ext] : nullptr;
  if (!external || !(external->narTriggerKinds[0] | external->narTriggerKinds[1])) m.read &= ~kKindAndKinds;
  if (!external || !AnyMode([&](int i) { return Count(external->narTriggerKinds[i]) >= 2; })) m.write &= ~kKind;
  return m;
}

TSettingsMasks ChannelMasks(const TScopeLimits& limits, const TChannelLimits& channel, TSettingsGroup level) {
  TSettingsMasks m = kChannel[level & 1];
  // Auto ranging is writable only if block mode is offered.
  if (!Offers(limits.MeasuringModes, mmBlock)) m.write &= ~kAutoRanging;
  // No bandwidth entry hides the setting, a single one makes it read-only, and two or more make it
  // writable.
  if (channel.darBandwidths.isEmpty()) m.read &= ~kBandwidth;
  if (channel.darBandwidths.size() < 2) m.write &= ~kBandwidth;
  if (!channel.bHasEarthlock) {
    m.read &= ~kEarthlock;
    m.write &= ~kEarthlock;
  }
  if (Count(channel.dwCouplings) < 2) m.write &= ~kCoupling;
  // Indexed by coupling bit number: bits 0 and 1 share the volt ranges, 2 and 3 the ampere ranges,
  // and bit 4 uses the ohm ranges. The order must match the coupling bits.
  constexpr TCouplingUnit kUnitOf[] = {cuV, cuV, cuA, cuA, cuOhm};
  bool rangeChoice = false;
  for (int32_t coupling = 0; coupling < 5; ++coupling)
    if ((channel.dwCouplings >> coupling) & 1) rangeChoice |= channel.narAllRanges[kUnitOf[coupling]].size() >= 2;
  // One offered coupling with two ranges is enough. The masks do not depend on the coupling in
  // use, so Range can be writable while the present coupling has a single range.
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
  // The level mode is a choice only when both of its low two bits are offered.
  if ((channel.nTriggerLevelModes & 3) != 3) m.write &= ~kLevelMode;
  // Starts with every setting outside the kind and condition group set, so that applying f later
  // cannot clear unrelated settings. The loops add back what at least one offered kind, in either
  // mode, can use.
  TSettingMask f = ~kKindOrConditionSettings;
  bool anyCondition = false;
  for (int mode = 0; mode < 2; ++mode) {
    for (int32_t kind = 0; kind < kTriggerKindCount; ++kind) {
      if (!((kinds[mode] >> kind) & 1)) continue;
      const int64_t conditions = channel.nararTriggerConditions[mode][kind];
      f |= KindSettings(kind);
      // Two conditions must belong to the same kind and mode. Conditions 0x07 (none, shorter,
      // longer) add Condition and the first condition time, but not the second, which needs inside
      // or outside.
      if (Count(conditions) > 1) f |= kCondition;
      if (conditions & kTimedConditions) f |= kConditionTime;
      if (conditions & kWindowConditions) f |= kConditionTime2;
      anyCondition |= conditions != 0;
    }
  }
  // Applied to the write mask before f gains more bits below. That order leaves a kind with a
  // single condition readable but not writable.
  m.write &= f;
  if (f & kCondition)
    f |= kConditions;
  else if (anyCondition)
    f |= kCondition | kConditions;
  m.read &= f;
  return m;
}

// An input counts as present when it is available in at least one mode; level plays no part.
TSettingsMasks TriggerInputTriggerMasks(const TTriggerInputLimits& input, TSettingsGroup) {
  if (!input.barAvailable[0] && !input.barAvailable[1]) return kNoTrigger;
  TSettingsMasks m = kTriggerInputTrigger;
  if (!(input.narTriggerKinds[0] | input.narTriggerKinds[1])) m.read &= ~kKindAndKinds;
  if (Count(input.narTriggerKinds[0]) < 2 && Count(input.narTriggerKinds[1]) < 2) m.write &= ~kKind;
  return m;
}

// kinds and conditions are masks of what is offered, while kind and condition are the chosen
// single values. Bits are only cleared, so nothing the capability masks refused can come back.
TSettingsMasks ForChosenKind(TSettingsMasks masks, int64_t kinds, int64_t kind, int64_t conditions, int64_t condition) {
  if (Count(kinds) < 2) masks.write &= ~kKind;
  if (kind != 0) {
    // Converts the kind's mask to the bit number that KindSettings expects. Kind 4 gives 2, in
    // window, so both hystereses and the symmetry setting are dropped. The zero test above matters
    // because a 0 would give 64 and drop all five settings.
    const TSettingMask unused = kKindDependentSettings & ~KindSettings(std::countr_zero(uint64_t(kind)));
    masks.read &= ~unused;
    masks.write &= ~unused;
  }
  if (Count(conditions) <= 1) masks.write &= ~kCondition;
  // Looks at the chosen condition rather than the offered ones: with "none" chosen, neither time
  // can be written even if the others are available.
  if (!(condition & kTimedConditions)) masks.write &= ~kConditionTime;
  if (!(condition & kWindowConditions)) masks.write &= ~kConditionTime2;
  return masks;
}
