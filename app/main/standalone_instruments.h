#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Standalone network instruments in the main window: the monitor in the object tree with its
// toolbar, a downloaded measurement loaded as the desktop, the current desktop uploaded as an
// instrument's settings file once the setup is checked to run on its own, an instrument's
// settings file downloaded into the workspace, and an instrument switched back to be used as an
// ordinary one.

#include <QString>

class IStandaloneInstrument;
class IStandaloneInstrumentsMonitor;
class TLMSMainForm;

void HookStandaloneMonitor(TLMSMainForm& form, IStandaloneInstrumentsMonitor* monitor);
// Clears the workspace and keeps only the open instruments and generators of that name (the
// short name and serial number) or alias; an empty name closes them all. By name, a name no
// device has is taken as an alias.
void CloseDevicesExcept(TLMSMainForm& form, const QString& name, bool byAlias);
// Every open demo instrument and generator takes the alias of the named device behind "DI ".
void SetDemoInstrumentAliases(const QString& name);

// The checks in order; the first failure is reported and answers false.
bool CanUploadSettings(TLMSMainForm& form, IStandaloneInstrument* instrument);
void UploadSettings(TLMSMainForm& form, IStandaloneInstrument* instrument);
void DownloadSettings(TLMSMainForm& form, IStandaloneInstrument* instrument);
void OpenAsInstrument(TLMSMainForm& form, IStandaloneInstrument* instrument);

// The monitor's events as the window handles them.
void LastSelectedMeasurementChanged(TLMSMainForm& form);
// Raises the error KXID_COULD_NOT_LOAD_THE_FILE and the file name for a file that holds no desktop.
void LastSelectedMeasurementLocallyAvailable(TLMSMainForm& form);
void UpdateStandaloneTreeColors(TLMSMainForm& form);

// The display name of the device-list item the window waits for to open it as an instrument.
QString& StandaloneOpenAsInstrumentName(TLMSMainForm& form);
