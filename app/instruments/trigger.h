#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A trigger object: the current and next settings of one trigger, stored as "TRCU" and "TRNE"
// in its owner's chunk. It is aggregated by its owner (instrument, channel or trigger-input
// list), which answers the interfaces it does not and counts its references. None of these
// objects holds values: reads and writes end in the owner's functions.

#include "core/iff/iff_stream.h"
#include "core/objects/shared_records.h"
#include "instruments/trigger_settings.h"

#include <array>

class TTrigger : public TOwnInterfacedObject, public virtual ITrigger {
 public:
  TTrigger(IInterface* controller, TGetSupports nativeSupportsCurrent, TGetSupports nativeSupportsNext);

  // ICurNext
  ComPtr<ISettings> GetCurrent() override { return GetCurNext(sgCur); }
  ComPtr<ISettings> GetNext() override { return GetCurNext(sgNext); }
  ComPtr<ISettings> GetCurNext(int32_t index) override;

  TCachedSettings* Current() const { return FSettings[sgCur]; }
  TCachedSettings* Next() const { return FSettings[sgNext]; }
  const std::array<TCachedSettings*, 2>& SettingsObj() const { return FSettings; }
  // Report changed settings: their cached values go and the listeners hear of them.
  void CurrentChanged(TSettingMask settings) { Changed(sgCur, settings); }
  void NextChanged(TSettingMask settings) { Changed(sgNext, settings); }
  void Changed(TSettingsGroup level, TSettingMask settings);

  // The owner's masks for trigger settings (kind 1 in bits 8 to 15 of the options).
  virtual TSettingMask NativeSupportsCurrent(uint32_t options);
  virtual TSettingMask NativeSupportsNext(uint32_t options);
  // With the settings-only option the current settings are neither read nor written. Missing
  // chunks leave the values; the result is 0.
  virtual uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions);
  // parentChunk is for descendants that add a container of their own.
  virtual uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& parentChunk, uint32_t dwOptions);

 protected:
  ~TTrigger() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // Created by the descendants; freed here.
  std::array<TCachedSettings*, 2> FSettings{};

 private:
  TGetSupports FNativeSupportsGetCurrentFunction;
  TGetSupports FNativeSupportsGetNextFunction;
};
