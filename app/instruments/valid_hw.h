#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The valid instrument, which every oscilloscope of the application is: its limits come from a
// capability description, every setting of the instrument, its channels and trigger inputs lives
// in one settings table at three levels (current, next, device), each write is checked, moved
// onto what the instrument can do and followed by its dependent corrections, and measurement
// series are started, paced by a one-shot start timer, counted, stopped and connection-tested.
// Drivers plug in through the virtual operations below (apply settings, start, stop, force
// trigger, is-triggered, take data, connection test, verification, capability adjustment).
//
// Construction runs in two phases, since a C++ constructor never reaches a descendant's
// overrides: the constructor takes only what a descendant fixes beforehand; the rest (the
// description, the table, the limits, the channels, trigger inputs and outputs) runs in
// AfterConstruction, before the parent's step draws the object number and runs Initialize.
// Every instrument is made with NewObject.

#include "instruments/capability_description.h"
#include "instruments/control_interfaces.h"
#include "instruments/custom_trigger_hw.h"
#include "instruments/mode_memory.h"
#include "instruments/settings_table.h"
#include "signals/settings/scope_enums.h"
#include "signals/settings/trigger_interfaces.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TValidHW;
class TValidChannel;
class TControlSettings;
class TConTestIns;
class TKxTimerOneShot;

// Makes channel nChan of the instrument; the valid channel when none is given.
using TValidChannelFactory = std::function<TValidChannel*(TValidHW* owner, int32_t nChan)>;

// What a descendant fixes before the rest of the construction runs.
struct TValidHWSetup {
  TValidChannelFactory channelFactory;
  TTriggerOutputClass triggerOutputClass = nullptr;  // the placeholder output when null
  bool canHandleInterval = false;                    // the driver spaces measurements; no start timer
  bool performAutoRanging = false;                   // set by the data-holding instruments
};

class TValidHW : public TCustomTriggerHW, public TCapabilityDescription, public virtual IControl {
 public:
  // Result of setting operations: accepted after moving to the nearest valid value.
  static constexpr HRESULT S_MOVED = 1;

  explicit TValidHW(const QString& description, TValidHWSetup setup = {});

  // IControl
  ComPtr<IControlSettings> GetControlSettings() override;
  // Interface of this area; no caller in the program yet.
  ComPtr<IInstrumentConnectionTest> GetConnectionTest();
  ComPtr<IEnumDevice> GetEnumDevice() override { return nullptr; }
  // A demo instrument of the model's short name followed by the current description.
  ComPtr<IInstrument> Clone() override;

  // ---- the settings table ----
  TSettingsTable& Table() { return *FTable; }
  const TSettingsTable& Table() const { return *FTable; }
  int64_t Value(THWTR kind, TSettingsGroupEx level, TSettingIndex setting, int32_t index) const {
    return FTable->Value(kind, level, setting, index);
  }
  bool SetStackValue(THWTR kind, TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t value) {
    return FTable->SetStackValue(kind, level, setting, index, value);
  }
  // Bit n-1 for each enabled channel n at sgNext.
  uint64_t EnabledChannelsMask() const;
  // Index -1 the instrument, 0 .. N - 1 the channels, N .. the trigger inputs.
  void InitValues(int32_t index);
  HRESULT GetHWValue(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t& value);
  HRESULT GetTriggerValue(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t& value);
  TSettingMask GetNativeSupports(uint32_t selector, int32_t level) override;
  const QList<int64_t>& SampleFrequencies() const { return FSampleFrequencies; }
  bool SampleFrequenciesValid() const { return FSampleFrequenciesValid; }
  const TSettingsStack& ModeSettingsStackStream() const { return FModeSettingsStackStream; }
  const TSettingsStack& ModeSettingsStackBlock() const { return FModeSettingsStackBlock; }
  const QList<TChannelTriggerSettingsRec>& ChannelTriggerSettings(int32_t channel) const {
    return FChannelTriggerSettings[size_t(channel)];
  }

  // ---- values and corrections ----
  virtual HRESULT SetValue(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t value);
  HRESULT SetTriggerValue(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t value);
  virtual void Validate(THWTR kind, TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t value);
  void InitClockFrequency(TSettingsGroupEx level, TSettingIndex setting);
  void UpdateMeasurementTime(TSettingsGroupEx level);
  bool IsChannelAvailableNow(int32_t channel, bool withSampleFrequency);
  bool IsTriggerAvailableNow(int32_t index, bool withSources);
  void UpdateTriggerAvailability();

  // Verifications: move the value onto a valid one; 0 unchanged, 1 moved, S_LIMITED limited,
  // negative refused. The binding overrides them with the hardware library's answers.
  virtual HRESULT VerifySampleFrequency(TSettingsGroupEx level, int64_t& value);
  virtual HRESULT VerifySampleFrequencyEx(int64_t& value, TMeasuringMode mode, int64_t resolutionMode,
                                          int64_t resolution, uint64_t enabled);
  virtual void VerifySampleFrequencies(QList<int64_t>& list, TMeasuringMode mode, int64_t resolutionMode,
                                       int64_t resolution, uint64_t enabled);
  virtual HRESULT VerifyRecordLength(TSettingsGroupEx level, int64_t& value);
  virtual HRESULT VerifyRecordLengthEx(int64_t& value, TMeasuringMode mode, int64_t resolution, uint64_t enabled);
  virtual HRESULT VerifyEarthlockThreshold(int32_t channel, int64_t& value);
  virtual bool IsChannelAvailable(int32_t channel, TMeasuringMode mode, int64_t sampleFrequency, int64_t resolution,
                                  uint64_t enabled);
  virtual bool IsChannelTriggerAvailable(int32_t index, TMeasuringMode mode, int64_t sampleFrequency,
                                         int64_t resolution, uint64_t enabled, int64_t triggerEnabled);
  virtual HRESULT VerifyTriggerTimeout(int64_t& value);
  virtual HRESULT VerifyTriggerTimeoutEx(int64_t& value, TMeasuringMode mode, int64_t sampleFrequency);
  virtual HRESULT VerifyTriggerHoldOffEx(int64_t& value, TMeasuringMode mode);
  virtual HRESULT VerifyTriggerDelay(int64_t& value);
  virtual HRESULT VerifyTriggerDelayEx(int64_t& value, TMeasuringMode mode, int64_t sampleFrequency);
  virtual HRESULT VerifyTriggerTime(int32_t channel, int32_t which, int64_t& value);
  virtual HRESULT VerifyTriggerTimeEx(int32_t channel, int32_t which, int64_t& value, TMeasuringMode mode,
                                      int64_t sampleFrequency, int64_t kind, int64_t condition);

  // ---- measuring control ----
  bool Running() const { return Value(htHW, sgCur, scope_setting::MeasurementCount, -1) != 0; }
  TMeasuringMode Mode() const { return FMode; }
  bool StartNext() const { return FStartNext; }
  bool NewStart() const { return FNewStart; }
  int32_t ConnectionTestInterval() const { return FConnectionTestInterval; }
  int32_t ConnectionTestCounter() const { return FConnectionTestCounter; }
  bool ConnectionTestAllChannels() const { return FConnectionTestAllChannels; }
  int64_t Interval() const { return FInterval; }
  int64_t InitState() const { return FInitState; }
  bool CanHandleInterval() const { return FCanHandleInterval; }
  bool PerformAutoRanging() const { return FPerformAutoRanging; }
  // Null when the driver spaces measurements itself.
  TKxTimerOneShot* StartTimer() const { return FStartTimer.get(); }
  bool IsStartTimerUsedForConnectionTest() const { return FIsStartTimerUsedForConnectionTest; }
  TValidChannel* ValidChannel(int32_t index) const {
    return index >= 0 && size_t(index) < FChan.size() ? FChan[size_t(index)] : nullptr;
  }
  void RegisterChannel(int32_t index, TValidChannel* channel);
  TControlSettings* ControlSettingsObject() const { return FCurrentControlSettings; }
  TConTestIns* ConnectionTestObject() const { return FConnectionTest; }

  void StartIfConnected();
  void StartMeasuring() { StartIfConnected(); }
  void Restart(bool stopped);
  void ApplyOrRestart();
  void ScheduleStart();
  void StopAndStart(bool stopped);
  void NotifyChanges(THWTR kind, TSettingsGroupEx level, TSettingIndex setting, int32_t index);

  // The driver's operations.
  virtual HRESULT ApplyChangedSettings();
  virtual HRESULT ApplySettings(THWTR kind, TSettingMask mask, int32_t index) { return S_OK; }
  virtual void DoStart() {}
  virtual bool Stop();
  virtual void ForceTrigger() {}
  virtual bool IsTriggered() { return false; }
  virtual void TakeData() {}
  virtual bool DoStop() { return false; }
  virtual void DoConnectionTest() {}
  // One result per channel.
  virtual void GetConnectionTestResults(std::vector<TTriState>& results) {}
  virtual void Triggered();
  virtual void RestartIfActive();
  virtual void MeasurementCompleted();
  virtual void DataOverflow();
  virtual void ConnectionTestCompleted();
  virtual void EarthlockError(int32_t channel);
  // Milliseconds of the post-trigger part at the device-level settings.
  virtual int64_t GetPostTriggerDuration();
  virtual void StartTimerElapsed();
  virtual HRESULT PutControlSetting(TSettingIndex setting, int64_t value);
  virtual HRESULT GetControlSetting(TSettingIndex setting, int64_t& value);
  virtual TSettingMask GetControlNativeSupports(uint32_t which) { return (which & 1) ? 0x44 : 0x77; }
  virtual bool GetIsConnected() { return true; }

  // ---- overrides of the instrument bases ----
  double MeasurementStartTime() override;
  HRESULT PutCurrentValue(TSettingIndex setting, int32_t index, int64_t value) override;
  HRESULT PutNextValue(TSettingIndex setting, int32_t index, int64_t value) override;
  HRESULT GetCurrentValue(TSettingIndex setting, int32_t index, int64_t& value) override;
  HRESULT GetNextValue(TSettingIndex setting, int32_t index, int64_t& value) override;
  HRESULT VerifyValue(TSettingIndex setting, int64_t& value) override;
  HRESULT SetTRCurrentIndex(TSettingIndex setting, int32_t index, int64_t n) override;
  HRESULT GetTRCurrentIndex(TSettingIndex setting, int32_t index, int64_t& n) override;
  HRESULT SetTRNextIndex(TSettingIndex setting, int32_t index, int64_t n) override;
  HRESULT GetTRNextIndex(TSettingIndex setting, int32_t index, int64_t& n) override;

 protected:
  ~TValidHW() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // Builds everything from the description, then the parent's step (number, Initialize).
  void AfterConstruction() override;
  void CreateObjects() override;
  void InitObjects() override;
  void ConnectEvents() override;
  void BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override;
  void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

  // The mode memories.
  void PushSetting(TSettingsStack& stack, int32_t index, THWTR kind, TSettingIndex setting);
  void PushAndSet(TSettingsStack& stack, int32_t index, THWTR kind, TSettingIndex setting, int64_t value);
  void PopSetting(TSettingsStack& stack);
  void PopAll(TSettingsStack& stack);

  bool FAsynchronousDataDownload = false;

 private:
  // The construction steps that run after the constructor.
  void BuildFromDescription();
  void CreateValidTriggerOutputs();
  // Values: helpers of the read and write paths.
  TSettingMask WriteMaskAsRead(THWTR kind, TSettingsGroupEx level, int32_t index);
  void BuildSampleFrequencyList();
  QList<int64_t> SortedResolutions() const;
  // The Hz list of a clock source or output frequency or of a bandwidth, as the description gives it.
  QList<double> FrequencyList(TSettingIndex setting, int32_t index, TSettingsGroupEx level) const;
  int32_t ResolutionIndex(int64_t resolution) const;
  HRESULT CheckCapability(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t& value);
  HRESULT CheckTriggerValue(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t& value);
  HRESULT LimitSources(TSettingIndex setting, int64_t& value);
  int64_t DefaultResolution() const;
  TMeasuringMode LevelMode(TSettingsGroupEx level) const;
  // Corrections (valid_hw_validate.cpp).
  void SwitchMode();
  void RecomputeMaxSampleFrequency();
  void RecomputeMaxRecordLength();
  void ReselectAutoResolution();
  void ReverifyTriggerTimes(TSettingsGroupEx level, TMeasuringMode mode);
  HRESULT AdjustMeasurementTime(TSettingIndex setting);
  std::optional<int64_t> HighResolutionLimit();
  void ValidateChannelHW(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t value);
  void CheckChannelAvailability();
  void RemoveUnavailableTriggers();
  void ValidateTriggerIndex(TSettingsGroupEx level, int32_t index);
  void ValidateSources(TSettingsGroupEx level, THWTR kind, TSettingsGroupEx writtenLevel, TSettingIndex setting,
                       int32_t index);
  void ApplyKindMasks(TSettingsGroupEx level, int32_t index);
  void ApplyConditionMasks(TSettingsGroupEx level, int32_t index);
  void MirrorToChannels(TSettingsGroupEx level);
  void SetMaskBit(THWTR kind, TSettingsGroupEx level, int32_t index, TSettingIndex setting, bool on);
  int64_t SourceBitOf(int32_t index) const;
  double RangeVolts(TSettingsGroupEx level, int32_t channel) const;
  TChannelTriggerSettingsRec* TriggerMemory(int32_t channel, int64_t coupling, int64_t kind);
  void SaveTriggerMemory(int32_t channel, int64_t coupling, int64_t kind);
  void RestoreTriggerMemory(int32_t channel, int64_t coupling, int64_t kind);
  // Measuring (valid_hw_measuring.cpp).
  bool DeviceModeIsBlock() const;
  void ConnectionTestChanging(TCustomSettings* sender);
  HRESULT PutConnectionTest(TSettingIndex setting, int64_t value);
  HRESULT GetConnectionTestValue(TSettingIndex setting, int64_t& value);
  void ResetConnectionStates();
  void ShowMessage(const QList<uint32_t>& ids, const QString& subject);

  TValidChannelFactory FChannelFactory;
  QString FDescriptionText;
  TControlSettings* FCurrentControlSettings = nullptr;  // aggregated, freed here
  int64_t FInterval = 0;
  int64_t FInitState = 0;
  bool FCanHandleInterval = false;
  bool FPerformAutoRanging = false;
  std::unique_ptr<TKxTimerOneShot> FStartTimer;
  bool FIsStartTimerUsedForConnectionTest = false;
  TConTestIns* FConnectionTest = nullptr;  // aggregated, freed here
  int32_t FConnectionTestInterval = 0;
  int32_t FConnectionTestIntervalPrevious = 0;
  int32_t FConnectionTestCounter = 0;
  bool FConnectionTestAllChannels = false;
  TMeasuringMode FMode = mmBlock;
  bool FNewStart = false;
  bool FStartNext = false;
  bool FStartPending = false;

  std::unique_ptr<TSettingsTable> FTable;
  QList<int64_t> FSampleFrequencies;
  bool FSampleFrequenciesValid = false;
  std::array<QList<int64_t>, 3> FResolutionLists;  // by level
  std::vector<QList<TChannelTriggerSettingsRec>> FChannelTriggerSettings;
  std::array<int64_t, 2> FOldCoupling{};
  std::array<int64_t, 2> FOldRange{};
  std::array<int64_t, 2> FOldTriggerKind{};
  std::optional<int64_t> FOldSampleFrequency;
  TSettingsStack FModeSettingsStackStream;
  TSettingsStack FModeSettingsStackBlock;
  std::vector<TValidChannel*> FChan;  // not owned: the channel list owns them
  bool FRangeMovedByAutoRanging = false;
};
