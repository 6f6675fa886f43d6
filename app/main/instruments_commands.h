#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The Instruments command, which shows the instrument manager window beside the main window,
// and the Select language command. While the manager window is open, the window's device opener
// stays quiet.

class TInstrumentsDialog;
class TLMSMainForm;

// Shows the manager window, or brings the open one to the front.
void ShowInstrumentsDialog(TLMSMainForm& form);
// The open manager window, or none.
// Interface of this area; no caller in the program yet.
TInstrumentsDialog* InstrumentsDialog(TLMSMainForm& form);
// Lets the user choose the language of the texts; the choice applies from the next start.
void SelectLanguage();

// Joins the Instruments and Select language actions to the window.
void InstallInstrumentsCommands(TLMSMainForm& form);
