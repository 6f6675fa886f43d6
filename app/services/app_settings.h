#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application's own settings in the shared INI store, read at every call so that a change
// in the settings window takes effect at once.

#include "signals/devices/device_load_start.h"

#include <QString>

#include <cstdint>

class TMemIniFile;

// True when the program was started with "-console": no window is shown and nothing asks.
bool IsConsoleMode();
void SetConsoleMode(bool value);

// "ApplicationGeneral"/"AdvancedMode", default true: the one the objects' settings windows read.
// Interface of this area; no caller in the program yet.
bool AdvancedModeEnabled();
// "ApplicationGeneral"/"Multiple instances", default false.
bool AllowMultipleInstances();
// "ApplicationGeneral"/"Default command line" while "Use default command line" is on, else empty.
QString GetDefaultCommandLine();

// Whether the object tree's side panel is shown; with the "file overrides" values a loaded
// desktop that stores its own panel state decides.
enum TShowObjectTree : int32_t { sotAlways, sotAlwaysSetFileOverrides, sotNeverSetFileOverrides, sotNever };
// "ApplicationGeneral"/"Show object tree", stored as "Always", "Always, setting file overrides",
// "Never, setting file overrides" or "Never". Older files stored a Boolean, which reads as the
// "file overrides" value of its choice; an empty, missing or unknown value reads as
// sotNeverSetFileOverrides.
TShowObjectTree GetShowObjectTree();
void SetShowObjectTree(TShowObjectTree value);
// The same rule on a given INI, and the value's text written there.
TShowObjectTree ReadShowObjectTree(const TMemIniFile& ini);
void WriteShowObjectTree(TShowObjectTree value, TMemIniFile& ini);
// The text without its enclosing double quotes, when it has both.
QString StripEnclosingQuotes(const QString& text);
// Whether the value hides the panel.
bool HidesObjectTree(TShowObjectTree value);

// Whether the key "Enabled" exists in "CheckForUpdates" / "UsageStatistics".
bool CheckForUpdatesSettingExists();
bool UsageStatisticsSettingExists();
// Those keys, default false.
bool GetCheckForUpdatesEnabled();
bool GetUsageStatisticsEnabled();
// "UsageStatistics"/"Id"; when empty a new GUID without braces is written there and the INI saved.
QString GetUsageStatisticsId();

// "Instrument"/"Auto create combi instruments", default true.
bool GetAutoCreateCombiInstruments();
// "Instrument"/"Start after opening", default true.
bool InstrumentStartAfterOpening();
// The settings file a newly opened instrument loads first; empty when "Init with file" is off.
// Interface of this area; no caller in the program yet.
QString GetInstrumentInitFile();
// "Instrument"/"Start after load", default dlsLoadState.
TDeviceLoadStart InstrumentStartAfterLoad();
// How many opened instruments go into graphs at most (0 to 10, default 2; 0: none), and how many
// of an instrument's channels each one shows (1 to 16, default 1).
int32_t GetInstrumentsInGraph();
int32_t GetChannelsInGraph();
// "AutoFiles"/"AutoSaveDesktop" and "AutoFiles"/"AutoLoadLastAutoSavedDesktop", default false.
bool GetAutoSaveDesktop();
bool GetAutoLoadLastAutoSavedDesktop();
