#include "processing/selfcomputing/windowed_spectrum_settings.h"

#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"

const char* MeasurementDataRangeTraceName(TMeasurementDataRange value) {
  switch (value) {
    case mdrAllSamples: return "AllSamples";
    case mdrPostSamplesOnly: return "PostSamplesOnly";
    case mdrPreSamplesOnly: return "PreSamplesOnly";
  }
  return "";
}

void RegisterWindowedSpectrumItems(TKxInterfaceItemListObjectForward* items, TPublishedObject* block,
                                   const TWindowedSpectrumTexts& texts) {
  const auto property = [&](const char* name, uint32_t text) {
    return dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(block, name, text, kUICategorySettings));
  };
  property("WindowType", texts.windowType);
  TKxPropertyObject* alpha = property("WindowGaussianParamAlpha", texts.gaussianAlpha);
  alpha->AddAttributeFloatMin(2);
  alpha->AddAttributeControlIsSub(true);
  items->SetVisible("WindowGaussianParamAlpha", false);
  property("MeasurementDataRange", texts.dataRange);
  property("LimitTo2Powers", texts.limitTo2Powers)->AddAttributeControlIsSub(true);
}
