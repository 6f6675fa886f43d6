#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files named on the command line for the open devices: "-s<n> file" for instrument n,
// "-sa file" for every instrument and "-s file" (or the first "-l" file of instrument settings)
// for the first device that asks; "g" in place of "s" for the generators.

#include "main/device_settings_loading.h"

#include <cstdint>

class TLMSMainForm;

// Applies the settings file given for device index of the kind; false when none is given, the
// file does not exist or its load failed. A file for one device is taken out of the parameters,
// one for all devices stays.
bool ApplyCommandLineSettingsFile(TLMSMainForm& form, TDeviceSettingsKind kind, int32_t index);

// A new parameter set: each open instrument gets the file given for it; with none open the
// first "-l" file of instrument settings is loaded; then each open generator.
void ApplyCommandLineSettingsFiles(TLMSMainForm& form);
