#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One settings face for several settings objects: the callbacks of a settings object its user
// builds, writing into every referenced object and reading from the first. Steers the current
// and next planes of an instrument at once.

#include "core/objects/hide_object.h"
#include "signals/settings/settings_objects.h"

#include <memory>

class TObjectReferences;

class TMultiSettingsCombiner : public TInterfacedHideObject {
 public:
  // The answer while no object is referenced (access denied).
  static constexpr HRESULT kNoSettings = static_cast<HRESULT>(0x80070005u);

  explicit TMultiSettingsCombiner(IInterface* controller = nullptr);

  // The settings objects served, in the order added; an object that hides itself leaves.
  TObjectReferences& OrginalReferences() { return *FOrginalReferences; }

  // The last object's result; kNoSettings with none.
  HRESULT Put(TSettingIndex setting, int64_t n);
  // The first object's answer; kNoSettings with none.
  HRESULT Get(TSettingIndex setting, int64_t& n);
  // Options bit 0: the settable mask, else the readable one; OR-ed over the objects.
  TSettingMask GetNativeSupports(uint32_t options);

  // A settings object of class T (a TCustomSettings) served by combiner.
  template <class T>
  static T* NewServedSettings(TMultiSettingsCombiner* combiner) {
    return NewObject<T>(
        nullptr, [combiner](TSettingIndex s, int64_t n) { return combiner->Put(s, n); },
        [combiner](TSettingIndex s, int64_t& n) { return combiner->Get(s, n); },
        [combiner](uint32_t options) { return combiner->GetNativeSupports(options); });
  }

 protected:
  ~TMultiSettingsCombiner() override;

 private:
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FOrginalReferences;
};
