#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The colour set a scale draws with.

#include <functional>

#include "coregui/routines/colour_routines.h"

class TCustomScale;

class TScaleSettings {
 public:
  explicit TScaleSettings(TCustomScale* AOwner = nullptr) : FScale(AOwner) {}

  // Copies the colours through the setters, so the owner repaints and OnChange fires.
  void Assign(const TScaleSettings& source);

  TColor BackGndColor() const { return FBackGndColor; }
  TColor DefaultTextColor() const { return FDefaultTextColor; }
  bool AlwaysUseDefaultColor() const { return FAlwaysUseDefaultColor; }
  void SetBackGndColor(TColor value);
  void SetDefaultTextColor(TColor value);
  void SetAlwaysUseDefaultColor(bool value);
  TCustomScale* Scale() const { return FScale; }

  std::function<void(TScaleSettings*)> OnChange;

 private:
  template <typename T>
  void Store(T& field, T value);

  TColor FBackGndColor = RGBColor(0, 0, 0);
  TColor FDefaultTextColor = RGBColor(255, 255, 255);
  bool FAlwaysUseDefaultColor = false;
  TCustomScale* FScale;
};
