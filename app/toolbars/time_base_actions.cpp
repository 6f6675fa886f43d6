/*
 * Steps the time base of a scope up or down through four kinds of action: sample frequency, record
 * length, time resolution and time per division. Each object has one fixed direction. A change
 * notice makes it work out again whether it is enabled, and Execute reads the settings anew before
 * it writes, except for time per division, which passes the step on. Frequencies are scaled
 * integers, matched exactly against the instrument's list, which is taken to begin with the
 * highest. Settings that cannot be read disable an action, or end it without a write.
 */
#include "toolbars/time_base_actions.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/routines/value_stepping.h"
#include "signals/settings/time_base.h"
#include "toolbars/action_value_memories.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <optional>

namespace ss = scope_setting;

namespace {

constexpr double kHertzScale = 16777216.0;  // sample frequencies are hertz times 2^24
// Every change handler watches these two as well, because an action may become usable or unusable
// while the values stay the same.
constexpr TSettingMask kTimeBaseCapabilityBits = SettingBit(ss::SupportsGet) | SettingBit(ss::SupportsSet);

// Nearest, halves to the even neighbour.
int64_t RoundToInt64(double x) { return int64_t(std::nearbyint(x)); }

// The index of the list entry that equals the sample frequency exactly.
std::optional<int64_t> SampleFrequencyIndex(const TFollowedSettings& next, int64_t frequency, int64_t count) {
  // An entry that cannot be read is passed over and the search goes on. No match gives an empty
  // result, which sends the callers to a step that does without the list.
  for (int64_t i = 0; i < count; ++i) {
    int64_t entry = 0;
    if (next.Read(ss::SampleFrequencies, entry, i) && entry == frequency) return i;
  }
  return std::nullopt;
}

bool HighestSampleFrequency(const TFollowedSettings& next, int64_t& highest) {
  // Entry 0 is the highest, so stepping up means the next lower index.
  return next.Read(ss::SampleFrequencies, highest, 0);
}

// Asks only whether the settings can be read. The reading may still fail, so callers that need a
// value check that result too.
bool CanReadAll(const TFollowedSettings& next, std::initializer_list<TSettingIndex> settings) {
  return std::all_of(settings.begin(), settings.end(), [&](TSettingIndex s) { return next.CanRead(s); });
}

// The record length that keeps n samples' time at the new sample frequency, within 1 .. max.
int64_t DataSizeForSampleFrequency(int64_t n, int64_t oldFrequency, int64_t newFrequency, int64_t max) {
  // Worked out in double: a million samples times 100 MHz in scaled form is about 1.7e21, beyond
  // 64 bits. The old frequency must not be zero, which the caller checks. Doubling the frequency
  // turns 1000 samples into 2000, or into 1500 if that is the maximum.
  const double scaled = double(n) * double(newFrequency) / double(oldFrequency);
  // A maximum below 1 is raised to 1, since clamp needs its lower bound not to exceed the upper
  // one.
  return int64_t(std::clamp<double>(std::nearbyint(scaled), 1, double(std::max<int64_t>(max, 1))));
}

}  // namespace

TCustomActionScopeSampleFrequency::TCustomActionScopeSampleFrequency(QObject* owner, bool up)
    : TCustomActionScopeNext(owner), FUp(up) {
  setText(UIString(up ? KXID_SAMPLE_FREQUENCY_UP : KXID_SAMPLE_FREQUENCY_DOWN));
  SetImageIndex(up ? 137 : 136);
  setShortcut(QKeySequence(up ? Qt::Key_F4 : Qt::Key_F3));
}

void TCustomActionScopeSampleFrequency::SetScopeHWNext(ISettings* settings) {
  // The base class goes first, because the visibility below is asked of Next().
  TCustomActionScopeNext::SetScopeHWNext(settings);
  setVisible(NativelySupports(Next(), {ss::SampleFrequency, ss::SampleFrequencies, ss::SampleFrequencyCount},
                              {ss::SampleFrequency}));
}

void TCustomActionScopeSampleFrequency::ScopeHWNextChanged(TSettingMask changes) {
  const TSettingMask watched = kTimeBaseCapabilityBits | SettingBit(ss::SampleFrequency) |
                               SettingBit(ss::SampleFrequencies) | SettingBit(ss::SampleFrequencyCount);
  if (!(changes & watched)) return;
  const TFollowedSettings& next = Next();
  bool enabled = next.CanWrite(ss::SampleFrequency) &&
                 CanReadAll(next, {ss::SampleFrequency, ss::SampleFrequencies, ss::SampleFrequencyCount});
  // Only the way up has a limit here. The way down stays enabled on the last entry, as Execute
  // then tries values below the list.
  if (enabled && FUp) {
    int64_t frequency = 0, highest = 0;
    enabled = next.Read(ss::SampleFrequency, frequency) && HighestSampleFrequency(next, highest) && frequency < highest;
  }
  setEnabled(enabled);
}

bool TCustomActionScopeSampleFrequency::Execute() {
  const TFollowedSettings& next = Next();
  int64_t frequency = 0, count = 0;
  // Without both values there is nothing to step from: no write and no trace, and the same result
  // as after a step.
  if (!next.Read(ss::SampleFrequency, frequency) || !next.Read(ss::SampleFrequencyCount, count)) return true;
  const std::optional<int64_t> index = SampleFrequencyIndex(next, frequency, count);
  int64_t entry = 0;
  // In a list of 100, 50 and 20 MHz, 50 MHz has index 1: up takes index 0, down takes index 2. At
  // the end of the list, or with a frequency that is not on it, the trials below take over.
  if (index && (FUp ? *index > 0 : *index < count - 1)) {
    if (next.Read(ss::SampleFrequencies, entry, FUp ? *index - 1 : *index + 1)) next.Write(ss::SampleFrequency, entry);
  } else {
    // Off the list or past its end: 1-2-5 trials until the instrument takes a value beyond the
    // present one; each trial steps on from the value tried, not from the value kept.
    double x = double(frequency) / kHertzScale;
    // From 1 kHz upwards the trials are 2, 5, 10, 20 and 50 kHz. If the instrument stays at 1 kHz
    // for the first and moves for the second, the loop ends at 5 kHz. Five trials bound the search
    // when the instrument never moves.
    for (int trial = 0; trial < 5; ++trial) {
      x = Step125(x, FUp);
      int64_t kept = 0;
      if (!next.Write(ss::SampleFrequency, RoundToInt64(x * kHertzScale)) || !next.Read(ss::SampleFrequency, kept))
        break;
      // Compared with the frequency before the first trial, so a value the instrument rounded also
      // counts, as long as it lies in the wanted direction.
      if (FUp ? kept > frequency : kept < frequency) break;
    }
  }
  Trace(FUp ? QStringLiteral("SampleFrequencyUp") : QStringLiteral("SampleFrequencyDown"));
  return true;
}

TCustomActionScopeDataSize::TCustomActionScopeDataSize(QObject* owner, bool up)
    : TCustomActionScopeNext(owner), FUp(up) {
  setText(UIString(up ? KXID_RECORD_LENGTH_UP : KXID_RECORD_LENGTH_DOWN));
  SetImageIndex(up ? 135 : 134);
  setShortcut(QKeySequence(up ? Qt::Key_F12 : Qt::Key_F11));
}

void TCustomActionScopeDataSize::SetScopeHW(IScopeHW* value) {
  TCustomActionScopeNext::SetScopeHW(value);
  // The step down leaves a length here that the step up takes back, and the other way round, so
  // both actions need the same memory for a scope. Execute also works without one.
  FScopeDataSizeMemory = GetScopeDataSizeMemory(value);
}

void TCustomActionScopeDataSize::SetScopeHWNext(ISettings* settings) {
  TCustomActionScopeNext::SetScopeHWNext(settings);
  setVisible(NativelySupports(Next(), {ss::DataSize, ss::DataSizeMax}, {ss::DataSize}));
}

void TCustomActionScopeDataSize::ScopeHWNextChanged(TSettingMask changes) {
  if (!(changes & (kTimeBaseCapabilityBits | SettingBit(ss::DataSize) | SettingBit(ss::DataSizeMax)))) return;
  const TFollowedSettings& next = Next();
  int64_t n = 0, max = 0;
  bool enabled =
      next.CanWrite(ss::DataSize) && CanReadAll(next, {ss::DataSize, ss::DataSizeMax}) && next.Read(ss::DataSize, n);
  // Up needs room below the maximum, down needs more than one sample. The maximum is read only for
  // the way up.
  enabled = enabled && (FUp ? next.Read(ss::DataSizeMax, max) && n < max : n > 1);
  setEnabled(enabled);
}

bool TCustomActionScopeDataSize::Execute() {
  const TFollowedSettings& next = Next();
  int64_t n = 0, max = 0;
  if (!next.Read(ss::DataSize, n) || !next.Read(ss::DataSizeMax, max)) return true;
  TScopeDataSizeMemory* memory = FScopeDataSizeMemory;
  int64_t size = 0;
  // Leaving a limit returns to the length from before it was reached. If a step up from 7000 ended
  // at the maximum of 10000, the next step down goes back to 7000. The exchange clears the memory,
  // so each stored length is used once.
  if (memory && memory->BackupDataSize != 0 && n == (FUp ? 1 : max)) {
    size = std::exchange(memory->BackupDataSize, 0);
  } else {
    size = std::clamp<int64_t>(StepInteger(n, FUp), 1, std::max<int64_t>(max, 1));
    // Stored only when this step really arrives at a limit. Without the comparison with n, a step
    // that stays at the limit would store the limit itself.
    if ((size == 1 || size == max) && size != n && memory) memory->BackupDataSize = n;
  }
  next.Write(ss::DataSize, size);
  Trace(FUp ? QStringLiteral("DataSizeUp") : QStringLiteral("DataSizeDown"));
  return true;
}

TCustomActionScopeTimeResolution::TCustomActionScopeTimeResolution(QObject* owner, bool up)
    : TCustomActionScopeNext(owner), FUp(up) {
  setText(UIString(up ? KXID_TIME_RESOLUTION_UP : KXID_TIME_RESOLUTION_DOWN));
  SetImageIndex(up ? 141 : 140);
}

void TCustomActionScopeTimeResolution::SetScopeHWNext(ISettings* settings) {
  TCustomActionScopeNext::SetScopeHWNext(settings);
  setVisible(NativelySupports(Next(), {ss::DataSize, ss::DataSizeMax}, {ss::DataSize}));
}

void TCustomActionScopeTimeResolution::ScopeHWNextChanged(TSettingMask changes) {
  const TSettingMask timeBaseBits = SettingBit(ss::SampleFrequency) | SettingBit(ss::SampleFrequencies) |
                                    SettingBit(ss::SampleFrequencyCount) | SettingBit(ss::DataSize) |
                                    SettingBit(ss::DataSizeMax);
  // The way down depends on the record length and on what can be read or written, so it ignores
  // changes of the other values. The way up compares with the limits and watches them all.
  if (!(changes & (kTimeBaseCapabilityBits | (FUp ? timeBaseBits : SettingBit(ss::DataSize))))) return;
  const TFollowedSettings& next = Next();
  int64_t n = 0;
  bool enabled = CanReadAll(next, {ss::SampleFrequency, ss::SampleFrequencies, ss::SampleFrequencyCount, ss::DataSize,
                                   ss::DataSizeMax}) &&
                 next.CanWrite(ss::SampleFrequency) && next.CanWrite(ss::DataSize) && next.Read(ss::DataSize, n);
  if (enabled && !FUp) enabled = n > 1;
  if (enabled && FUp) {
    // The record length that the next 1-2-5 step would need must fit.
    int64_t max = 0, frequency = 0, highest = 0;
    // The frequency must be above zero because it divides below.
    enabled = next.Read(ss::DataSizeMax, max) && n < max && next.Read(ss::SampleFrequency, frequency) &&
              frequency > 0 && HighestSampleFrequency(next, highest) && frequency < highest;
    if (enabled) {
      // With 1000 samples at 1 MHz the next step is 2 MHz and needs 2000 samples, so the maximum
      // must be at least 2000. If the highest frequency is 1.5 MHz, 1500 are enough.
      const int64_t stepped = RoundToInt64(Step125(double(frequency) / kHertzScale, true) * kHertzScale);
      const double needed = std::nearbyint(double(n) * double(std::min(highest, stepped)) / double(frequency));
      enabled = needed <= double(max);
    }
  }
  setEnabled(enabled);
}

bool TCustomActionScopeTimeResolution::Execute() {
  const TFollowedSettings& next = Next();
  int64_t n = 0, max = 0, frequency = 0, count = 0;
  if (!next.Read(ss::DataSize, n) || !next.Read(ss::DataSizeMax, max) || !next.Read(ss::SampleFrequency, frequency) ||
      !next.Read(ss::SampleFrequencyCount, count))
    return true;
  const std::optional<int64_t> index = SampleFrequencyIndex(next, frequency, count);
  // The new sample frequency and record length reach the followers in one notification.
  ISettings* settings = next.Get();
  settings->HoldChanges();
  // Releases the held changes on every way out, also when an exception leaves one of the writes
  // below.
  const auto release = qScopeGuard([settings] { settings->ReleaseChanges(); });
  int64_t entry = 0;
  if (index && (FUp ? *index > 0 : *index < count - 1) &&
      next.Read(ss::SampleFrequencies, entry, FUp ? *index - 1 : *index + 1))
    next.Write(ss::SampleFrequency, entry);
  else
    next.Write(ss::SampleFrequency, FUp ? frequency * 2 : frequency / 2);
  // Without the frequency the instrument took there is no length to match: it stays.
  int64_t taken = 0;
  // Uses the frequency the instrument really took, not the one requested, so the record keeps its
  // duration: 1000 samples at 1 MHz and 2000 at 2 MHz both last 1 ms. The maximum can still
  // shorten it.
  if (frequency > 0 && next.Read(ss::SampleFrequency, taken))
    next.Write(ss::DataSize, DataSizeForSampleFrequency(n, frequency, taken, max));
  Trace(FUp ? QStringLiteral("TimeResolutionUp") : QStringLiteral("TimeResolutionDown"));
  return true;
}

TCustomActionScopeTimePerDiv::TCustomActionScopeTimePerDiv(QObject* owner, bool up)
    : TCustomActionScopeNext(owner), FUp(up) {
  setText(UIString(up ? KXID_TIME_PER_DIV_UP : KXID_TIME_PER_DIV_DOWN));
  SetImageIndex(up ? 139 : 138);
  setShortcut(QKeySequence(Qt::CTRL | (up ? Qt::Key_F12 : Qt::Key_F11)));
}

// Sets the bound that the time per division is compared with: the shortest for the way down, the
// longest for the way up. Fixed values stand in while the highest frequency is unknown or zero.
void TCustomActionScopeTimePerDiv::UpdateLimit() {
  const TFollowedSettings& next = Next();
  int64_t highest = 0;
  const bool known = HighestSampleFrequency(next, highest) && highest > 0;
  // At a highest frequency of 100 MHz the bound is 10 / 1e8, which is 100 ns per division.
  if (!FUp) {
    // 100 samples at the highest sample frequency over ten divisions.
    FLimit = known ? 10 / (double(highest) / kHertzScale) : 1e-9;
    return;
  }
  int64_t max = 0;
  // At most 100000 samples count, even if the instrument can hold more. A tenth of that, 10000, is
  // the time per division in seconds at one sample per second.
  const double longest = next.Read(ss::DataSizeMax, max) ? double(std::min<int64_t>(max, 100000)) : 100000.0;
  FLimit = known ? longest / 10 : 1e7;
}

void TCustomActionScopeTimePerDiv::ScopeHWNextChanged(TSettingMask changes) {
  // Comes before the comparison below, so that a notice carrying both kinds of change is judged by
  // the new bound.
  if (changes & (SettingBit(ss::SampleFrequencies) | SettingBit(ss::DataSizeMax))) UpdateLimit();
  const TSettingMask watched =
      kTimeBaseCapabilityBits | SettingBit(ss::Mode) | SettingBit(ss::SampleFrequency) | SettingBit(ss::DataSize);
  if (!(changes & watched)) return;
  const TFollowedSettings& next = Next();
  int64_t frequency = 0, n = 0, mode = 0;
  // One writable setting is enough, the frequency or the record length, but both must be readable
  // to work out the present time per division.
  bool enabled = (next.CanWrite(ss::SampleFrequency) || next.CanWrite(ss::DataSize)) &&
                 next.Read(ss::SampleFrequency, frequency) && frequency > 0 && next.Read(ss::DataSize, n) &&
                 next.Read(ss::Mode, mode) && mode == 2;
  if (enabled) {
    // Ten divisions share the record: 10000 samples at 1 MHz last 10 ms, so 1 ms per division.
    // Standing exactly on the bound disables the action.
    const double timePerDiv = double(n) / (10 * (double(frequency) / kHertzScale));
    enabled = FUp ? timePerDiv < FLimit : timePerDiv > FLimit;
  }
  setEnabled(enabled);
}

bool TCustomActionScopeTimePerDiv::Execute() {
  if (!ScopeHW()) return true;
  // Works on the scope itself and not on Next(), which is why only a missing scope is checked
  // before it.
  StepTimePerDivision(ScopeHW(), FUp);
  Trace(FUp ? QStringLiteral("TimePerDivUp") : QStringLiteral("TimePerDivDown"));
  return true;
}
