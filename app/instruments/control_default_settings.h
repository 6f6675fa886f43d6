#pragma once
// The application-wide defaults of every instrument's control settings.

#include "coregui/uibase/assignable_component.h"

class TMemIniFile;

class TControlDefaultSettings : public TAssignableComponent {
  Q_OBJECT
  Q_PROPERTY(double MaxFrameRate READ MaxFrameRate WRITE SetMaxFrameRate)

 public:
  Q_INVOKABLE TControlDefaultSettings() = default;
  double MaxFrameRate() const { return FMaxFrameRate; }
  void SetMaxFrameRate(double value) { FMaxFrameRate = value; }

 private:
  double FMaxFrameRate = 30.0;  // frames per second
};

// The one instance, living as long as the application.
TControlDefaultSettings& DefaultControlSettings();
// Reads the defaults from section "Instrument", key "Control settings" (the hexadecimal
// component stream). A missing key, a text that is no such stream, or a frame rate that gives
// no interval of 32 bits leaves the defaults as they are.
void ReadDefaultControlSettings(const TMemIniFile& ini);
// The same from the shared settings file, at start-up.
void ReadDefaultControlSettings();
