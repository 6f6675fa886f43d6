#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The channel that triggers: it owns the channel trigger, whose settings the instrument keeps
// at the channel's index, shows its next settings as interface items (levels and hystereses in
// the channel's range and unit) and stores it in the channel's chunk.

#include "instruments/custom_channel.h"
#include "instruments/owner_triggers.h"

class TCustomTriggerHW;

class TCustomTriggerChannel : public TCustomChannel {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{A4A6E83E-E65A-4437-B865-4D2BDCE3497F}");

  TCustomTriggerChannel(TCustomTriggerHW* parentHW, int32_t channelNr);
  QUuid ClassGUID() const override { return kClassGUID; }

  TChannelTrigger* Trigger() const { return FTrig; }
  TCustomTriggerHW* TriggerInstrument() const;

  // The current record's samples before the trigger.
  int64_t GetPreSamples() override;
  void Changed(uint32_t changes) override;
  void HoldAllChanges(bool fireChanging) override;
  void ReleaseAllChanges() override;
  void NextSettingsChanged(TSettingMask mask) override;
  void InitObjects() override;

  // Told of every change of the current trigger settings, also while held.
  virtual void TriggerChanged(TSettingMask settings);
  virtual HRESULT SetTRCurrent(TSettingIndex setting, int64_t n);
  virtual HRESULT GetTRCurrent(TSettingIndex setting, int64_t& n);
  virtual HRESULT SetTRNext(TSettingIndex setting, int64_t n);
  virtual HRESULT GetTRNext(TSettingIndex setting, int64_t& n);

 protected:
  ~TCustomTriggerChannel() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override;
  void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void ChannelTriggerChanging(TCustomSettings* sender);
  void UpdateLevelItemKind();
  void UpdateLevelRanges();

  TChannelTrigger* FTrig = nullptr;  // aggregated, freed here
};
