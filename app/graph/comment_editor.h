#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal editor of a comment's text: a memo over a panel with OK and Cancel, opened at the
// comment's place on the screen and kept inside the desktop.

#include <QString>

class QPoint;
class QWidget;

// True when the user confirmed; Text holds the edited text then.
bool ExecuteCommentEditor(QWidget* AParent, const QPoint& AScreenPos, QString& Text);
