#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Which windows take the keyboard when they open. Window managers give a new tool window no focus
// of their own accord, so a window the user has just asked for would leave his keys with the
// window he asked from: Escape would go nowhere and Alt+F4 would close the main window instead.

class QWidget;

// Whether a window opening now opens for the user: one of the program's windows has the keyboard,
// so the user works in the program, and nothing is loading (the windows of a desktop open beside
// the work, not into it). A window that opens while another program has the keyboard opens
// behind it.
bool OpensForTheUser();

// Activates a window that is being shown when it opens for the user; the window manager maps it
// with the keyboard.
void TakeKeyboardWhenOpenedForTheUser(QWidget& window);

// Whether the widget's window has the keyboard now. Controls that take the focus when the mouse
// enters or leaves them ask this, not only whether their window is the active one: Qt still calls
// a window active for a moment after the window manager gave the keyboard to a window just opened,
// and moving the focus within it then asks the window manager to activate it again, which takes
// the keyboard back from the new window.
bool WindowHasTheKeyboard(const QWidget& widget);
