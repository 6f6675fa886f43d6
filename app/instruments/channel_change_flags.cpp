/*
 * Turns the changed-setting bits of an instrument, channel and trigger into the change flags a
 * signal passes on, with a separate helper that lists threshold steps. All functions depend on
 * their arguments alone and keep no state.
 */
#include "instruments/channel_change_flags.h"

#include "instruments/trigger_settings.h"
#include "signals/signal.h"

#include <cmath>

namespace ss = scope_setting;

namespace {
constexpr TSettingMask kCount = SettingBit(ss::MeasurementCount), kCountChange = SettingBit(ss::CountChange);
}  // namespace

bool ChangeConcernsSignal(TSettingMask flags, TSettingMask triggerFlags) {
  const TSettingMask concerning = kCount | kCountChange | SettingBit(ss::SampleFrequency) | SettingBit(ss::DataSize) |
                                  SettingBit(ss::Resolution) | kNewDataBit;
  return (flags & concerning) || (triggerFlags & SettingBit(trigger_setting::PreSamples));
}

uint32_t SignalChangeFlags(const TChannelChange& c) {
  const bool newData = c.flags & kNewDataBit;
  uint32_t result = 0;
  // Only the first measurement of a series starts a stream anew.
  if (newData && !(c.flags & kCount) && c.mode == mmStream) result |= change::ContinuationPart;
  // A changed count closes the part in either mode, whereas new data closes it just in block mode,
  // where each measurement is complete in itself.
  if ((c.flags & kCountChange) || (newData && c.mode == mmBlock)) result |= change::FinalPart;
  if (c.flags & SettingBit(ss::SampleFrequency)) result |= change::SampleFrequency;
  if (c.flags & SettingBit(ss::DataSize)) {
    result |= change::DataSize;
    if (c.preSamples) result |= change::PreSamples;
  }
  if (c.flags & SettingBit(ss::Resolution)) result |= change::Resolution;
  if (newData && c.enabled) result |= change::NewData;
  if (c.triggerFlags & SettingBit(trigger_setting::PreSamples)) result |= change::PreSamples;
  return result;
}

std::vector<double> EarthlockThresholds(double min, double max) {
  constexpr double kStep = 0.01;
  std::vector<double> thresholds;
  // Written as a negation so that a NaN bound also gives an empty list.
  if (!(max >= min)) return thresholds;
  // Rounding absorbs the binary error of the division: 0.10 to 0.15 yields 5 steps, so 6
  // thresholds with both ends included.
  const auto count = std::llround((max - min) / kStep) + 1;
  thresholds.reserve(size_t(count));
  // Multiplying from min keeps rounding errors from adding up along the list.
  for (long long i = 0; i < count; ++i) thresholds.push_back(min + double(i) * kStep);
  return thresholds;
}
