#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The Instrument menu of the main menu: each time it opens, the active instrument's own actions
// (those of the instrument and its trigger, as its toolbar has them) come first, then the
// separator and the window's "Instruments..." and "Instrument information...".

class QMenu;
class TLMSMainForm;

// Puts the active instrument's actions at the head of the menu, replacing the ones it held.
void FillInstrumentMenu(TLMSMainForm& form, QMenu& menu);
// Fills the main menu's Instrument menu each time it is about to open.
void InstallInstrumentMenuItems(TLMSMainForm& form);
