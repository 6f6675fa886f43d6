#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of the function generator's display panel: one process-wide settings object that
// the user picks by scheme name, the seven built-in schemes, and the event that tells every open
// generator display that the colours changed.

#include <QString>

#include "coregui/routines/colour_routines.h"
#include "coregui/uibase/assignable_component.h"

template <class... Args>
class TMultiCastEvent;

struct TLCDColors {
  TColor BackGround = 0;
  TColor On = 0;    // lit segments
  TColor Half = 0;  // lit segments of a disabled display
  TColor Off = 0;   // unlit segments
};

class TGeneratorDisplaySettings : public TAssignableComponent {
  Q_OBJECT
  Q_PROPERTY(int BackGroundColor READ BackGroundColor WRITE SetBackGroundColor)
  Q_PROPERTY(int LCDOffColor READ LCDOffColor WRITE SetLCDOffColor)
  Q_PROPERTY(int LCDHalfColor READ LCDHalfColor WRITE SetLCDHalfColor)
  Q_PROPERTY(int LCDOnColor READ LCDOnColor WRITE SetLCDOnColor)

 public:
  Q_INVOKABLE explicit TGeneratorDisplaySettings(QObject* parent = nullptr) : TAssignableComponent(parent) {}

  const TLCDColors& LCDColors() const { return FLCDColors; }
  void SetLCDColors(const TLCDColors& value) { FLCDColors = value; }
  TColor BackGroundColor() const { return FLCDColors.BackGround; }
  void SetBackGroundColor(TColor value) { FLCDColors.BackGround = value; }
  TColor LCDOffColor() const { return FLCDColors.Off; }
  void SetLCDOffColor(TColor value) { FLCDColors.Off = value; }
  TColor LCDHalfColor() const { return FLCDColors.Half; }
  void SetLCDHalfColor(TColor value) { FLCDColors.Half = value; }
  TColor LCDOnColor() const { return FLCDColors.On; }
  void SetLCDOnColor(TColor value) { FLCDColors.On = value; }

 private:
  TLCDColors FLCDColors;
};

// Assigns the built-in scheme of exactly that name (case-sensitive); false, and nothing
// changed, for any other name.
bool AssignScheme(TAssignableComponent* AComponent, const QString& AName);
// The settings in force ("Ocean" until set); owned by the application.
TGeneratorDisplaySettings* CurrentGeneratorDisplaySettings();
// Takes the colours of AComponent into the settings in force and tells every display.
void SetGeneratorDisplaySettings(TAssignableComponent* AComponent);
// Fired with the settings in force after they changed.
TMultiCastEvent<TGeneratorDisplaySettings*>& GeneratorDisplaySettingsChanged();
