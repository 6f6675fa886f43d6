#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application-wide defaults of every instrument's control settings.

#include "coregui/uibase/assignable_component.h"

#include <cstdint>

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

// The control loop's interval for a frame rate: 1000 ms / rate rounded to the nearest integer,
// halves to even (2000 frames per second and above start again at once). False for a rate that
// gives none: one that is no finite number above 0, or one of less than a frame in 49.7 days,
// whose interval exceeds 32 bits. The settings page, the start-up and the instruments take only
// rates that give one.
bool TryFrameRateInterval(double maxFrameRate, uint32_t& interval);

// The one instance, living as long as the application.
TControlDefaultSettings& ControlDefaults();
// Restores Settings from section "Instrument", key "Control settings" (the hexadecimal component
// stream); true when the key held a text. A text that is no such stream, or a frame rate that
// gives no interval of 32 bits, leaves Settings as they are. The start-up loads ControlDefaults()
// this way from the shared settings file.
bool LoadControlDefaults(TControlDefaultSettings& Settings, const TMemIniFile& ini);
