#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The interfaces through which an instrument, a channel, a trigger input and a trigger output
// publish their trigger settings, each at two levels (current and next), the 32-bit trigger
// input ID and the 64-bit trigger source mask.

#include "core/objects/common_interfaces.h"
#include "signals/settings/trigger_enums.h"

#include <QString>

// Trigger input ID (also of trigger outputs): bits 24..31 device number (0 the instrument
// itself, n member n of a combined instrument), 20..23 kind, 8..19 index, 0..7 sub-index.
namespace trigger_id {
constexpr uint32_t kKindChannel = 1, kKindGenerator = 2, kKindExternal = 3;
constexpr uint32_t Device(uint32_t id) { return id >> 24; }
constexpr uint32_t Kind(uint32_t id) { return (id >> 20) & 0xF; }
constexpr uint32_t Index(uint32_t id) { return (id >> 8) & 0xFFF; }
constexpr uint32_t SubIndex(uint32_t id) { return id & 0xFF; }
constexpr uint32_t kGeneratorStart = 0x200000, kGeneratorStop = 0x200001, kGeneratorNewPeriod = 0x200002;
constexpr uint32_t kExternal1 = 0x300100, kExternal2 = 0x300200, kExternal3 = 0x300300;
}  // namespace trigger_id

// Trigger source mask: bits 0..31 channels 1..32, then the sources below; bits 32..56 are never
// used.
namespace trigger_source {
constexpr int64_t kUsedBits = int64_t(0xFE000000FFFFFFFFull);
constexpr int kExternal3 = 57, kGeneratorStop = 58, kGeneratorNewPeriod = 59, kGeneratorStart = 60, kExternal2 = 61,
              kExternalAnalog = 62, kExternal1 = 63;
}  // namespace trigger_source

// The remembered trigger of one channel for one pair of coupling group and trigger-kind group.
struct TChannelTriggerSettingsRec {
  int64_t nCouplings = 0;
  int64_t nKinds = 0;
  bool bInitialized = false;
  uint8_t byLevelMode = 0;
  bool bHysteresisSymmetrical = false;
  uint8_t byCondition = 0;
  double dLevel1 = 0, dLevel2 = 0, dHysteresis1 = 0, dHysteresis2 = 0, dConditionTime1 = 0, dConditionTime2 = 0;
};

class ITriggerSettings : public virtual ISettings {
 public:
  static constexpr QUuid IID = KxGuid("{CCFA13F7-9313-4FC2-8439-DC280D828B8F}");

 protected:
  ~ITriggerSettings() = default;
};

// Fractions (TPercentage) are 0..1; times in seconds.
class IInstrumentTriggerSettings : public virtual ITriggerSettings {
 public:
  static constexpr QUuid IID = KxGuid("{C208D3B4-40E5-4740-B9C9-810E41631226}");
  virtual bool GetUsed() = 0;
  virtual double GetPreSamples() = 0;
  virtual int64_t GetHoldOff() = 0;
  virtual int64_t GetHoldOffMax() = 0;
  virtual double GetDelay() = 0;
  virtual double GetDelayMax() = 0;
  virtual int32_t GetResolution() = 0;
  virtual double GetTimeOut() = 0;
  virtual int64_t GetSourceOR() = 0;
  virtual int64_t GetSourceAND() = 0;
  virtual int64_t GetSources() = 0;
  virtual void SetPreSamples(double value) = 0;
  virtual void SetHoldOff(int64_t value) = 0;
  virtual void SetDelay(double value) = 0;
  virtual void SetResolution(int32_t value) = 0;
  virtual void SetTimeOut(double value) = 0;
  virtual void SetSourceOR(int64_t value) = 0;
  virtual void SetSourceAND(int64_t value) = 0;
  // Writing 0 asks the instrument for a forced trigger.
  virtual void SetForceTrigger(int64_t value) = 0;
  virtual int64_t GetForceTrigger() = 0;

 protected:
  ~IInstrumentTriggerSettings() = default;
};

class ITriggerInputSettings : public virtual ITriggerSettings {
 public:
  static constexpr QUuid IID = KxGuid("{DB1BA786-6686-4E45-86AF-9AD09F64CDE0}");
  virtual bool GetUsed() = 0;
  virtual void SetUsed(bool value) = 0;
  virtual TTriggerKind GetKind() = 0;
  virtual void SetKind(TTriggerKind value) = 0;
  virtual TTriggerKinds GetKinds() = 0;

 protected:
  ~ITriggerInputSettings() = default;
};

// Indexed forms: 0 the first level, hysteresis or condition time, 1 the second.
class IChannelTriggerSettings : public virtual ITriggerInputSettings {
 public:
  static constexpr QUuid IID = KxGuid("{D9D33EF8-B75D-41B5-9DFF-A382F1EBAB33}");
  virtual int32_t GetResolution() = 0;
  virtual TTriggerLevelModes GetLevelModes() = 0;
  virtual TTriggerLevelMode GetLevelMode() = 0;
  virtual double GetLevel() = 0;
  virtual double GetLevels(int32_t index) = 0;
  virtual double GetHysteresis() = 0;
  virtual double GetHysteresises(int32_t index) = 0;
  virtual bool GetHysteresesSymmetrical() = 0;
  virtual double GetConditionTime() = 0;
  virtual double GetConditionTimes(int32_t index) = 0;
  virtual TTriggerCondition GetCondition() = 0;
  virtual TTriggerConditions GetConditions() = 0;
  virtual void SetResolution(int32_t value) = 0;
  virtual void SetLevelMode(TTriggerLevelMode value) = 0;
  virtual void SetLevel(double value) = 0;
  virtual void SetLevels(int32_t index, double value) = 0;
  virtual void SetHysteresis(double value) = 0;
  virtual void SetHysteresises(int32_t index, double value) = 0;
  virtual void SetHysteresesSymmetrical(bool value) = 0;
  virtual void SetConditionTime(double value) = 0;
  virtual void SetConditionTimes(int32_t index, double value) = 0;
  virtual void SetCondition(TTriggerCondition value) = 0;

 protected:
  ~IChannelTriggerSettings() = default;
};

// The current and next trigger settings of an owner.
class ITrigger : public virtual ICurNext {
 public:
  static constexpr QUuid IID = KxGuid("{CE265ACB-CDDF-42FC-8E78-FBA7C981E9DF}");

 protected:
  ~ITrigger() = default;
};

class IInstrumentTrigger : public virtual ITrigger {
 public:
  static constexpr QUuid IID = KxGuid("{F14FE6A8-D138-419F-859A-298A3493E325}");
  virtual ComPtr<IInstrumentTriggerSettings> GetCurrentSettings() = 0;
  virtual ComPtr<IInstrumentTriggerSettings> GetNextSettings() = 0;

 protected:
  ~IInstrumentTrigger() = default;
};

// Instrument channels that can trigger. The graph also asks whether a source has it: such a
// channel keeps its own pre-samples and places its start on the instrument's time axis.
class IChannelTrigger : public virtual ITrigger {
 public:
  static constexpr QUuid IID = KxGuid("{3D43D05D-6A21-4FD8-9BA6-87239693561D}");
  virtual ComPtr<IChannelTriggerSettings> GetCurrentSettings() = 0;
  virtual ComPtr<IChannelTriggerSettings> GetNextSettings() = 0;

 protected:
  ~IChannelTrigger() = default;
};

class ITriggerInput : public virtual ITrigger {
 public:
  static constexpr QUuid IID = KxGuid("{AFF9C4A3-7A7F-4FF9-9067-5BB4C09A6F5B}");
  virtual uint32_t GetID() = 0;
  virtual QString GetName() = 0;
  virtual ComPtr<ITriggerInputSettings> GetCurrentSettings() = 0;
  virtual ComPtr<ITriggerInputSettings> GetNextSettings() = 0;

 protected:
  ~ITriggerInput() = default;
};

class ITriggerInputs : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{4B872227-8FA9-4035-800E-8EFDD645AAE2}");
  virtual int32_t GetCount() = 0;
  virtual ComPtr<ITriggerInput> GetInput(int32_t index) = 0;

 protected:
  ~ITriggerInputs() = default;
};

class ITriggerOutput : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{44DA822E-E4D1-4FFB-9601-4E37B2C0522F}");
  virtual uint32_t GetID() = 0;
  virtual QString GetName() = 0;
  virtual bool GetEnabled() = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual TTriggerOutputEvent GetEvent() = 0;
  virtual void SetEvent(TTriggerOutputEvent value) = 0;
  virtual TTriggerOutputEvents GetEvents() = 0;

 protected:
  ~ITriggerOutput() = default;
};

class ITriggerOutputs : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{CA91C835-91B3-4783-93CD-1B0A3D5E12DC}");
  virtual int32_t GetCount() = 0;
  virtual ComPtr<ITriggerOutput> GetOutput(int32_t index) = 0;

 protected:
  ~ITriggerOutputs() = default;
};
