#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a generator extension sees of its generator: every setting access, before and after the
// device, and the collected changes. What it produces is recomputed by Update: at once, or after
// a quiet second of the delay timer, and never while an update hold is open.
//
// The extensions of one generator store their published properties in one shared INI text chunk
// "INIS" of the generator's chunk, one section per extension named after its class.

#include "core/objects/interfaces.h"
#include "objectmodel/items/published_class.h"
#include "signals/settings/settings_objects.h"

#include <memory>

class TCustomFG;
class TIFFStream;
class TKxTimerDelay;
class TMemIniFile;
struct TChunkItem;

class TCustomGeneratorExtension : public TPublishedObject {
 public:
  explicit TCustomGeneratorExtension(TCustomFG* owner = nullptr);
  virtual ~TCustomGeneratorExtension();

  // True answers the access itself: the device is not asked. A before-set hook may change the
  // value to be written.
  virtual bool HookBeforeSetFGCurrent(TSettingIndex, int64_t&, HRESULT&) { return false; }
  // Whether HookBeforeSetFGCurrent may answer writes in place of the device at present.
  virtual bool AnswersWritesNow() const { return false; }
  virtual bool HookBeforeGetFGCurrent(TSettingIndex, int64_t&, HRESULT&) { return false; }
  virtual void HookAfterSetFGCurrent(TSettingIndex, int64_t&, HRESULT&) {}
  virtual void HookAfterGetFGCurrent(TSettingIndex, int64_t&, HRESULT&) {}
  virtual void GeneratorChanged(TSettingMask) {}

  // Recomputes what the extension produces.
  virtual void Update() {}
  // The extension's own chunks, children of the generator's chunk: its section of "INIS".
  virtual void SaveToIFFStream(TIFFStream* AIFF, TChunkItem* AParent);
  // Loads inside an update hold, so the loaded settings update once at the end.
  virtual void LoadFromIFFStream(TIFFStream* AIFF, TChunkItem* AChunk);

  // Converts keys of older versions in the extension's section.
  virtual void UpgradeSettings(TMemIniFile&) {}
  // Assigns the writable published properties found as keys of the section. A text that does
  // not fit a property is skipped; the setters clamp what lies outside their limits.
  virtual void ReadSettings(const TMemIniFile& ini);
  // Writes each published property with a getter and a setter, enumerations by value name.
  virtual void WriteSettings(TMemIniFile& ini) const;
  const TPublishedClass* PublishedClass() const override { return BasePublishedClass(); }
  // The description that the classes of extensions name as their parent.
  static const TPublishedClass* BasePublishedClass();
  QString SettingsSection() const { return PublishedClass()->ClassName(); }

  void BeginUpdate() { ++FUpdateCount; }
  // Closing the outermost hold runs an update requested during it.
  void EndUpdate();
  void RequestUpdate();

  TCustomFG* Generator() const { return FGenerator; }
  // The settings the extension drives.
  // Interface of this area; no caller in the program yet.
  TSettingMask SettingsAffected() const { return FSettingsAffected; }
  bool ForceImmediateUpdate() const { return FForceImmediateUpdate; }
  void SetForceImmediateUpdate(bool value) { FForceImmediateUpdate = value; }
  const TKxTimerDelay& TimerDelay() const { return *FTimerDelay; }

 protected:
  TSettingMask FSettingsAffected = 0;

 private:
  void StartUpdate();

  TCustomFG* FGenerator;
  int32_t FUpdateCount = 0;
  bool FUpdateNeeded = false;
  bool FForceImmediateUpdate = false;
  std::unique_ptr<TKxTimerDelay> FTimerDelay;
};
