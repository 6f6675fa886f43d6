#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic set-up's defaults in INI section "AutoSetup": which settings it adjusts and how
// long it may measure. The one reading and writing of these keys, for start-up, the defaults'
// saving and the settings page.

#include "binding/auto_setup.h"

class TMemIniFile;

struct TAutoSetupSettings {
  TSetupKinds SetupKinds = kAllSetupKinds;
  double MeasureTimeMaxOnce = 2.0;        // seconds
  double MeasureTimeMaxContinuous = 0.5;  // seconds
};

// Each kind's key defaults to on.
TSetupKinds IniReadSetupKinds(const TMemIniFile& ini);
void IniWriteSetupKinds(TMemIniFile& ini, TSetupKinds kinds);
TAutoSetupSettings IniReadAutoSetupSettings(const TMemIniFile& ini);
void IniWriteAutoSetupSettings(TMemIniFile& ini, const TAutoSetupSettings& settings);
// Equal kinds and times; a time that is not a number never compares equal.
bool SameAutoSetupSettings(const TAutoSetupSettings& a, const TAutoSetupSettings& b);
