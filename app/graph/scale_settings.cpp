/*
 * Every setter goes through Store, which ignores an equal value and otherwise writes it, repaints
 * the owning scale if there is one and then calls OnChange, so Assign can notify up to three
 * times.
 */
#include "graph/scale_settings.h"

#include "graph/custom_scale.h"

template <typename T>
void TScaleSettings::Store(T& field, T value) {
  if (field == value) return;
  field = value;
  if (FScale) FScale->update();
  if (OnChange) OnChange(this);
}

void TScaleSettings::Assign(const TScaleSettings& source) {
  SetBackGndColor(source.FBackGndColor);
  SetDefaultTextColor(source.FDefaultTextColor);
  SetAlwaysUseDefaultColor(source.FAlwaysUseDefaultColor);
}

void TScaleSettings::SetBackGndColor(TColor value) { Store(FBackGndColor, value); }
void TScaleSettings::SetDefaultTextColor(TColor value) { Store(FDefaultTextColor, value); }
void TScaleSettings::SetAlwaysUseDefaultColor(bool value) { Store(FAlwaysUseDefaultColor, value); }
