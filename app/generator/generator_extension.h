#pragma once
// What a generator extension sees of its generator: every setting access, before and after the
// device, and the collected changes. What it produces is recomputed by Update: at once, or after
// a quiet second of the delay timer, and never while an update hold is open.

#include "core/objects/interfaces.h"
#include "signals/settings/settings_objects.h"

#include <memory>

class TCustomFG;
class TIFFStream;
class TKxTimerDelay;
struct TChunkItem;

class TCustomGeneratorExtension {
 public:
  explicit TCustomGeneratorExtension(TCustomFG* owner = nullptr);
  virtual ~TCustomGeneratorExtension();

  // True answers the access itself: the device is not asked. A before-set hook may change the
  // value to be written.
  virtual bool HookBeforeSetFGCurrent(TSettingIndex, int64_t&, HRESULT&) { return false; }
  virtual bool HookBeforeGetFGCurrent(TSettingIndex, int64_t&, HRESULT&) { return false; }
  virtual void HookAfterSetFGCurrent(TSettingIndex, int64_t&, HRESULT&) {}
  virtual void HookAfterGetFGCurrent(TSettingIndex, int64_t&, HRESULT&) {}
  virtual void GeneratorChanged(TSettingMask) {}

  // Recomputes what the extension produces.
  virtual void Update() {}
  // The extension's own chunks, children of the generator's chunk.
  virtual void SaveToIFFStream(TIFFStream*, TChunkItem* /*AParent*/) {}
  virtual void LoadFromIFFStream(TIFFStream*, TChunkItem* /*AChunk*/) {}

  void BeginUpdate() { ++FUpdateCount; }
  // Closing the outermost hold runs an update requested during it.
  void EndUpdate();
  void RequestUpdate();

  TCustomFG* Generator() const { return FGenerator; }
  // The settings the extension drives.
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
