#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's commands for the desktop as a whole: Save, Save as, Save and e-mail, Reload,
// the recent files, Close; the user presets' loading and saving, and the command line's
// description switches.

#include <QString>

#include <cstdint>

class TLMSMainForm;
class TParamStrings;

// The Save family by action tag: 0 Save, 1 Save as, 2 Save and e-mail.
void SaveDesktopCommand(TLMSMainForm& form, int32_t tag);
void ReloadDesktop(TLMSMainForm& form);
void OpenRecentFile(TLMSMainForm& form, const QString& fileName);
// The open instruments stay; everything else of the desktop goes.
void CloseDesktop(TLMSMainForm& form);

// The "Recent files" section: the list's maximum, whether it is shown in the File menu itself,
// and its entries; with updateFileNow the settings file is written at once.
void SaveRecentFiles(TLMSMainForm& form, bool updateFileNow);

// "Description" sets the desktop's description and "zuderer" its reference text; both leave the
// list with their values.
void ApplyDescriptionSwitches(TLMSMainForm& form, TParamStrings& params);

// Joins the commands to a new window.
void InstallFileCommands(TLMSMainForm& form);
