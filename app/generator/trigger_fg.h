#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A generator with triggers: its own trigger, the trigger inputs that can start it and the
// trigger outputs it drives, their settings published as items and their reads and writes
// routed to numbered operations. Index -1 is the generator's own trigger, FChannelCount + k
// trigger input k. Here every access is refused; the validated generator answers them.

#include "generator/custom_fg.h"

#include <QStringList>

class TInstrumentTrigger;
class TCustomTriggerInputs;
class TCustomTriggerOutputs;

class TCustomTriggerFG : public TCustomFG {
 public:
  explicit TCustomTriggerFG(IInterface* controller);

  TInstrumentTrigger* Trig() const { return FTrig; }
  TCustomTriggerInputs* TriggerInputs() const { return FTriggerInputs; }
  TCustomTriggerOutputs* TriggerOutputs() const { return FTriggerOutputs; }
  // The path of a trigger input's item: the trigger text ID, the input's name, the property.
  QString TriggerInputItemName(int32_t input, const char* property) const;

  HRESULT PutTriggerCurrent(TSettingIndex setting, int64_t n) { return PutTriggerInputCurrent(setting, -1, n); }
  HRESULT GetTriggerCurrent(TSettingIndex setting, int64_t& n) { return GetTriggerInputCurrent(setting, -1, n); }
  HRESULT PutTriggerNext(TSettingIndex setting, int64_t n) { return PutTriggerInputNext(setting, -1, n); }
  HRESULT GetTriggerNext(TSettingIndex setting, int64_t& n) { return GetTriggerInputNext(setting, -1, n); }
  virtual HRESULT PutTriggerInputCurrent(TSettingIndex setting, int32_t index, int64_t n);
  virtual HRESULT GetTriggerInputCurrent(TSettingIndex setting, int32_t index, int64_t& n);
  virtual HRESULT PutTriggerInputNext(TSettingIndex setting, int32_t index, int64_t n);
  virtual HRESULT GetTriggerInputNext(TSettingIndex setting, int32_t index, int64_t& n);

 protected:
  ~TCustomTriggerFG() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void InitObjects() override;
  void ConnectEvents() override;
  // After the generator's own children: the own trigger, the inputs, the outputs.
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

  // E_ACCESSDENIED while destroying, E_INVALIDARG outside -1 .. the last input, else E_NOTIMPL.
  HRESULT CheckTriggerIndex(int32_t index) const;
  virtual void TriggerSettingsChanging(TCustomSettings* sender);
  virtual void TriggerChanged(int32_t index, TSettingMask changes);
  void UpdateTriggerInputItems(int32_t index, TSettingMask changes);

  TInstrumentTrigger* FTrig = nullptr;  // owned, as are the lists
  int32_t FTriggerInputCount = 0, FTriggerOutputCount = 0;
  TCustomTriggerInputs* FTriggerInputs = nullptr;
  TCustomTriggerOutputs* FTriggerOutputs = nullptr;

 private:
  void RegisterTriggerInputItems();
  void RegisterTriggerOutputItems();

  QStringList FTriggerInputNames;
};
