#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Handlers of the comment edit dialog's controls: its two buttons sit 4 pixels apart around
// the middle of their panel, and the text is selected for typing over when the dialog opens.

class QWidget;

// The panel's first two child widgets, in child order, become the left and right button.
void CommentEditResize(QWidget* APanel);
// The first text editor among the form's descendants gets all its text selected and the focus.
void CommentDialogActivate(QWidget* AForm);
