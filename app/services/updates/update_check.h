#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The update check: the one the user asks for, and the one half a minute after start-up, which
// sends only while "CheckForUpdates"/"Enabled" is on. Each sends the device report to the update
// service and shows the offers of its answer; those of the check after start-up can be ignored
// from then on, those of an asked-for check not.

class QObject;
class QTimer;

// The check the user asks for.
void SendManualUpdateCheck();

// Starts the check after start-up: a single-shot timer of 30 s, a child of owner. When it fires
// it traces "AppStart.CheckForUpdates" and sends the check while the check is switched on, or
// traces "AppStart.CheckForUpdatesNoNotify", and then deletes itself. Returns the timer.
QTimer* StartAutomaticUpdateCheck(QObject* owner);
