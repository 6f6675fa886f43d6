/*
 * Fans one settings object out to several: its callbacks query ISettings from the referenced
 * sources anew at each call, write to all of them and read from the first.
 */
#include "binding/multi_settings_combiner.h"

#include "core/objects/object_references.h"

TMultiSettingsCombiner::TMultiSettingsCombiner(IInterface* controller)
    : TInterfacedHideObject(controller), FOrginalReferences(new TObjectReferences(false), FreeReferences) {}

TMultiSettingsCombiner::~TMultiSettingsCombiner() = default;

HRESULT TMultiSettingsCombiner::Put(TSettingIndex setting, int64_t n) {
  // Also the answer when sources exist but none offers ISettings.
  HRESULT result = kNoSettings;
  for (int32_t i = 0; i < FOrginalReferences->SourceCount(); ++i)
    if (const ComPtr<ISettings> settings = QueryAs<ISettings>(FOrginalReferences->Sources(i)))
      result = settings->Put(setting, n);
  return result;
}

HRESULT TMultiSettingsCombiner::Get(TSettingIndex setting, int64_t& n) {
  if (FOrginalReferences->SourceCount() == 0) return kNoSettings;
  // Only source 0 is asked; if it lacks ISettings, the later ones are not tried.
  const ComPtr<ISettings> settings = QueryAs<ISettings>(FOrginalReferences->Sources(0));
  return settings ? settings->Get(setting, n) : kNoSettings;
}

TSettingMask TMultiSettingsCombiner::GetNativeSupports(uint32_t options) {
  TSettingMask mask = 0;
  // A set bit means that at least one source supports the setting: 01 and 10 give 11.
  for (int32_t i = 0; i < FOrginalReferences->SourceCount(); ++i)
    if (const ComPtr<ISettings> settings = QueryAs<ISettings>(FOrginalReferences->Sources(i)))
      mask |= (options & 1) ? settings->GetNativeSupportsSet() : settings->GetNativeSupportsGet();
  return mask;
}
