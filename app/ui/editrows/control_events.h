#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The two moments at which a typed text is taken: Enter in the control and leaving it.

#include <functional>

class QWidget;

// Calls onEnter for Return or Enter pressed in the control (the key is consumed) and onExit when
// the focus moves on to another control of the window.
void WatchEnterAndExit(QWidget* control, std::function<void()> onEnter, std::function<void()> onExit);
