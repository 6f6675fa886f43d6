/*
 * Keeps one channel's settings consistent as the user changes them. Setters check the request
 * against the capability record, the oscilloscope's verifier or the running state, and leave the
 * settings as they are when it cannot be met. Range changes meet in setRangeIndex, which works
 * from the range list of the coupling stored at that moment and rescales absolute trigger levels
 * from the range kept in currentRange_. At a start, takeStartCopy freezes what the data conversion
 * needs, so later setting changes do not affect a record already taken.
 */
#include "devicemodel/oscilloscope_channel.h"

#include "devicemodel/hw_routines.h"
#include "devicemodel/oscilloscope.h"
#include "hardware/verifiers/same_value.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {
namespace {

// Gives a reference in every case: a coupling outside 0 to kCouplingCount - 1 yields a static
// empty list, so callers may hold the result without a lifetime concern.
const std::vector<double>& rangesOf(const ChannelInfo& info, int32_t coupling) {
  static const std::vector<double> kNone;
  return coupling >= 0 && coupling < kCouplingCount ? info.ranges[coupling] : kNone;
}

// Couplings 0 and 1 measure volts, 2 and 3 amperes; ohms stand alone.
int32_t unitOf(int32_t coupling) { return coupling <= kCouplingAcVolt ? 0 : coupling <= kCouplingAcAmpere ? 1 : 2; }

}  // namespace

OscilloscopeChannel::OscilloscopeChannel(Oscilloscope& owner, uint16_t index, const ChannelInfo& info,
                                         OscilloscopeChannelSettings& settings)
    : AbstractChannel(index), owner_(owner), info_(info), settings_(settings) {
  // The kept range has to match the settings from the beginning, because the first range change
  // rescales absolute levels from it. An index outside the list leaves it 0.
  const auto& ranges = rangesOf(info_, settings_.coupling);
  if (settings_.rangeIndex < ranges.size()) currentRange_ = ranges[settings_.rangeIndex];
}

double OscilloscopeChannel::getBandwidth() const {
  return settings_.bandwidthIndex < info_.bandwidths.size() ? info_.bandwidths[settings_.bandwidthIndex] : 0;
}

const std::vector<double>& OscilloscopeChannel::getRanges() const { return rangesOf(info_, settings_.coupling); }

// rangesOf checks only the coupling's number, so the capability mask is tested here. The result is
// a copy, empty for a coupling the channel lacks.
std::vector<double> OscilloscopeChannel::getRangesEx(int32_t coupling) const {
  return hasBit(info_.couplings, coupling) ? rangesOf(info_, coupling) : std::vector<double>{};
}

double OscilloscopeChannel::getRange() const { return getRanges().at(settings_.rangeIndex); }

bool OscilloscopeChannel::getAutoRanging() const { return owner_.isBlockMode() && autoRanging_; }

bool OscilloscopeChannel::isAvailable() const {
  const auto& s = owner_.settings();
  return isAvailableEx(s.measureMode, s.sampleRate, s.resolution, owner_.channelEnables());
}

bool OscilloscopeChannel::isAvailableEx(int32_t measureMode, double sampleRate, uint8_t resolution,
                                        const ChannelEnables& enables) const {
  return owner_.verifier()->isChannelAvailable(getIndex(), measureMode, sampleRate, resolution, enables);
}

bool OscilloscopeChannel::canEnable() const {
  const auto& s = owner_.settings();
  return owner_.verifier()->isChannelSelectable(getIndex(), s.measureMode, s.sampleRate, s.resolution,
                                                owner_.channelEnables());
}

DataRawType OscilloscopeChannel::getDataRawType() const { return owner_.hardware().getDataRawType(getIndex()); }
int64_t OscilloscopeChannel::getDataRawValueMin() const { return owner_.hardware().getDataRawValueMin(getIndex()); }
int64_t OscilloscopeChannel::getDataRawValueZero() const { return owner_.hardware().getDataRawValueZero(getIndex()); }
int64_t OscilloscopeChannel::getDataRawValueMax() const { return owner_.hardware().getDataRawValueMax(getIndex()); }
bool OscilloscopeChannel::isRangeMaxReachable() const { return owner_.hardware().isRangeMaxReachable(getIndex()); }

double OscilloscopeChannel::verifyEarthlockThreshold(double threshold) const {
  return hasEarthlock() ? owner_.verifier()->verifyEarthlockThreshold(getIndex(), threshold) : 0;
}

// Switching off needs no permission; switching on is silently dropped when the verifier refuses.
// The new state is stored first because the oscilloscope's reverification follows from it.
void OscilloscopeChannel::setEnabled(bool enabled) {
  if (enabled == settings_.enabled) return;
  if (enabled && !canEnable()) return;
  settings_.enabled = enabled;
  owner_.reverifyAfterEnableChange();
}

void OscilloscopeChannel::setAutoRanging(bool autoRanging) {
  if (owner_.isBlockMode()) autoRanging_ = autoRanging;
}

void OscilloscopeChannel::setCoupling(int32_t coupling) {
  const int32_t old = settings_.coupling;
  if (!hasBit(info_.couplings, coupling) || coupling == old) return;
  // Read before the coupling changes, while the index still belongs to the old list; at() throws
  // when it does not.
  double range = rangesOf(info_, old).at(settings_.rangeIndex);
  const auto& ranges = rangesOf(info_, coupling);
  // A range in volts means nothing in amperes or ohms, so a change of unit starts from the largest
  // range of the new list. Within one unit the old range is carried over.
  if (unitOf(old) != unitOf(coupling)) range = ranges.empty() ? 0 : ranges.back();
  // Stored before setRangeIndex runs, which takes both the range list and the bipolar test from
  // the settings.
  settings_.coupling = coupling;
  if (range <= 0 || ranges.empty()) return;
  setRangeIndex(firstIndexAtLeast(ranges, range));
  // The kept value follows the new coupling also when the index stayed, or
  // the next range change would rescale absolute levels from a stale range.
  if (settings_.rangeIndex < ranges.size()) currentRange_ = ranges[settings_.rangeIndex];
}

void OscilloscopeChannel::setRange(double range, bool switchOffAutoRanging) {
  // Written as a negation so that NaN is refused as well as zero and negative ranges.
  if (!(range > 0)) return;
  if (switchOffAutoRanging && owner_.isBlockMode()) autoRanging_ = false;
  setRangeIndexAtLeast(range);
}

void OscilloscopeChannel::setRangeIndexAtLeast(double range) {
  const auto& ranges = getRanges();
  if (!ranges.empty()) setRangeIndex(firstIndexAtLeast(ranges, range));
}

void OscilloscopeChannel::setRangeIndex(uint64_t index) {
  const auto& ranges = getRanges();
  if (index == settings_.rangeIndex || index >= ranges.size()) return;
  settings_.rangeIndex = index;
  const double newRange = ranges[index];
  const double kept = currentRange_;
  if (triggerLevelMode_ == kTriggerLevelModeAbsolute && !isSameValue(kept, newRange) && newRange > 0) {
    // Relative levels move so that their absolute values stay put.
    for (double& level : settings_.triggerLevels) {
      // A bipolar level runs from 0 to 1 with zero input at 0.5. Level 0.75 at range 4 stands for
      // +2; at range 8 it becomes 0.25 * 4 / 8 + 0.5 = 0.625, which is still +2. In ohms zero sits
      // at 0, so 0.5 at range 4 simply becomes 0.25 at range 8.
      level = isBipolar() ? (level - 0.5) * kept / newRange + 0.5 : level * kept / newRange;
    }
    // A smaller range can push a level off the scale: 0.75 at range 8 turns into 1.5 at range 2
    // and is held at 1.
    if (owner_.isBlockMode() && info_.triggerKinds != 0 && settings_.triggerKind != kTriggerKindNone) {
      const uint32_t count = getTriggerLevelCount();
      for (uint32_t i = 0; i < count && i < 2; ++i) {
        settings_.triggerLevels[i] = clampValue(settings_.triggerLevels[i], 0, 1);
      }
    }
  }
  // Updated in relative mode too, so that a later switch to absolute levels starts from the range
  // in use.
  currentRange_ = newRange;
}

void OscilloscopeChannel::setBandwidth(double bandwidth) {
  if (info_.bandwidths.empty() || !(bandwidth > 0)) return;
  settings_.bandwidthIndex = nearestEntryIndex(info_.bandwidths, bandwidth);
}

void OscilloscopeChannel::setEarthlockEnabled(bool enabled) {
  if (!hasEarthlock() || enabled == settings_.earthlockEnabled || owner_.isRunning()) return;
  // The setting follows only when the hardware accepts the change, so it does not claim a state
  // the device refused.
  if (owner_.hardware().setEarthlockEnabled(getIndex(), enabled)) settings_.earthlockEnabled = enabled;
}

void OscilloscopeChannel::setEarthlockThreshold(double threshold) {
  if (!hasEarthlock()) return;
  const double verified = verifyEarthlockThreshold(threshold);
  // The verified value is compared, not the requested one: a request that verifies to the present
  // threshold causes no hardware write.
  if (isSameValue(verified, settings_.earthlockThreshold) || owner_.isRunning()) return;
  if (owner_.hardware().setEarthlockThreshold(getIndex(), verified)) settings_.earthlockThreshold = verified;
}

// Works from the settings handed to the start, which for a probelink test can be a modified copy
// rather than this channel's own entry. Ohms have no negative side, so their minimum is 0; range 8
// in volts gives -8 to 8. Throws when the range index is outside the coupling's list.
void OscilloscopeChannel::takeStartCopy(const OscilloscopeChannelSettings& started) {
  const double range = rangesOf(info_, started.coupling).at(started.rangeIndex);
  autoRangingAtStart_ = autoRanging_;
  enabledAtStart_ = started.enabled;
  dataValueMin_ = started.coupling == kCouplingOhm ? 0 : -range;
  dataValueMax_ = range;
}

}  // namespace korvex::hw
