// SPDX-License-Identifier: GPL-3.0-or-later
// One input channel of an oscilloscope: fixed properties from its capability
// record, its entry of the oscilloscope's settings, and its trigger settings.
#pragma once

#include <cstdint>
#include <vector>

#include "api/data_raw_type.h"
#include "devicemodel/device.h"
#include "hardware/settings_records.h"
#include "hardware/verifiers/capabilities.h"

namespace korvex::hw {

class Oscilloscope;

constexpr int32_t kTriggerLevelModeRelative = 0;
constexpr int32_t kTriggerLevelModeAbsolute = 1;

class OscilloscopeChannel : public AbstractChannel {
 public:
  // settings is this channel's entry of the oscilloscope's settings, which
  // is never resized while the channel exists.
  OscilloscopeChannel(Oscilloscope& owner, uint16_t index, const ChannelInfo& info,
                      OscilloscopeChannelSettings& settings);

  int32_t getConnectorType() const { return info_.connectorType; }
  bool isDifferential() const { return info_.isDifferential; }
  bool isIsolated() const { return info_.isIsolated; }
  double getImpedance() const { return info_.impedance; }
  uint64_t getCouplings() const { return info_.couplings; }
  int32_t getCoupling() const { return settings_.coupling; }
  const std::vector<double>& getBandwidths() const { return info_.bandwidths; }
  double getBandwidth() const;
  const std::vector<double>& getRanges() const;
  std::vector<double> getRangesEx(int32_t coupling) const;
  // Throws std::out_of_range for an index outside the list.
  double getRange() const;
  bool isEnabled() const { return settings_.enabled; }
  // Reads false outside block mode although the flag stays set.
  bool getAutoRanging() const;
  bool isAutoRangingOn() const { return autoRanging_; }
  bool isAvailable() const;
  bool isAvailableEx(int32_t measureMode, double sampleRate, uint8_t resolution, const ChannelEnables& enables) const;
  bool canEnable() const;
  DataRawType getDataRawType() const;
  int64_t getDataRawValueMin() const;
  int64_t getDataRawValueZero() const;
  int64_t getDataRawValueMax() const;
  bool isRangeMaxReachable() const;
  double getDataValueMin() const { return dataValueMin_; }
  double getDataValueMax() const { return dataValueMax_; }
  bool hasProbelink() const { return info_.hasProbelink; }
  bool hasEarthlock() const { return info_.hasEarthlock; }
  bool getEarthlockEnabled() const { return hasEarthlock() && settings_.earthlockEnabled; }
  double getEarthlockThreshold() const { return hasEarthlock() ? settings_.earthlockThreshold : 0; }
  double getEarthlockThresholdMin() const { return hasEarthlock() ? info_.earthlockThresholdMin : 0; }
  double getEarthlockThresholdMax() const { return hasEarthlock() ? info_.earthlockThresholdMax : 0; }
  double verifyEarthlockThreshold(double threshold) const;

  void setEnabled(bool enabled);
  void setAutoRanging(bool autoRanging);
  void setCoupling(int32_t coupling);
  void setRange(double range, bool switchOffAutoRanging);
  void setRangeIndex(uint64_t index);
  void setBandwidth(double bandwidth);
  void setEarthlockEnabled(bool enabled);
  void setEarthlockThreshold(double threshold);

  // Trigger.
  bool hasTrigger() const;
  bool hasTriggerEx(int32_t measureMode) const;
  uint64_t getTriggerKinds() const;
  uint64_t getTriggerKindsEx(int32_t measureMode) const;
  int32_t getTriggerKind() const;
  void setTriggerKind(int32_t kind);
  bool getTriggerEnabled() const;
  void setTriggerEnabled(bool enabled);
  bool isTriggerAvailable() const;
  bool isTriggerAvailableEx(int32_t measureMode, double sampleRate, uint8_t resolution, const ChannelEnables& enables,
                            const ChannelEnables& triggerEnables) const;
  bool isTriggered() const;
  uint32_t getTriggerLevelModes() const { return hasTrigger() ? 3 : 0; }
  int32_t getTriggerLevelMode() const { return triggerLevelMode_; }
  void setTriggerLevelMode(int32_t mode);
  uint32_t getTriggerLevelCount() const;
  double getTriggerLevel(uint32_t index) const;
  double getTriggerLevelMin() const;
  double getTriggerLevelMax() const;
  void setTriggerLevel(uint32_t index, double level);
  uint32_t getTriggerHysteresisCount() const;
  double getTriggerHysteresis(uint32_t index) const;
  void setTriggerHysteresis(uint32_t index, double hysteresis);
  uint32_t getTriggerConditions() const;
  uint32_t getTriggerConditionsEx(int32_t measureMode, int32_t kind) const;
  int32_t getTriggerCondition() const;
  void setTriggerCondition(int32_t condition);
  uint32_t getTriggerTimeCount() const;
  uint32_t getTriggerTimeCountEx(int32_t measureMode, int32_t kind, int32_t condition) const;
  double getTriggerTime(uint32_t index) const;
  double verifyTriggerTime(uint32_t index, double time) const;
  double verifyTriggerTimeEx(uint32_t index, double time, int32_t measureMode, double sampleRate, int32_t kind,
                             int32_t condition) const;
  void setTriggerTime(uint32_t index, double time);

  // The smallest range that keeps absolute trigger levels reachable while
  // the channel ranges itself; 0 when that does not apply.
  double getTriggerRangeFloor() const;
  // Corrections the oscilloscope runs after its own changes.
  void fixTriggerCondition();
  void dropUnavailableTrigger();
  void reverifyTriggerTimes();

  // What a start takes from the channel for the length of the measurement.
  void takeStartCopy(const OscilloscopeChannelSettings& started);
  bool getAutoRangingAtStart() const { return autoRangingAtStart_; }
  bool getEnabledAtStart() const { return enabledAtStart_; }
  const OscilloscopeChannelSettings& settings() const { return settings_; }

 private:
  bool isBipolar() const { return settings_.coupling != kCouplingOhm; }
  bool isKindSupported(int32_t kind) const;
  bool isConditionAllowed(int32_t kind, int32_t condition) const;
  // The largest range of the coupling with auto ranging on, else the current one.
  double triggerLevelLimit() const;
  double requiredTriggerRange() const;
  bool triggerRangeApplies() const;
  void ensureTriggerRange();
  void setRangeIndexAtLeast(double range);

  Oscilloscope& owner_;
  const ChannelInfo& info_;
  OscilloscopeChannelSettings& settings_;
  bool autoRanging_ = true;
  double currentRange_ = 0;
  int32_t triggerLevelMode_ = kTriggerLevelModeRelative;
  bool autoRangingAtStart_ = false;
  bool enabledAtStart_ = false;
  double dataValueMin_ = 0;
  double dataValueMax_ = 0;
};

}  // namespace korvex::hw
