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
TControlDefaultSettings& ControlDefaults();
// Restores Settings from section "Instrument", key "Control settings" (the hexadecimal component
// stream); true when the key held a text. A text that is no such stream, or a frame rate that
// gives no interval of 32 bits, leaves Settings as they are. The start-up loads ControlDefaults()
// this way from the shared settings file.
bool LoadControlDefaults(TControlDefaultSettings& Settings, const TMemIniFile& ini);
