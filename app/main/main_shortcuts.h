#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How the main window takes keys as shortcuts: the left and right arrow keys belong to the
// active window when that is a tool window; the process-wide action lists come first; a space
// bar that no action claims marks an event in every graph.

class QKeyEvent;
class TLMSMainForm;

// False for the left and right arrow keys while the main window is not the active window.
bool MainFormIsShortCut(const TLMSMainForm& form, const QKeyEvent& event);
// True when the key was handled: by an action list while the main window is the active
// window, or, as the plain space bar, by marking events on every graph of the window's view.
bool MainFormShortCut(TLMSMainForm& form, const QKeyEvent& event);
