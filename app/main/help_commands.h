#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The Help menu's and the instrument-information commands and the application's help and hint
// handlers. "Check for updates" sends the update check the user asks for
// (services/updates/update_check.h).

#include <QString>

#include <cstdint>

class TLMSMainForm;

// "en" or "nl", whichever of English (1033) and Dutch (1043) comes first in the text table's
// language chain; "en" when neither does.
QString GetHelpLanguage();
// "Help"/"Online help address": the maker's web site, ending in "/".
QString OnlineHelpAddress();
// The page of a help context: the online address, the help language, "/node/" and the context.
QString OnlineHelpPage(int32_t helpContext);
// The long part of a hint (after the first "|", the whole hint without one) on one line: every
// CR LF becomes ", ".
QString HintLine(const QString& hint);

// The application's help handler: asks whether to show the online help when a local help file
// exists (the answer may be remembered); the local file opens in the desktop's viewer unless
// the answer is Yes; the online page opens otherwise.
void ApplicationHelp(int32_t helpContext);

void InstrumentsInfoExecute(TLMSMainForm& form);
void ManualExecute();
void QuickReferenceExecute();
void HelpExecute();
void HotkeysExecute();
void CheckForUpdatesExecute();
void AboutExecute();

// Process-wide: the help handler.
void InstallHelpCommands();
// Joins the handlers to the window's actions and shows hints on its status bar.
void ConnectHelpCommands(TLMSMainForm& form);
// Ends the hints on the status bar as the window begins to go: its status bar and layout go
// before the controls whose tool tips change as they leave.
void StopHintsOnStatusBar(TLMSMainForm& form);
