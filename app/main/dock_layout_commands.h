#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument docks' layouts. The docks' popup commands save a dock's toolbar places for
// every instrument of its channel count ("InstrumentDockbar <n>"), or reset them to their tag
// order in row 0 with the saved places erased. The Tools menus' toolbar layouts give the
// instrument and channel toolbars of every dock the registered layouts of one name
// ("Toolbars"/"Instrument" and "Channel"). The INI file is written at once.

#include <QString>

#include <cstdint>

class TLMSMainForm;

// index: the dock's place among the instrument docks; other values do nothing.
void SaveInstrumentDockLayout(TLMSMainForm& form, int32_t index);
void ResetInstrumentDockLayout(TLMSMainForm& form, int32_t index);

// Stores the layout name for instrument and channel toolbars and rebuilds every dock with it.
void ApplyInstrumentToolbarScheme(TLMSMainForm& form, const QString& name);

// The popup's two entries, acting on the dock the popup was opened on, and an entry per
// registered instrument layout in the Tools menus, checked while both stored names are its.
void InstallInstrumentDockPopup(TLMSMainForm& form);
void InstallInstrumentToolbarSchemes(TLMSMainForm& form);
