#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window does when an oscilloscope opens or is about to close: tree, scheme and
// toolbars, the active instrument, a graph of its first channels, its initialisation file and
// automatic start; the menu of instruments that can still be opened; and the window's reactions
// to an instrument's settings (toolbars rebuilt when they change, the recording index offered
// after a streaming run).

#include "signals/devices/device_list.h"

#include <QString>

#include <cstdint>

class IInstrument;
class ISettings;
class QMenu;
class TLMSMainForm;

// The change bits the window follows.
inline constexpr uint64_t kInstrumentToolbarsChanged = 0x4;  // instrument settings: rebuild the toolbars
inline constexpr uint64_t kInstrumentRunEnded = 0x10;        // instrument settings: measurements still to take
inline constexpr uint64_t kActiveQuickActionsChanged = 0x6;  // second settings: quick functions' enabled state
inline constexpr uint64_t kActiveQuickChecksChanged = 0x20;  // second settings: quick functions' checks

// The short name without number, as usage traces name an instrument.
QString InstrumentShortName(IInterface* instrument);

void InstrumentOpened(TLMSMainForm& form, IInstrument* instrument);
void InstrumentClosing(TLMSMainForm& form, IInstrument* instrument);
// Aliases, tree, scheme and the instrument's toolbars.
void AddInstrument(TLMSMainForm& form, IInstrument* instrument);
// An open device that is an instrument joins the window (AddInstrument) and becomes the active
// instrument when there is none.
void JoinOpenInstrument(TLMSMainForm& form, IInterface* device);
// The first "Channels in graph" channels in an empty graph, while the view holds fewer than
// "Instruments in graph" graphs; the lower half of the instrument's channels on left scales.
void AddInstrumentToGraph(TLMSMainForm& form, IInstrument* instrument);
// Every channel of the instrument reports a name change, so its displays refresh.
void NotifyChannelsChanged(IInstrument* instrument);

// The window's part of a change of the active instrument: settings handler, tree mark, the
// previous dock page's shortcuts, instruments-information command. Then, changed or not, the
// active instrument's dock page takes the shortcuts and its tab is selected. Both are called by
// SetActiveInstrument.
void ActiveInstrumentChanging(TLMSMainForm& form, IInstrument* previous, IInstrument* next);
void SelectActiveInstrumentTab(TLMSMainForm& form, IInstrument* active);

// True when the change was handled.
bool InstrumentSettingsChanged(TLMSMainForm& form, ISettings* settings, uint64_t mask);
bool ActiveInstrumentSettingsChanged(TLMSMainForm& form, ISettings* settings, uint64_t mask);
// The recording index of a run that began at dateTime (days since 1899-12-30), in folder.
QString RecordingIndexFileName(const QString& folder, double dateTime);

// One entry per device-list item of those kinds that is not open, in list order; the menu is
// enabled exactly when it has entries. The caller passes an empty menu.
void FillOpenDeviceMenu(QMenu* menu, TDeviceKinds kinds);
// Opens the device-list item at that index; nothing for an index past the list.
void OpenDeviceMenuItemClick(int32_t index);
