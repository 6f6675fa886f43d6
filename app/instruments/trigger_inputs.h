#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Trigger inputs: additional trigger sources of an instrument (external inputs, generator
// events), each with its ID, name, use flag and kind, kept in a list that only grows. Their
// settings live in the instrument's settings table at the input's index.

#include "instruments/trigger.h"

#include <vector>

class TTriggerInput : public TTrigger, public virtual ITriggerInput {
 public:
  TTriggerInput(IInterface* controller, TGetSupports nativeSupportsCurrent, TGetSupports nativeSupportsNext,
                TPutFunctionIndex currentPut, TGetFunctionIndex currentGet, TPutFunctionIndex nextPut,
                TGetFunctionIndex nextGet);

  // ITriggerInput
  uint32_t GetID() override { return FID; }
  QString GetName() override { return FName; }
  ComPtr<ITriggerInputSettings> GetCurrentSettings() override { return GetTriggerSettings(sgCur); }
  ComPtr<ITriggerInputSettings> GetNextSettings() override { return GetTriggerSettings(sgNext); }
  ComPtr<ITriggerInputSettings> GetTriggerSettings(TSettingsGroup level);

  // The input's index in the instrument's settings table less one (channel count plus position).
  int32_t Index() const { return FIndex; }
  void SetIndex(int32_t index) { FIndex = index; }
  // Names the input after the ID.
  void SetID(uint32_t id);
  void SetName(const QString& name) { FName = name; }
  // Not used, and the first kind it offers.
  void Init();

  // The index travels in bits 16 to 23 of the options.
  TSettingMask NativeSupportsCurrent(uint32_t options) override;
  TSettingMask NativeSupportsNext(uint32_t options) override;
  // With parentChunk the input first adds its own "TINP" container.
  uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& parentChunk, uint32_t dwOptions) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  int32_t FIndex = 0;
  uint32_t FID = 0;
  QString FName;
  TPutFunctionIndex FSetTRCurrent, FSetTRNext;
  TGetFunctionIndex FGetTRCurrent, FGetTRNext;
};

class TCustomTriggerInputs : public TOwnInterfacedObject, public virtual ITriggerInputs {
 public:
  TCustomTriggerInputs(IInterface* controller, TGetSupports nativeSupportsCurrent, TGetSupports nativeSupportsNext,
                       TPutFunctionIndex currentPut, TGetFunctionIndex currentGet, TPutFunctionIndex nextPut,
                       TGetFunctionIndex nextGet);

  // ITriggerInputs; an index outside the list raises EListError.
  int32_t GetCount() override { return int32_t(FInputObjects.size()); }
  ComPtr<ITriggerInput> GetInput(int32_t index) override;
  TTriggerInput* GetInputObject(int32_t index) const;

  // Only grows: new inputs get their index (position plus IndexOffset) and the name
  // "Input " followed by the character 48 + position.
  void SetCount(int32_t count);
  int32_t IndexOffset() const { return FIndexOffset; }
  void SetIndexOffset(int32_t offset) { FIndexOffset = offset; }
  void Init();
  void HoldChanges();
  void ReleaseChanges();

  // Every stored "TINP" container loads into the first input of its ID; an ID without device
  // number matches device 1 and the reverse.
  virtual uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions);
  // Each input in its own "TINP" container inside AChunk.
  virtual uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions);

 protected:
  ~TCustomTriggerInputs() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  std::vector<TTriggerInput*> FInputObjects;  // owned
  int32_t FIndexOffset = 0;
  TGetSupports FNativeSupportsGetCurrentFunction, FNativeSupportsGetNextFunction;
  TPutFunctionIndex FSetTRCurrent, FSetTRNext;
  TGetFunctionIndex FGetTRCurrent, FGetTRNext;
};

// Whether a stored trigger input or output ID names the object of ID: equal, or equal but for
// a device number of 1 on one side only.
bool TriggerIDMatches(uint32_t id, uint32_t stored);
