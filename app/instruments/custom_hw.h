#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The root of every oscilloscope. Its current settings (what the data on screen was measured
// with) and next settings (what the user edits for the next start) route every read and write
// into virtual operations, so a descendant decides what a setting is. It owns the channel list,
// the device record, the last measurement time and the time base that the channels of one
// measurement share; it publishes the next settings as interface items, turns measurement
// requests into writes of settings 3 and 4, and saves itself with its channels ("INST").

#include "core/objects/shared_records.h"
#include "data/kx_data.h"
#include "signals/save_options.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/source_sink.h"

#include <functional>
#include <memory>
#include <vector>

class TCustomChannel;
class TColorPool;

// The native-supports selector: bit 0 asks for the writable (1) or readable (0) mask, bits 8 to
// 15 name the kind (0 instrument and channel settings, 1 trigger settings), bits 16 to 23 the
// index (0 the instrument, n the channel numbered n - 1, then the trigger inputs).
namespace native_supports {
constexpr uint32_t kWritable = 1;
constexpr uint32_t kTriggerKind = 0x100;
constexpr uint32_t Kind(uint32_t selector) { return (selector >> 8) & 0xFF; }
constexpr uint32_t Index(uint32_t selector) { return (selector >> 16) & 0xFF; }
constexpr uint32_t WithIndex(uint32_t selector, uint32_t index) {
  return (selector & ~0xFF0000u) | ((index & 0xFF) << 16);
}
}  // namespace native_supports

// Options and results of instrument and channel chunks, beside kWithoutData (option: no measurement
// data; result: none was read).
namespace instrument_chunk {
constexpr uint32_t kSettingsOnly = 0x8000;  // option: no current settings, data or measurement time
constexpr uint32_t kContinuousStored = 0x2000000;
constexpr uint32_t kExtraEnabledChannelStored = 0x4000000;  // an enabled channel this instrument lacks
}  // namespace instrument_chunk

class TCustomHW : public TCustomDevice,
                  public virtual IInstrument,
                  public virtual IInstrumentInternal,
                  public virtual ISourceContainer {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{97A833CD-9A43-451B-8AEF-A15DE5606AF0}");

  // The path names the device for descendants; the base does not use it.
  explicit TCustomHW(const QString& path = QString());
  QUuid ClassGUID() const override { return kClassGUID; }
  TFourChars GetChunkTypeID() override { return "INST"; }
  const TPublishedClass* PublishedClass() const override;

  // ICurNext
  ComPtr<ISettings> GetCurrent() override;
  ComPtr<ISettings> GetNext() override;
  ComPtr<ISettings> GetCurNext(int32_t index) override;
  // IInstrument
  uint32_t GetKind() override { return FDeviceInfo->DeviceBase.dwKind; }
  ComPtr<IChannel> GetChannel(int32_t index) override;
  uint32_t GetChannelCount() override { return FChannelCount; }
  uint32_t GetInstrumentChannelCount() override { return FChannelCount; }
  ComPtr<IInstrumentSettings> GetInstrumentSettings() override { return GetInstrumentSettingsByIndex(0); }
  ComPtr<IInstrumentSettings> GetNextInstrumentSettings() override { return GetInstrumentSettingsByIndex(1); }
  ComPtr<IInstrumentSettings> GetInstrumentSettingsByIndex(int32_t index) override;
  void RequestMeasurements(int64_t count) override;
  void SetSetting4(int64_t value) override;
  ComPtr<IInstrument> Clone() override;
  TMultiCastEvent<IInterface*, uint32_t>& OnChannelListChanged() override { return FOnChannelListChanged; }
  // IInstrumentInternal: set without a notice.
  double GetLastMeasurementTime() override { return FLastMeasurementTime; }
  void SetLastMeasurementTime(double value) override { FLastMeasurementTime = value; }
  // ISourceContainer: the channels.
  ComPtr<ISource> GetOutput(int32_t index) override;
  int32_t GetOutputCount() override { return int32_t(FChannelCount); }
  int32_t IndexOfOutput(ISource* output) override;

  // The serial number of a device record of version 0, else 0.
  uint32_t GetNumber() override;
  // The alias with nfAliasIfAvailable; otherwise the name, then "(number)" unless nfNoNumber.
  QString GetName(int32_t nDepth, TNameFlags options) override;
  QString GetName() override { return TCustomDevice::GetName(); }
  void DoChanged() override;
  // Stops measuring, tells the channels' sinks, then every holder of the instrument and of its
  // channels.
  void HideNotify() override;

  // Channels register from their constructor and leave from their destructor; the channels
  // behind the position are renumbered.
  void InsertChannel(int32_t index, TCustomChannel* channel);
  void RemoveChannel(TCustomChannel* channel);
  void ChannelConstructed() { ++FChannelCount; }
  void ChannelDestroyed() { --FChannelCount; }
  // Null outside the list.
  TCustomChannel* ChannelObject(int32_t index) const;
  bool Initialized() const { return FInitialized; }
  TInstrumentSettings* Settings(int32_t index) const { return FSettings[index & 1]; }
  TInstrumentSettings* CurrentSettings() const { return FSettings[0]; }
  TInstrumentSettings* NextSettings() const { return FSettings[1]; }
  const TDeviceInstrument& DeviceInfo() const { return *FDeviceInfo; }
  // The time base of the current measurement; the first channel that builds its data sets it.
  const TKXDataPtr& Base() const { return FBase; }
  void SetBase(const TKXDataPtr& base) { FBase = base; }
  // True only while a channel moves its range into its auto-range bounds.
  bool RangeChangeByAutoRanging() const { return FRangeChangeByAutoRanging; }
  void SetRangeChangeByAutoRanging(bool value) { FRangeChangeByAutoRanging = value; }
  const std::vector<int32_t>& Resolutions() const { return FResolutions; }
  void Clear() { ClearData(); }

  // The colours channels take by their number, for the whole program.
  static TColorPool& DefaultColorPool();
  // Makes the simulated copy of an instrument kind; installed by the demo instrument, which the
  // base cannot name. The description is empty when the kind's built-in model is meant (the
  // base), else the text to build the copy from (the valid instrument: the model's short name
  // followed by its description). Without a factory, Clone answers null.
  using TCloneFactory = std::function<ComPtr<IInstrument>(uint32_t kind, const QString& description)>;
  static void SetCloneFactory(TCloneFactory factory);
  static ComPtr<IInstrument> CloneThroughFactory(uint32_t kind, const QString& description);

  // Descendants decide what the settings are.
  // SampleFrequency := 1e11, then DataSize := 5000; validating descendants correct both.
  virtual void ApplyDefaults(IInstrumentSettings* settings);
  // Now less the current record's duration; Now when that cannot be computed. In days.
  virtual double MeasurementStartTime();
  virtual void NewMeasurement();
  virtual int32_t GetUserCount() { return 1; }
  virtual void GetDeviceInstrument(TDeviceInstrument& record) { record = *FDeviceInfo; }
  virtual TSettingMask NativeSupportsCurrent(uint32_t selector) { return GetNativeSupports(selector, 0); }
  virtual TSettingMask NativeSupportsNext(uint32_t selector) { return GetNativeSupports(selector, 1); }
  // Level 0 current, 1 next; nothing is supported in the base.
  virtual TSettingMask GetNativeSupports(uint32_t selector, int32_t level) { return 0; }
  // Index -1 addresses the instrument, 0 .. ChannelCount - 1 a channel. The base checks the
  // arguments and answers E_NOTIMPL.
  virtual HRESULT PutCurrentValue(TSettingIndex setting, int32_t index, int64_t value);
  virtual HRESULT PutNextValue(TSettingIndex setting, int32_t index, int64_t value);
  // E_ACCESSDENIED and E_INVALIDARG set value to 0; E_NOTIMPL leaves it.
  virtual HRESULT GetCurrentValue(TSettingIndex setting, int32_t index, int64_t& value);
  virtual HRESULT GetNextValue(TSettingIndex setting, int32_t index, int64_t& value);
  // The next settings' check of a written value: sample frequency and record length at least 1.
  virtual HRESULT VerifyValue(TSettingIndex setting, int64_t& value);
  // Called before channel index is created.
  virtual void ChannelCreating(int32_t index) {}
  // Brings the items in step with the changed next settings.
  virtual void NextSettingsChanged(TSettingMask flags);
  // The enumerator of the devices of the class; null where there is none.
  // Interface of this area; no caller in the program yet.
  virtual ComPtr<IEnumDevice> GetEnumDevice() = 0;
  // Every channel's data, and the last measurement time.
  virtual void ClearData();

 protected:
  ~TCustomHW() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void InitObjects() override;
  void ConnectEvents() override;
  void BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override;
  void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  void BeforeSaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

  // The device record; descendants fill it when they know the device.
  TDeviceInstrument& DeviceRecord() { return *FDeviceInfo; }
  // The channels as interfaces, in channel order; filled by the descendant that creates them.
  std::vector<ComPtr<IChannel>> FChannels;
  // Raised by a descendant whose channels change after it was made.
  void ChannelListChanged() { FOnChannelListChanged.Fire(OwnUnknown(), channel_list_change::Channels); }

 private:
  HRESULT CheckValueAccess(int32_t index) const;
  void RegisterSettingsItems();
  void CurrentSettingsChanging(TCustomSettings* sender);
  void NextSettingsChanging(TCustomSettings* sender);
  void DefaultColorsChanged(TColorPool* pool);
  void RefillLists(TSettingMask flags);
  void LoadNextSettingsChecked(TIFFStream* AIFF, PChunkItem chunk);

  bool FInitialized = false;
  TInstrumentSettings* FSettings[2] = {nullptr, nullptr};  // aggregated, freed here
  std::vector<TCustomChannel*> FChannelsObj;               // not owned
  uint32_t FChannelCount = 0;
  std::unique_ptr<TDeviceInstrument> FDeviceInfo;
  double FLastMeasurementTime = 0;
  TKXDataPtr FBase;
  std::vector<int32_t> FResolutions;
  ComPtr<IInterface> FBusyCookie;
  bool FRangeChangeByAutoRanging = false;
  TMultiCastEvent<IInterface*, uint32_t> FOnChannelListChanged;
};
