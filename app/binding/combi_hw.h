#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Several whole instruments measuring as one: one channel list made of the members' channels in
// member order, one pair of settings planes merged from the members' settings, one trigger and,
// per measurement cycle, one time axis that every channel shares. Members are held in ascending
// order of their number; the first is the master. Demo members share one demo coupler, members
// with coupling boards one coupler chain.

#include "binding/combinable_instruments.h"
#include "instruments/control_interfaces.h"
#include "instruments/custom_trigger_hw.h"
#include "signals/settings/combi_instrument_interfaces.h"

#include <array>
#include <memory>
#include <vector>

class TConTestIns;
class TControlSettings;
class TI2CCoupler;
class TObjectReferences;

enum TCooperationMode : uint8_t { cmEqual, cmMasterSlave };

class TCombiHW : public TCustomTriggerHW, public virtual ICombiInstrument, public virtual IControl {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{C50E8504-3787-4924-8471-96B39DA6C57E}");
  // Kinds of merged settings.
  enum TKind : int32_t { kInstrument = 0, kTrigger = 1 };

  explicit TCombiHW(const QString& path = QString());
  QUuid ClassGUID() const override { return kClassGUID; }
  ComPtr<IEnumDevice> GetEnumDevice() override { return nullptr; }
  uint32_t GetNumber() override { return TKXObject::GetNumber(); }

  // ICombiInstrument
  ComPtr<IInstrument> GetInstrument(int32_t index) override;
  int32_t GetInstrumentCount() override { return int32_t(FMembers.size()); }
  bool CanAdd(IInstrument* AInstrument) override { return CanAddInstrument(AInstrument, false); }
  void Add(IInstrument* AInstrument) override { AddInstrument(AInstrument, false); }
  bool AddMultiple(std::vector<ComPtr<IInterface>>& AInstrumentList) override;
  ComPtr<IInstrument> Extract(int32_t nIndex) override;
  void BeginUpdate() override;
  void EndUpdate() override;
  void UpdateCouplerChain() override;

  // IControl: the pace comes from the first member that has one; initialising reaches every member.
  ComPtr<IControlSettings> GetControlSettings() override;

  // Clones every member into a new combination.
  ComPtr<IInstrument> Clone() override;
  void HideNotify() override;

  TCombiType CombiType() const { return FType; }
  // Interface of this area; no caller in the program yet.
  TCooperationMode CooperationMode() const { return FCooperationMode; }
  void SetCooperationMode(TCooperationMode value);
  int32_t ClockMaster() const { return FClockMaster; }
  void SetClockMaster(int32_t index);
  // The time axis the channels of the current cycle share; the first channel read sets it.
  const TKXDataPtr& CombiBase() const { return FCombiBase; }
  void SetCombiBase(const TKXDataPtr& base) { FCombiBase = base; }

  // The members hold the settings: nothing to default.
  void ApplyDefaults(IInstrumentSettings*) override {}
  TSettingMask GetNativeSupports(uint32_t selector, int32_t level) override;
  HRESULT PutCurrentValue(TSettingIndex setting, int32_t index, int64_t value) override;
  HRESULT PutNextValue(TSettingIndex setting, int32_t index, int64_t value) override;
  HRESULT GetCurrentValue(TSettingIndex setting, int32_t index, int64_t& value) override;
  HRESULT GetNextValue(TSettingIndex setting, int32_t index, int64_t& value) override;
  HRESULT SetTRCurrentIndex(TSettingIndex setting, int32_t index, int64_t n) override;
  HRESULT GetTRCurrentIndex(TSettingIndex setting, int32_t index, int64_t& n) override;
  HRESULT SetTRNextIndex(TSettingIndex setting, int32_t index, int64_t n) override;
  HRESULT GetTRNextIndex(TSettingIndex setting, int32_t index, int64_t& n) override;

 protected:
  ~TCombiHW() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  // The members are initialising while stored settings are loaded.
  void BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override;
  void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) override;

  virtual bool CanAddInstrument(IInstrument* AInstrument, bool ABulk);
  // The control settings' callbacks.
  virtual HRESULT PutControlSetting(TSettingIndex setting, int64_t value);
  virtual HRESULT GetControlSetting(TSettingIndex setting, int64_t& value);
  virtual TSettingMask GetControlNativeSupports(uint32_t options);

 private:
  struct TMember {
    ComPtr<IInstrument> instrument;
    ComPtr<ISettings> settings[2][2];  // [kind][plane]; no trigger settings without a trigger
    TSettingMask changes[2][2] = {};   // synchronous bits reported and held back
    TSettingMask trMask[2] = {};       // its trigger sources as bits of the combination's
    int32_t trShift[2] = {};           // the combination channel number of its first channel
  };

  void AddInstrument(IInstrument* AInstrument, bool ABulk);
  bool TakeOverSettings(IInstrument* instrument, int32_t plane);
  void TakeOverTriggerSettings(IInstrument* instrument);
  void AddWrappers(IInstrument* instrument, int32_t firstChannel);
  void MemberHiding(IInterface* object);
  void RemoveMember(int32_t index);
  void ChannelHiding(IInterface* channel);
  void ResetCombinedValues();
  void UpdateChannelCount();
  int32_t IndexOfMember(IInterface* instrument) const;
  int32_t FirstChannelOf(int32_t index) const;
  int32_t ChannelCountOf(int32_t index) const;
  void HoldOwnSettings();
  void ReleaseOwnSettings();
  // Raises the merge of every setting of both planes on the combination's own settings.
  void MergeAll(TSettingMask instrumentBits);
  void RaiseNameChangeWhenDigitsChanged(const QString& countBefore);
  void StopItself();
  void AddHandlers(const TMember& member);
  void RemoveHandlers(const TMember& member);

  // Connection test: written into every member, answered and reported by one member's.
  HRESULT PutConnectionTestSetting(TSettingIndex setting, int64_t value);
  HRESULT GetConnectionTestSetting(TSettingIndex setting, int64_t& value);
  void RememberConnectionTest();
  void ForgetConnectionTest();
  static void OnSubConnectionTestChanged(void* data, IInterface* sender, uint64_t mask);

  // Merged settings.
  static int32_t Row(int32_t kind, int32_t plane) { return kind * 2 + (plane & 1); }
  TSettingMask NativeMask(int32_t kind, bool settable) const;
  HRESULT GetInstrumentValue(int32_t plane, TSettingIndex setting, int64_t& value);
  HRESULT PutInstrumentValue(int32_t plane, TSettingIndex setting, int64_t value);
  HRESULT GetTriggerValue(int32_t plane, TSettingIndex setting, int64_t& value);
  HRESULT PutTriggerValue(int32_t plane, TSettingIndex setting, int64_t value);
  // Writes into every member, the master last; the master's failure, else the others' last.
  HRESULT PutMasterLast(int32_t kind, int32_t plane, TSettingIndex setting, int64_t value);
  HRESULT StartMembers(int32_t plane, int64_t value);
  void MemberSettingsChanged(int32_t kind, int32_t plane, IInterface* sender, TSettingMask mask);
  TSettingMask CollectSynchronousChanges(int32_t kind, int32_t plane, int32_t member, TSettingMask& mask);
  TSettingMask MergeInstrumentChanges(int32_t plane, TSettingMask& mask);
  TSettingMask MergeTriggerChanges(int32_t plane, TSettingMask& mask);
  TSettingMask MergeCommonValues(int32_t kind, int32_t plane, TSettingMask& mask);
  void RebuildSampleFrequencies(int32_t plane, TSettingMask& mask, TSettingMask& changed);
  void RebuildResolutions(int32_t plane, TSettingMask& mask, TSettingMask& changed);
  void UpdateTriggerSourceMapping();
  int64_t MemberSources(const TMember& member, int32_t plane) const;
  bool SetCached(int32_t row, TSettingIndex setting, int64_t value);
  TCustomSettings* OwnSettings(int32_t kind, int32_t plane) const;
  static void OnMemberChanged(void* data, IInterface* sender, uint64_t mask, int32_t kind, int32_t plane);
  template <int Kind, int Plane>
  static void OnMemberChangedOf(void* data, IInterface* sender, uint64_t mask) {
    OnMemberChanged(data, sender, mask, Kind, Plane);
  }
  TNotifySettingMask MemberHandler(int32_t kind, int32_t plane);

  int32_t FHoldUpdateCount = 0;
  TCombiType FType = ctLoose;
  TCooperationMode FCooperationMode = cmEqual;
  int32_t FMasterIndex = 0;
  TSettingMask FCommonSettings[2] = {};
  TSettingMask FNonCommonSettings[2] = {};
  TSettingMask FSynchronousSettings[2] = {};
  bool FNewStart[2] = {};
  std::vector<std::unique_ptr<TI2CCoupler>> FCouplers;  // one per member for boards, same index
  int32_t FClockMaster = -1;
  TKXDataPtr FCombiBase;
  std::vector<TMember> FMembers;
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FInstrumentRefs;
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FChannelRefs;
  std::array<std::array<int64_t, 64>, 4> FValues{};
  TSettingMask FValueValid[4] = {};
  std::vector<int64_t> FSampleFrequencies[2];
  int64_t FSampleFrequencyMaximum[2] = {};  // the maximum each list was built from
  std::vector<int64_t> FResolutions[2];
  bool FHiding = false;
  TControlSettings* FControlSettings = nullptr;  // aggregated, freed here
  TConTestIns* FConnectionTest = nullptr;        // aggregated, freed here
  ComPtr<IInstrumentConnectionTest> FSubInstrumentConnectionTest;
};
