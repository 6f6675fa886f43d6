#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The main toolbars' view commands, the toolbar limits that loaded desktops and measurement
// templates carry, and the colour schemes that switch the appearance of the whole program.

#include <QString>

#include <cstdint>

class TLMSMainForm;

constexpr int32_t kColorSchemeCount = 6;

// Shows or hides main toolbar index; its view command follows.
void SetToolbarVisible(TLMSMainForm& form, int32_t index, bool visible);

// Reads the limits from a template's INI text: each main toolbar named in section
// "Main toolbars" takes the key's visibility, and its state before is kept for the restore.
// Toolbars not named there are left alone and forget any kept state. "InstrumentDock"/"Visible"
// shows or hides the instrument tabs and docks. "Channels"/"DemoForceACV"
// gives every channel of an active demo instrument AC coupling in the settings in force (or, when
// those cannot be written, from the next measurement on).
void ApplyTemplateToolbarLimits(TLMSMainForm& form, const QString& iniText);
// Gives every toolbar that the limits touched its state from before them and shows the
// instrument docks.
void RestoreTemplateToolbarLimits(TLMSMainForm& form);

// Stores the five settings of colour scheme index and gives every graph of the window the
// display scheme.
void ApplyColorScheme(TLMSMainForm& form, int32_t index);
// The scheme whose five settings are all in use; -1 when the settings match none.
int32_t ColorSchemeInUse();

// The object tree's visibility as the user chose it goes into the "Show object tree" setting.
void FollowObjectTreeChoice(bool shown);

// Joins the commands to the window's actions and menus.
void InstallToolbarCommands(TLMSMainForm& form);
