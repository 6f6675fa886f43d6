#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The device-loading settings of a device kind's section ("Instrument", "Generator") in the
// application settings: the init file a newly opened device loads first, whether it starts
// right after opening, and its running state after settings were loaded into it.

#include <QString>

#include <cstdint>

enum TDeviceLoadStart : uint8_t { dlsNever, dlsAlways, dlsKeepState, dlsLoadState };

// The stored texts "never", "always", "keepstate", "loadstate"; only the exact text counts, any
// other (another letter case too) is dlsNever.
TDeviceLoadStart TextToDeviceLoadStart(const QString& AText);
QString DeviceLoadStartText(TDeviceLoadStart AValue);

// "Init file" when "Init with file" is on, else empty; the file may name a chunk in it as the
// file name, "?" and the chunk path.
QString GetDeviceInitFile(const QString& ASection);
bool GetDeviceStartAfterOpening(const QString& ASection, bool ADefault);
// "Start after load", ADefault when the key is missing.
TDeviceLoadStart GetDeviceLoadStart(const QString& ASection, TDeviceLoadStart ADefault);

// Interface of this area; no caller in the program yet.
QString GetGeneratorInitFile();
bool GetGeneratorStartAfterOpening();
TDeviceLoadStart GetGeneratorLoadStart();
