#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument that triggers: it owns the instrument trigger and the lists of trigger inputs
// and outputs, publishes their next settings as interface items (the channels' trigger items
// forwarded under the channel's label), stores them in its chunk and routes every trigger
// setting through eight virtual operations that validating descendants fill.

#include "instruments/custom_hw.h"
#include "instruments/owner_triggers.h"
#include "instruments/trigger_inputs.h"
#include "instruments/trigger_outputs.h"

class TCustomTriggerHW : public TCustomHW {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{D6F20A74-BDA4-4875-8129-2596EB27C85A}");
  // Trigger items take their categories from here downward.
  static constexpr int32_t kCategoryTriggerSource = 3500;

  explicit TCustomTriggerHW(const QString& path = QString());
  QUuid ClassGUID() const override { return kClassGUID; }

  TInstrumentTrigger* Trigger() const { return FTrig; }
  TCustomTriggerInputs* TriggerInputs() const { return FTriggerInputs; }
  TCustomTriggerOutputs* TriggerOutputs() const { return FTriggerOutputs; }
  int32_t& UICategoryTriggerSource() { return FUICategoryTriggerSource; }
  const TSubDeviceInfoDynArray& SubDeviceInfo() const { return FSubDeviceInfo; }
  void SetSubDeviceInfo(const TSubDeviceInfoDynArray& value) { FSubDeviceInfo = value; }

  // The moment of the trigger: Now less the post-trigger part of the current record.
  double MeasurementStartTime() override;
  // Also gives "PreSamples" its ranges in samples and seconds.
  void NextSettingsChanged(TSettingMask flags) override;

  // Trigger settings of the instrument.
  virtual HRESULT SetTRCurrent(TSettingIndex setting, int64_t n) { return SetTRCurrentIndex(setting, -1, n); }
  virtual HRESULT GetTRCurrent(TSettingIndex setting, int64_t& n) { return GetTRCurrentIndex(setting, -1, n); }
  virtual HRESULT SetTRNext(TSettingIndex setting, int64_t n) { return SetTRNextIndex(setting, -1, n); }
  virtual HRESULT GetTRNext(TSettingIndex setting, int64_t& n) { return GetTRNextIndex(setting, -1, n); }
  // Index -1 the instrument, 0 .. N - 1 a channel, N .. N + T - 1 a trigger input. Here: while
  // destroyed E_ACCESSDENIED, outside that range E_INVALIDARG, else E_NOTIMPL; the reads set n
  // to 0 with the first two.
  virtual HRESULT SetTRCurrentIndex(TSettingIndex setting, int32_t index, int64_t n);
  virtual HRESULT GetTRCurrentIndex(TSettingIndex setting, int32_t index, int64_t& n);
  virtual HRESULT SetTRNextIndex(TSettingIndex setting, int32_t index, int64_t n);
  virtual HRESULT GetTRNextIndex(TSettingIndex setting, int32_t index, int64_t& n);

 protected:
  ~TCustomTriggerHW() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void InitObjects() override;
  void BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override;
  void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

  // Made by the descendant before Initialize, after its channels, so that CreateObjects finds
  // them; a count of 0 makes no list. The inputs follow the channels in the settings table.
  void CreateTriggerInputs(int32_t count);
  void CreateTriggerOutputs(int32_t count);

  int32_t FTriggerInputCount = 0;
  int32_t FTriggerOutputCount = 0;
  TTriggerOutputClass FTriggerOutputClass = TriggerOutputClassOf<TTriggerOutputDummy>();

 private:
  HRESULT CheckTriggerAccess(int32_t index);
  QString TriggerInputLabel(TTriggerInput* input);
  void ForwardChannelTriggerItems();
  void RegisterTriggerInputItems();
  void RegisterTriggerOutputItems();
  void RegisterInstrumentTriggerItems();
  void InstrumentTriggerChanging(TCustomSettings* sender);
  void TriggerInputChanging(TCustomSettings* sender);

  TInstrumentTrigger* FTrig = nullptr;  // aggregated, freed here
  TSubDeviceInfoDynArray FSubDeviceInfo;
  int32_t FUICategoryTriggerSource = kCategoryTriggerSource;
  TCustomTriggerInputs* FTriggerInputs = nullptr;    // aggregated, freed here
  TCustomTriggerOutputs* FTriggerOutputs = nullptr;  // aggregated, freed here
  std::vector<QString> FTriggerInputLabels;          // by input position, as registered
};
