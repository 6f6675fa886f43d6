// SPDX-License-Identifier: GPL-3.0-or-later
// Trigger settings of an oscilloscope channel.
#include <algorithm>
#include <array>
#include <cmath>

#include "devicemodel/hw_routines.h"
#include "devicemodel/oscilloscope.h"
#include "devicemodel/oscilloscope_channel.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {
namespace {

// Which levels and hystereses decide the range an absolute trigger needs.
enum class RangeGroup { Below, Above, BothSides, Window, LevelsOnly, None };

// What one trigger kind uses: how many levels, how many hystereses, and which formula in
// requiredTriggerRange turns them into a range. The two counts also bound the index in the level
// and hysteresis accessors.
struct KindRow {
  uint32_t levels;
  uint32_t hystereses;
  RangeGroup group;
};

// Indexed by trigger kind 0 to 15 (15 = none).
constexpr std::array<KindRow, 16> kKinds{{
    {1, 1, RangeGroup::Below},       // rising edge
    {1, 1, RangeGroup::Above},       // falling edge
    {2, 0, RangeGroup::LevelsOnly},  // inside window
    {2, 0, RangeGroup::LevelsOnly},  // outside window
    {1, 2, RangeGroup::BothSides},   // any edge
    {2, 2, RangeGroup::Window},      // enter window
    {2, 2, RangeGroup::LevelsOnly},  // exit window
    {1, 1, RangeGroup::Above},       // pulse positive
    {1, 1, RangeGroup::Below},       // pulse negative
    {2, 0, RangeGroup::LevelsOnly},  // pulse width either
    {2, 1, RangeGroup::LevelsOnly},  // runt pulse positive
    {2, 1, RangeGroup::LevelsOnly},  // runt pulse negative
    {2, 2, RangeGroup::LevelsOnly},  // runt pulse either
    {1, 1, RangeGroup::Below},       // period rising
    {1, 1, RangeGroup::Above},       // period falling
    {0, 0, RangeGroup::None},        // none
}};

// Indexed by trigger condition 0 to 5 (5 = no condition).
constexpr std::array<uint32_t, 6> kConditionTimes{0, 1, 1, 2, 2, 0};

// Share of the range a trigger level may use before the range must grow.
constexpr double kLevelHeadroom = 0.95;

// A kind outside 0 to 14 lands on the last row, whose counts are 0, so callers may pass an
// unchecked value without indexing past the table.
const KindRow& rowOf(int32_t kind) { return kKinds[kind >= 0 && kind < kTriggerKindNone ? kind : kTriggerKindNone]; }

uint32_t timesOf(int32_t condition) {
  return condition >= 0 && condition < kTriggerConditionNone ? kConditionTimes[condition] : 0;
}

// The lowest condition 0 to 4 in the mask, or none.
int32_t lowestCondition(uint32_t mask) {
  for (int32_t c = 0; c < kTriggerConditionNone; ++c) {
    if (hasBit(mask, c)) return c;
  }
  return kTriggerConditionNone;
}

}  // namespace

bool OscilloscopeChannel::isKindSupported(int32_t kind) const {
  return kind >= 0 && kind < kTriggerKindNone && hasBit(info_.triggerKinds, kind);
}

bool OscilloscopeChannel::isConditionAllowed(int32_t kind, int32_t condition) const {
  return isKindSupported(kind) && hasBit(info_.triggerConditions[kind], condition);
}

bool OscilloscopeChannel::hasTrigger() const { return hasTriggerEx(owner_.getMeasureMode()); }

// The Ex variants answer for a measure mode passed in, which need not be the current one; the
// plain getters pass the owner's mode. Outside block mode there is no trigger, whatever kinds the
// channel supports.
bool OscilloscopeChannel::hasTriggerEx(int32_t measureMode) const {
  return measureMode == kMeasureModeBlock && info_.triggerKinds != 0;
}

uint64_t OscilloscopeChannel::getTriggerKinds() const { return getTriggerKindsEx(owner_.getMeasureMode()); }

uint64_t OscilloscopeChannel::getTriggerKindsEx(int32_t measureMode) const {
  return measureMode == kMeasureModeBlock ? info_.triggerKinds : 0;
}

// Outside block mode only the answer changes: the stored kind stays and is reported again once
// block mode is back.
int32_t OscilloscopeChannel::getTriggerKind() const { return hasTrigger() ? settings_.triggerKind : kTriggerKindNone; }

// The new kind is stored before the other steps because ensureTriggerRange, getTriggerTimeCount
// and verifyTriggerTime all read it from settings_. An unsupported kind, or the one already set,
// changes nothing.
void OscilloscopeChannel::setTriggerKind(int32_t kind) {
  if (!owner_.isBlockMode() || !isKindSupported(kind) || kind == settings_.triggerKind) return;
  settings_.triggerKind = kind;
  ensureTriggerRange();
  const uint32_t allowed = info_.triggerConditions[kind];
  if (allowed == 0) return;
  if (hasBit(allowed, settings_.triggerCondition)) {
    if (timesOf(settings_.triggerCondition) == 0) return;
  } else {
    // With conditions 2 and 4 allowed and 1 stored, condition 2 is taken. It uses one time, so the
    // loop below verifies triggerTimes[0] alone.
    settings_.triggerCondition = lowestCondition(allowed);
    if (settings_.triggerCondition == 0) return;
  }
  for (uint32_t i = 0; i < getTriggerTimeCount(); ++i) {
    settings_.triggerTimes[i] = verifyTriggerTime(i, settings_.triggerTimes[i]);
  }
}

bool OscilloscopeChannel::getTriggerEnabled() const { return hasTrigger() && settings_.triggerEnabled; }

void OscilloscopeChannel::setTriggerEnabled(bool enabled) {
  if (!hasTrigger() || !isTriggerAvailable()) return;
  // Stored before the range check, since triggerRangeApplies reads this flag. While the trigger is
  // off, an absolute level may lie beyond the current range; with auto ranging on, enabling is the
  // moment the range has to catch up.
  settings_.triggerEnabled = enabled;
  if (enabled) ensureTriggerRange();
}

bool OscilloscopeChannel::isTriggerAvailable() const {
  const auto& s = owner_.settings();
  return isTriggerAvailableEx(s.measureMode, s.sampleRate, s.resolution, owner_.channelEnables(),
                              owner_.channelTriggerEnables());
}

bool OscilloscopeChannel::isTriggerAvailableEx(int32_t measureMode, double sampleRate, uint8_t resolution,
                                               const ChannelEnables& enables,
                                               const ChannelEnables& triggerEnables) const {
  return owner_.verifier()->isChannelTriggerAvailable(getIndex(), measureMode, sampleRate, resolution, enables,
                                                      triggerEnables);
}

bool OscilloscopeChannel::isTriggered() const { return owner_.hardware().isChannelTriggered(getIndex()); }

void OscilloscopeChannel::setTriggerLevelMode(int32_t mode) {
  if (hasTrigger() && (mode == kTriggerLevelModeRelative || mode == kTriggerLevelModeAbsolute)) {
    triggerLevelMode_ = mode;
  }
}

uint32_t OscilloscopeChannel::getTriggerLevelCount() const {
  return hasTrigger() ? rowOf(settings_.triggerKind).levels : 0;
}

// Levels are stored as a share of the range, 0.5 being zero volts on a bipolar range. With a range
// of 8, a stored 0.75 reads as (2 * 0.75 - 1) * 8 = 4 when bipolar and as 0.75 * 8 = 6 when
// unipolar.
double OscilloscopeChannel::getTriggerLevel(uint32_t index) const {
  if (index >= getTriggerLevelCount()) return 0;
  const double level = settings_.triggerLevels[index];
  if (triggerLevelMode_ == kTriggerLevelModeRelative) return level;
  const double range = getRange();
  return isBipolar() ? (2 * level - 1) * range : level * range;
}

// With auto ranging, a level may go up to the last entry of the range list, because
// ensureTriggerRange can raise the range to fit it. Otherwise the current range is the bound.
double OscilloscopeChannel::triggerLevelLimit() const {
  const auto& ranges = getRanges();
  return autoRanging_ && !ranges.empty() ? ranges.back() : getRange();
}

double OscilloscopeChannel::getTriggerLevelMin() const {
  if (!hasTrigger() || triggerLevelMode_ == kTriggerLevelModeRelative || !isBipolar()) return 0;
  return -triggerLevelLimit();
}

double OscilloscopeChannel::getTriggerLevelMax() const {
  if (!hasTrigger()) return 0;
  return triggerLevelMode_ == kTriggerLevelModeRelative ? 1.0 : triggerLevelLimit();
}

void OscilloscopeChannel::setTriggerLevel(uint32_t index, double level) {
  if (settings_.triggerKind == kTriggerKindNone || index >= getTriggerLevelCount()) return;
  if (triggerLevelMode_ == kTriggerLevelModeRelative) {
    settings_.triggerLevels[index] = clampValue(level, 0, 1);
    return;
  }
  const double limit = triggerLevelLimit();
  const double absolute = clampValue(level, isBipolar() ? -limit : 0, limit);
  // On a bipolar range of 2, a level of 6 that the limit allows is stored as (6 + 2) / (2 * 2) =
  // 2.0, and getTriggerLevel turns that back into 6. Clamping the share to 1 would make it 2, and
  // requiredTriggerRange could not tell that a larger range is needed.
  const double range = getRange();
  // Stored relative to the current range, unclamped: the range grows below.
  settings_.triggerLevels[index] = isBipolar() ? (absolute + range) / (2 * range) : absolute / range;
  ensureTriggerRange();
}

uint32_t OscilloscopeChannel::getTriggerHysteresisCount() const {
  return hasTrigger() ? rowOf(settings_.triggerKind).hystereses : 0;
}

double OscilloscopeChannel::getTriggerHysteresis(uint32_t index) const {
  return index < getTriggerHysteresisCount() ? settings_.triggerHystereses[index] : 0;
}

void OscilloscopeChannel::setTriggerHysteresis(uint32_t index, double hysteresis) {
  if (index >= getTriggerHysteresisCount()) return;
  // A share of the full span, whichever level mode is set: 0.05 on a bipolar range of 4 counts as
  // 0.05 * 8 = 0.4 in requiredTriggerRange. More hysteresis can push a trigger out of the range,
  // hence the check that follows.
  settings_.triggerHystereses[index] = clampValue(hysteresis, 0, 1);
  ensureTriggerRange();
}

uint32_t OscilloscopeChannel::getTriggerConditions() const {
  return hasTrigger() && isKindSupported(settings_.triggerKind) ? info_.triggerConditions[settings_.triggerKind] : 0;
}

uint32_t OscilloscopeChannel::getTriggerConditionsEx(int32_t measureMode, int32_t kind) const {
  return hasTriggerEx(measureMode) && isKindSupported(kind) ? info_.triggerConditions[kind] : 0;
}

// Reports no condition when the current kind offers none, though the stored one is kept.
int32_t OscilloscopeChannel::getTriggerCondition() const {
  return getTriggerConditions() != 0 ? settings_.triggerCondition : kTriggerConditionNone;
}

void OscilloscopeChannel::setTriggerCondition(int32_t condition) {
  if (hasTrigger() && isConditionAllowed(settings_.triggerKind, condition)) settings_.triggerCondition = condition;
}

uint32_t OscilloscopeChannel::getTriggerTimeCount() const {
  return getTriggerTimeCountEx(owner_.getMeasureMode(), settings_.triggerKind, settings_.triggerCondition);
}

// Also 0 when the kind does not allow the condition, which makes getTriggerTime, setTriggerTime
// and verifyTriggerTimeEx turn away every index.
uint32_t OscilloscopeChannel::getTriggerTimeCountEx(int32_t measureMode, int32_t kind, int32_t condition) const {
  if (!hasTriggerEx(measureMode) || !isConditionAllowed(kind, condition)) return 0;
  return timesOf(condition);
}

double OscilloscopeChannel::getTriggerTime(uint32_t index) const {
  return index < getTriggerTimeCount() ? settings_.triggerTimes[index] : 0;
}

double OscilloscopeChannel::verifyTriggerTime(uint32_t index, double time) const {
  return verifyTriggerTimeEx(index, time, owner_.getMeasureMode(), owner_.getSampleRate(), settings_.triggerKind,
                             settings_.triggerCondition);
}

double OscilloscopeChannel::verifyTriggerTimeEx(uint32_t index, double time, int32_t measureMode, double sampleRate,
                                                int32_t kind, int32_t condition) const {
  if (index >= getTriggerTimeCountEx(measureMode, kind, condition)) return 0;
  return owner_.verifier()->verifyTriggerTime(getIndex(), index, time, measureMode, sampleRate, kind, condition);
}

void OscilloscopeChannel::setTriggerTime(uint32_t index, double time) {
  if (index < getTriggerTimeCount()) settings_.triggerTimes[index] = verifyTriggerTime(index, time);
}

// A relative level moves with the range and so can never demand a larger one; only absolute levels
// of an enabled trigger can, and only auto ranging may act on that.
bool OscilloscopeChannel::triggerRangeApplies() const {
  return owner_.isBlockMode() && autoRanging_ && info_.triggerKinds != 0 && settings_.triggerEnabled &&
         triggerLevelMode_ == kTriggerLevelModeAbsolute;
}

double OscilloscopeChannel::requiredTriggerRange() const {
  const KindRow& row = rowOf(settings_.triggerKind);
  if (info_.triggerKinds == 0 || row.group == RangeGroup::None) return 0;
  const double range = getRange();
  // A bipolar range reaches from -range to +range, so a hysteresis share applies to twice the
  // range.
  const double span = (isBipolar() ? 2 : 1) * range;
  const auto absolute = [&](int i) {
    const double level = settings_.triggerLevels[i];
    return isBipolar() ? (2 * level - 1) * range : level * range;
  };
  const double l0 = absolute(0);
  // Computed for every kind but used only by Window and LevelsOnly, whose rows all have two
  // levels. A leftover second level therefore cannot influence a kind that has one.
  const double l1 = absolute(1);
  const double h0 = row.hystereses > 0 ? settings_.triggerHystereses[0] * span : 0;
  const double h1 = row.hystereses > 1 ? settings_.triggerHystereses[1] * span : 0;
  double needed = 0;
  switch (row.group) {
    // Take a bipolar range of 4, a stored level of 0.95 and a hysteresis of 0.05, so l0 is 3.6 and
    // h0 is 0.4. Below needs max(3.2, 3.6) / 0.95, about 3.79, and the range stays. Above needs
    // 4.0 / 0.95, about 4.21, and the range must grow.
    case RangeGroup::Below: needed = std::max(std::fabs(l0 - h0), std::fabs(l0)); break;
    case RangeGroup::Above: needed = std::max(std::fabs(l0 + h0), std::fabs(l0)); break;
    // The first hysteresis lies above the level and the second below it.
    case RangeGroup::BothSides: needed = std::max(std::fabs(l0 - h1), std::fabs(l0 + h0)); break;
    // The two levels may come in either order. The lower one is extended downwards and the upper
    // one upwards, each by its own hysteresis: levels -1 and 2 with 0.5 and 0.25 need max(1.5,
    // 2.25) = 2.25 before headroom.
    case RangeGroup::Window:
      needed = l0 <= l1 ? std::max(std::fabs(l0 - h0), std::fabs(l1 + h1))
                        : std::max(std::fabs(l1 - h1), std::fabs(l0 + h0));
      break;
    case RangeGroup::LevelsOnly: needed = std::max(std::fabs(l0), std::fabs(l1)); break;
    case RangeGroup::None: break;
  }
  return needed / kLevelHeadroom;
}

// 0 means that the trigger puts no demand on the range.
double OscilloscopeChannel::getTriggerRangeFloor() const { return triggerRangeApplies() ? requiredTriggerRange() : 0; }

void OscilloscopeChannel::ensureTriggerRange() {
  const double needed = getTriggerRangeFloor();
  // Raises the range but does not lower it, so calling this after any trigger change cannot undo a
  // larger range.
  if (needed > 0 && needed > getRange()) setRangeIndexAtLeast(needed);
}

// Brings the stored condition back in line with the mask of the current kind. An allowed condition
// is kept, and so is the stored one when the mask is empty.
void OscilloscopeChannel::fixTriggerCondition() {
  if (!owner_.isBlockMode() || !isKindSupported(settings_.triggerKind)) return;
  const uint32_t allowed = info_.triggerConditions[settings_.triggerKind];
  if (allowed != 0 && !hasBit(allowed, settings_.triggerCondition)) {
    settings_.triggerCondition = lowestCondition(allowed);
  }
}

// Can switch the trigger off but not on, so one dropped here stays off until setTriggerEnabled is
// called.
void OscilloscopeChannel::dropUnavailableTrigger() {
  if (owner_.isBlockMode() && info_.triggerKinds != 0) {
    settings_.triggerEnabled = settings_.triggerEnabled && isTriggerAvailable();
  }
}

// Verified times depend on the measure mode, sample rate, kind and condition, so a change to any
// of these can make stored ones invalid. The count follows the stored condition, so
// fixTriggerCondition has to come before this when both are needed.
void OscilloscopeChannel::reverifyTriggerTimes() {
  if (!owner_.isBlockMode()) return;
  for (uint32_t i = 0; i < getTriggerTimeCount(); ++i) {
    settings_.triggerTimes[i] = verifyTriggerTime(i, settings_.triggerTimes[i]);
  }
}

}  // namespace korvex::hw
