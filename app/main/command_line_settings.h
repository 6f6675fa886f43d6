#pragma once
// Settings files named on the command line for the devices open at start-up: "-s<i> <file>" for
// oscilloscope i, "-g<i> <file>" for generator i, "-sa"/"-ga" for every one of the kind, and a
// bare "-s"/"-g" (or the first "-l" file holding that kind of settings) for the first device
// that asks. A device given such a file skips its initialisation file.

#include "main/device_settings_loading.h"

#include <cstdint>

class TLMSMainForm;

// Loads the file that the parameters name for device index of the kind; false when they name
// none, or when the named file does not exist.
bool ApplyCommandLineSettingsFile(TLMSMainForm& form, TDeviceSettingsKind kind, int32_t index);
