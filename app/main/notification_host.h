#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the host of notification bars: the update offers, the instruments' notices
// and whatever else shows a bar stand at the very top of the window.

class QMainWindow;

// Makes the window the host of notification bars: each new bar stands above the ones before it,
// at the very top of the window.
void HostNotificationsOn(QMainWindow& window);
