#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The channels of a combined instrument: each wraps one channel of a member with its own number
// in the combination. Settings, probe gain and data are the member channel's; changes of the
// member channel are raised again by the wrapper, and so is its connection test, which the
// wrapper offers only when the member channel has one. The trigger wrapper also forwards the channel
// trigger and puts its data on the time axis that all channels of one cycle share.

#include "instruments/custom_trigger_channel.h"

#include <memory>
#include <vector>

class IChannelConnectionTest;
class IKxInterfaceItem;
class TCombiHW;
class TConTestChan;
class TObjectRef;
class TSourceEventsSingleSink;

// What both wrappers share, over either channel base.
template <class TBase>
class TWrapperChannelT : public TBase {
 public:
  TWrapperChannelT(TCombiHW* AOwner, int32_t nChan, IChannel* Chan);

  QString GetName(int32_t nDepth, TNameFlags options) override;
  QString GetName() override { return TBase::GetName(); }
  double GetMinVal() override;
  double GetMaxVal() override;
  int64_t GetDataSize() override;
  void* GetDataPointer() override;
  bool GetSampleCodeRuns(TSampleCodeRuns& ARuns) override;
  double GetProbeGain() override;
  void SetProbeGain(double gain) override;
  // The wrapper does not react to its own current settings: the member does.
  void CurrentSettingsChanged(TSettingMask) override {}
  TSettingMask NativeSupportsCurrent(uint32_t selector) override { return NativeSupports(selector, 0); }
  TSettingMask NativeSupportsNext(uint32_t selector) override { return NativeSupports(selector, 1); }
  HRESULT GetCurrentValue(TSettingIndex setting, int64_t& value) override;
  HRESULT PutCurrentValue(TSettingIndex setting, int64_t value) override;
  HRESULT GetNextValue(TSettingIndex setting, int64_t& value) override;
  HRESULT PutNextValue(TSettingIndex setting, int64_t value) override;

  const ComPtr<IChannel>& MemberChannel() const { return FChannelI; }

 protected:
  ~TWrapperChannelT() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // Once the settings objects exist: the member's data type, probe gain and demo-signal items.
  void Initialize() override;
  // A simulated member loads its signal from the wrapper's chunk.
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  virtual TSettingMask NativeSupports(uint32_t selector, int32_t plane);
  // Which channels hear of coming new data: the enabled ones, or all.
  virtual bool AnnounceToAllChannels() const { return false; }
  // The member channel went away: drop what refers to it.
  virtual void DetachFromMember();
  ComPtr<ISettings> MemberPlane(int32_t plane) const;

  TCombiHW* FCombi;
  ComPtr<IChannel> FChannelI;
  ComPtr<ISource> FChannelSourceI;

 private:
  void MemberChannelChanged(uint32_t changes);
  void MemberChannelHiding();
  void ForwardDemoSignalItems();
  void DropForwardedItems();
  static void OnMemberCurrentChanged(void* data, IInterface*, uint64_t mask);
  static void OnMemberNextChanged(void* data, IInterface*, uint64_t mask);
  static void OnMemberConnectionTestChanged(void* data, IInterface*, uint64_t mask);
  HRESULT PutConnectionTestSetting(TSettingIndex setting, int64_t value);
  HRESULT GetConnectionTestSetting(TSettingIndex setting, int64_t& value);
  TSettingMask ConnectionTestNativeSupports(uint32_t selector);
  void DetachFromConnectionTest();

  std::unique_ptr<TSourceEventsSingleSink, void (*)(TSourceEventsSingleSink*)> FEventSink;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FChannelRef;
  ComPtr<ISettings> FMemberSettings[2];                    // the planes the handlers are attached to
  std::vector<ComPtr<IKxInterfaceItem>> FForwardedItems;   // the member's, listed as the wrapper's
  ComPtr<IChannelConnectionTest> FChannelConnectionTestI;  // the member channel's, none without
  TConTestChan* FConnectionTest = nullptr;                 // aggregated, freed here
  bool FAnnouncing = false;
};

class TWrapperChannel : public TWrapperChannelT<TCustomChannel> {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5B8E1C3A-7D64-4F0E-9A21-C6D0B4E7F312}");
  using TWrapperChannelT<TCustomChannel>::TWrapperChannelT;
  // Made only by its combined instrument, never by the registry.
  const TSignalClass& SignalClass() const override;
};

class TWrapperTriggerChannel : public TWrapperChannelT<TCustomTriggerChannel> {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{9C40F7B2-2E58-4B1D-8D63-A7F5E90C14D6}");
  TWrapperTriggerChannel(TCombiHW* AOwner, int32_t nChan, IChannel* Chan);
  const TSignalClass& SignalClass() const override;

  // The member's data set, on the combination's axis of the cycle.
  TKXDataPtr GetData() override;
  void Changed(uint32_t changes) override;
  HRESULT SetTRCurrent(TSettingIndex setting, int64_t n) override;
  HRESULT GetTRCurrent(TSettingIndex setting, int64_t& n) override;
  HRESULT SetTRNext(TSettingIndex setting, int64_t n) override;
  HRESULT GetTRNext(TSettingIndex setting, int64_t& n) override;

 protected:
  ~TWrapperTriggerChannel() override;
  TSettingMask NativeSupports(uint32_t selector, int32_t plane) override;
  bool AnnounceToAllChannels() const override { return true; }
  void DetachFromMember() override;

 private:
  void DetachTriggerHandlers();
  static void OnTriggerCurrentChanged(void* data, IInterface*, uint64_t mask);
  static void OnTriggerNextChanged(void* data, IInterface*, uint64_t mask);

  ComPtr<ISettings> FMemberTrigger[2];
  TKXDataPtr FCombiData;
};

extern template class TWrapperChannelT<TCustomChannel>;
extern template class TWrapperChannelT<TCustomTriggerChannel>;
