#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Typed trigger settings over the numbered 64-bit settings of the trigger kind: each published
// property is one setting number, converted between the property's type and its fixed-point
// value (fractions x 2^52, delays and condition times s x 2^40, the time-out s x 2^32, single
// choices as one-bit masks). The same classes are the current and next settings of instrument,
// channel and trigger-input triggers; the detached forms hold their values themselves, to read
// stored trigger settings without an instrument.

#include "objectmodel/items/published_class.h"
#include "signals/settings/scope_settings.h"
#include "signals/settings/trigger_interfaces.h"

// Setting numbers of trigger settings.
namespace trigger_setting {
constexpr TSettingIndex Used = 2;
constexpr TSettingIndex PreSamples = 3;
constexpr TSettingIndex Resolution = 4;
constexpr TSettingIndex TimeOut = 5;
constexpr TSettingIndex SourceOR = 6;
constexpr TSettingIndex SourceAND = 7;
constexpr TSettingIndex Sources = 8;
constexpr TSettingIndex Kind = 9;
constexpr TSettingIndex Kinds = 10;
constexpr TSettingIndex Level = 11;
constexpr TSettingIndex Hysteresis = 12;
constexpr TSettingIndex ForceTrigger = 13;
constexpr TSettingIndex HoldOff = 14;
constexpr TSettingIndex HoldOffMax = 15;
constexpr TSettingIndex ConditionTime = 16;
constexpr TSettingIndex Delay = 17;
constexpr TSettingIndex DelayMax = 18;
constexpr TSettingIndex Level2 = 19;
constexpr TSettingIndex Hysteresis2 = 20;
constexpr TSettingIndex Condition = 21;
constexpr TSettingIndex Conditions = 22;
constexpr TSettingIndex ConditionTime2 = 23;
constexpr TSettingIndex LevelMode = 24;
constexpr TSettingIndex HysteresesSymmetrical = 25;
}  // namespace trigger_setting

// Shared conversions; reads answer the fallback when the owner refuses them.
class TTriggerSettingsBase : public TCachedSettings, public TPublishedObject, public virtual ITriggerSettings {
 public:
  TTriggerSettingsBase(IInterface* controller, TPutFunction put, TGetFunction get, TGetSupports nativeSupportsGet,
                       TGetFunction verify = nullptr);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  int64_t Read(TSettingIndex setting, int64_t entry = 0, int64_t fallback = 0);
  void Write(TSettingIndex setting, int64_t value) { Put(setting, value); }
  // Fractions are limited to 0..1.
  double ReadFraction(TSettingIndex setting);
  void WriteFraction(TSettingIndex setting, double value);
  // Seconds x 2^40, read back to the picosecond.
  double ReadPicoseconds(TSettingIndex setting);
  // The number of the lowest set bit as a byte: 255 for an empty mask; fallback when the read
  // fails.
  uint8_t ReadChoice(TSettingIndex setting, uint8_t fallback);
};

class TInstrumentTriggerSettings : public TTriggerSettingsBase, public virtual IInstrumentTriggerSettings {
 public:
  TInstrumentTriggerSettings(IInterface* controller, TPutFunction put, TGetFunction get, TGetSupports nativeSupportsGet,
                             TGetFunction verify = nullptr);
  const TPublishedClass* PublishedClass() const override;

  bool GetUsed() override;
  double GetPreSamples() override;
  void SetPreSamples(double value) override;
  bool GetPreSamplesValid();
  // True keeps the pre-samples at every start (hold-off -1), false gives them up (0).
  void SetPreSamplesValid(bool value);
  int64_t GetHoldOff() override;
  // Any negative count becomes -1.
  void SetHoldOff(int64_t value) override;
  int64_t GetHoldOffMax() override;
  double GetDelay() override;
  void SetDelay(double value) override;
  double GetDelayMax() override;
  int32_t GetResolution() override;
  void SetResolution(int32_t value) override;
  // Seconds; any negative time becomes -1 (no time-out). Read back to the nanosecond.
  double GetTimeOut() override;
  void SetTimeOut(double value) override;
  int64_t GetSourceOR() override;
  void SetSourceOR(int64_t value) override;
  int64_t GetSourceAND() override;
  void SetSourceAND(int64_t value) override;
  int64_t GetSources() override;
  void SetForceTrigger(int64_t value) override;
  int64_t GetForceTrigger() override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

class TTriggerInputSettings : public TTriggerSettingsBase, public virtual ITriggerInputSettings {
 public:
  TTriggerInputSettings(IInterface* controller, TPutFunction put, TGetFunction get, TGetSupports nativeSupportsGet,
                        TGetFunction verify = nullptr);
  const TPublishedClass* PublishedClass() const override;

  bool GetUsed() override;
  void SetUsed(bool value) override;
  // 255 for an empty kind mask, tkRisingEdge when the read fails.
  TTriggerKind GetKind() override;
  void SetKind(TTriggerKind value) override;
  TTriggerKinds GetKinds() override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

class TChannelTriggerSettings : public TTriggerInputSettings, public virtual IChannelTriggerSettings {
 public:
  using TTriggerInputSettings::TTriggerInputSettings;
  const TPublishedClass* PublishedClass() const override;

  int32_t GetResolution() override;
  void SetResolution(int32_t value) override;
  TTriggerLevelModes GetLevelModes() override;
  TTriggerLevelMode GetLevelMode() override;
  void SetLevelMode(TTriggerLevelMode value) override;
  double GetLevel() override { return GetLevels(0); }
  void SetLevel(double value) override { SetLevels(0, value); }
  // Index 0 the first, 1 the second; any other index reads 0 and writes nothing.
  double GetLevels(int32_t index) override;
  void SetLevels(int32_t index, double value) override;
  double GetHysteresis() override { return GetHysteresises(0); }
  void SetHysteresis(double value) override { SetHysteresises(0, value); }
  double GetHysteresises(int32_t index) override;
  void SetHysteresises(int32_t index, double value) override;
  bool GetHysteresesSymmetrical() override;
  void SetHysteresesSymmetrical(bool value) override;
  double GetConditionTime() override { return GetConditionTimes(0); }
  void SetConditionTime(double value) override { SetConditionTimes(0, value); }
  // Seconds; written values beyond the 64-bit range saturate.
  double GetConditionTimes(int32_t index) override;
  void SetConditionTimes(int32_t index, double value) override;
  TTriggerCondition GetCondition() override;
  void SetCondition(TTriggerCondition value) override;
  TTriggerConditions GetConditions() override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};

// Tells its owner of every reported change at once, even while changes are held.
class TChannelTriggerSettingsEx : public TChannelTriggerSettings {
 public:
  using TChannelTriggerSettings::TChannelTriggerSettings;
  void Changed(TSettingMask settings) override;
  TNotifySettingMask OnChangedCalled;
};

using TInstrumentTriggerSettingsVirtual = TScopeSettingsVirtual<TInstrumentTriggerSettings>;
using TChannelTriggerSettingsVirtual = TScopeSettingsVirtual<TChannelTriggerSettings>;
