#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The oscilloscope of the hardware library, single or combined: the valid instrument over one
// library handle. Library events arrive on the library's thread and only post a message to the
// instrument's hidden window; everything else runs on the main thread. Settings go to the device
// in a fixed order and come back verified, the capability description is asked of the library,
// and each finished measurement is read, synchronously or by a background read, into the
// channels. A removed device either disconnects (to reconnect later) or ends the instrument.

#include "arrays/array_interfaces.h"
#include "binding/libkorvex_objects.h"
#include "core/platform/message_queue.h"
#include "instruments/valid_hw_kxdata.h"
#include "signals/signal_interfaces.h"

#include <QHash>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class TCustomLibKorvexBattery;
class TLibKorvexDebugFrm;
class TLibKorvexADCSpurCompensationHook;
class TObjectReferences;
class TLibKorvexChannel;
class TLibKorvexDemoGenerator;
class IFunctionGenerator;
struct TLibKorvexDownload;

class TLibKorvexHW : public TValidHWKXData, public virtual ILibKorvexWCMI {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{1A0A833C-33FF-4A68-BAB1-13BED7B6F55A}");
  static constexpr uint32_t kMsgEvent = 2371;
  static constexpr uint32_t kMsgDownloadDone = 0x0400 + 1;

  // Over a handle the caller opened (and keeps) or, with bDenySetting, as a passive copy.
  TLibKorvexHW(uint32_t deviceHandle, bool bDenySetting);
  // Opens "/LibKorvex/Scp<serial>"; raises Exception for any other path or a device that does
  // not open. The instrument owns the handle it opened.
  static ComPtr<TLibKorvexHW> CreateFromPath(const QString& path);
  QUuid ClassGUID() const override { return kClassGUID; }
  const TPublishedClass* PublishedClass() const override;

  // ILibKorvexWCMI
  uint32_t Handle() override { return FDeviceHandle; }
  TCustomLibKorvexBattery* Battery() override { return FBattery.get(); }
  TMultiCastEvent<ILibKorvexDevice*, uint32_t>& OnRSSIChanged() override { return FOnRSSIChanged; }
  double GetRSSI(uint32_t serialNumber) override;
  bool IsClockSynchronized() override { return FIsClockSynchronized; }
  TMultiCastEvent<IInterface*>& OnIsClockSynchronizedChanged() override { return FOnIsClockSynchronizedChanged; }
  void SetRSSI(uint32_t serialNumber, double value);
  void SetIsClockSynchronized(bool value);

  uint32_t DeviceHandle() const { return FDeviceHandle; }
  bool IsOwnDeviceHandle() const { return FIsOwnDeviceHandle; }
  bool DenySetting() const { return FDenySetting; }
  bool Started() const { return FStarted; }
  int32_t ConsecutiveRfFailures() const { return FConsecutiveRfFailures; }
  int32_t PendingDownloads() const { return FGetChannelDataFromDeviceAsyncPending; }
  bool DownloadUnderWay() const { return FChannelDataRawDownloading != nullptr; }
  bool AsynchronousDataDownload() const { return FAsynchronousDataDownload; }
  bool AutoReconnect() const { return FAutoReconnect; }
  // The fan runs whatever the temperature; false for a device without a switchable fan.
  bool ForceFanOn() const;
  void SetForceFanOn(bool value);
  void SetAutoReconnect(bool value);
  TLibKorvexChannel* LibKorvexChannel(int32_t index) const;
  // The generator whose settings the first channel may follow; null while there is none.
  IFunctionGenerator* DemoGenerator() const;
  void SetDemoGenerator(IFunctionGenerator* generator);
  void ApplyDemoGeneratorSettings();
  TLibKorvexADCSpurCompensationHook* ADCSpurCompensationHook() const { return FADCSpurCompensationHookObj.get(); }

  ComPtr<IInstrument> Clone() override;
  void Disconnect();
  // Reopens the device after Disconnect and sends every setting again; nothing when connected.
  void Reconnect();
  // The hidden window's procedure.
  intptr_t WndProc(const TMessage& message);
  TWindowHandle WindowHandle() const;

  // ---- the model's operations ----
  bool GetIsConnected() override { return FDeviceHandle != 0; }
  void ApplyDefaults(IInstrumentSettings* settings) override;
  HRESULT ApplyChangedSettings() override;
  HRESULT ApplySettings(THWTR kind, TSettingMask mask, int32_t index) override;
  void DoStart() override;
  bool Stop() override;
  void ForceTrigger() override;
  bool IsTriggered() override;
  void TakeData() override;
  bool DoStop() override;
  void DoConnectionTest() override;
  void GetConnectionTestResults(std::vector<TTriState>& results) override;
  void MeasurementCompleted() override;
  void ConnectionTestCompleted() override;
  void StartTimerElapsed() override;
  HRESULT SetValue(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t value) override;
  int64_t GetValidPreSampleCount() override;

  void VerifySampleFrequencies(QList<int64_t>& list, TMeasuringMode mode, int64_t resolutionMode, int64_t resolution,
                               uint64_t enabled) override;
  HRESULT VerifyRecordLengthEx(int64_t& value, TMeasuringMode mode, int64_t resolution, uint64_t enabled) override;
  HRESULT VerifyEarthlockThreshold(int32_t channel, int64_t& value) override;
  bool IsChannelAvailable(int32_t channel, TMeasuringMode mode, int64_t sampleFrequency, int64_t resolution,
                          uint64_t enabled) override;
  bool IsChannelTriggerAvailable(int32_t index, TMeasuringMode mode, int64_t sampleFrequency, int64_t resolution,
                                 uint64_t enabled, int64_t triggerEnabled) override;
  HRESULT VerifyTriggerTimeoutEx(int64_t& value, TMeasuringMode mode, int64_t sampleFrequency) override;
  HRESULT VerifyTriggerDelayEx(int64_t& value, TMeasuringMode mode, int64_t sampleFrequency) override;
  HRESULT VerifyTriggerTimeEx(int32_t channel, int32_t which, int64_t& value, TMeasuringMode mode,
                              int64_t sampleFrequency, int64_t kind, int64_t condition) override;

  // Sends every supported setting (after a reconnect): the channel enables first.
  void ApplyAllSettings();
  // Stores what the library applied; a refusal (negative status) stores nothing.
  HRESULT StoreAppliedValue(THWTR kind, int32_t index, TSettingIndex setting, int64_t returned);
  // Level k (0 or 1) of channel c as a relative value x 2^52; kept relative whatever the device's
  // level mode. The value stored.
  int64_t SetTriggerLevel(int32_t channel, int32_t k, int64_t value);

 protected:
  ~TLibKorvexHW() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void AdjustCapabilities(TMemIniFile& ini) override;
  void CreateObjects() override;
  void BeforeDestruction() override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  using TDownloadList = std::vector<ComPtr<IArrayNew>>;

  bool GetIsConnectedConst() const { return FDeviceHandle != 0; }
  void FillDeviceRecord();
  void ReadCalibrationDate();
  void ReadMembers();
  void RegisterItems();
  void SetEventCallback(bool on);
  void HandleEvent(uint32_t event, uint32_t value);
  void DataReady();
  void RadioLinkFailure();
  void Removed();
  void StartFailed();
  void SetHandleOfParts(uint32_t handle);
  bool DeviceInBlockMode() const;
  bool MeasurementsPending() const { return Value(htHW, sgCur, scope_setting::MeasurementCount, -1) != 0; }
  // Channel enables as the library's flag array.
  std::vector<uint8_t> ChannelFlags(uint64_t mask) const;
  uint32_t ModeBitOf(TMeasuringMode mode) const { return 1u << mode; }

  // The download (libkorvex_hw_download.cpp).
  void GetChannelDataFromDeviceAsync();
  // The read job of a new list, its arrays made and locked; nothing is read yet.
  std::shared_ptr<TLibKorvexDownload> PrepareDownload(const std::shared_ptr<TDownloadList>& list);
  void FreeChannelDataDownloading() { FChannelDataRawDownloading.reset(); }
  uint32_t GetDataFlags(TSettingMask pendingChanges) const;
  void DownloadFinished(const TMessage& message);
  // Each channel of the list gets its data set; none when nothing was copied.
  void TakeChannelData(TDownloadList& list, uint64_t copied);
  void FollowAutoRanging(TLibKorvexChannel* channel, int32_t index);

  uint32_t FDeviceHandle = 0;
  bool FIsOwnDeviceHandle = false;
  bool FDenySetting = false;
  int32_t FConsecutiveRfFailures = 0;
  int32_t FGetChannelDataFromDeviceAsyncPending = 0;
  int64_t FAsynchronousDataLowIndexStream = 0;
  std::shared_ptr<TDownloadList> FChannelDataRawDownloading;
  std::shared_ptr<TDownloadList> FChannelDataRawReady;
  uint64_t FChannelDataRawReadyCopied = 0;
  std::unique_ptr<TMessageWindow> FWindow;
  // Top-level window of its own; cleared when the user's closing destroys it.
  QPointer<TLibKorvexDebugFrm> FDebugForm;
  // The event callback's user data: the library may call until the callback is cleared.
  std::unique_ptr<TWindowHandle> FCallbackWindow;
  bool FStarted = false;
  bool FInDisconnect = false;
  bool FRemoving = false;
  int64_t FNumMeasurementsOnReconnect = 0;
  std::vector<std::array<int64_t, 6>> FSupportsSetOnReconnect;
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FCloneReferences;
  ComPtr<TLibKorvexADCSpurCompensationHook> FADCSpurCompensationHookObj;
  std::unique_ptr<TCustomLibKorvexBattery> FBattery;
  QHash<uint32_t, double> FRSSIs;
  TMultiCastEvent<ILibKorvexDevice*, uint32_t> FOnRSSIChanged;
  bool FIsClockSynchronized = false;
  TMultiCastEvent<IInterface*> FOnIsClockSynchronizedChanged;
  bool FAutoReconnect = false;
  std::unique_ptr<TLibKorvexDemoGenerator> FDemoGenerator;
};
