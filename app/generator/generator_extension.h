#pragma once
// What a generator extension sees of its generator: every setting access, before and after the
// device, and the collected changes.

#include "core/objects/interfaces.h"
#include "signals/settings/settings_objects.h"

class TCustomGeneratorExtension {
 public:
  virtual ~TCustomGeneratorExtension() = default;
  // True answers the access itself: the device is not asked. A before-set hook may change the
  // value to be written.
  virtual bool HookBeforeSetFGCurrent(TSettingIndex, int64_t&, HRESULT&) { return false; }
  virtual bool HookBeforeGetFGCurrent(TSettingIndex, int64_t&, HRESULT&) { return false; }
  virtual void HookAfterSetFGCurrent(TSettingIndex, int64_t&, HRESULT&) {}
  virtual void HookAfterGetFGCurrent(TSettingIndex, int64_t&, HRESULT&) {}
  virtual void GeneratorChanged(TSettingMask) {}
};
