#pragma once
// What a device does after its settings were loaded from a file: the setting "Start after load"
// of the device kind's section in the application settings.

#include <QString>

#include <cstdint>

enum TDeviceLoadStart : uint8_t { dlsNever, dlsAlways, dlsKeepState, dlsLoadState };

// The value of "Start after load" in section wsSection ("never", "always", "keepstate",
// "loadstate", any case); ADefault when missing or unknown.
TDeviceLoadStart GetDeviceLoadStart(const QString& wsSection, TDeviceLoadStart ADefault);
