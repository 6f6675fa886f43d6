#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The debug log's consumer on the main thread: the lines posted from any thread appear in a
// panel at the bottom of the host window, which the main window registers. Lines that come
// before there is a host wait and head the panel once it is made; once the panel is closed,
// lines are dropped. The panel and the waiting lines keep the newest 10000 lines.

class QMainWindow;
class TDbgLogFrame;

// Takes the poster's lines from now on. Main thread, after the poster is made.
void InstallDebugLog();
// Stops taking lines and forgets the host, the panel and the waiting lines.
void UninstallDebugLog();
// The window that gets the panel with the next line (null: none yet).
void SetDebugLogHost(QMainWindow* AWindow);
// The panel while it is shown.
TDbgLogFrame* DebugLogFrame();

// "Debug"/"LogHeigth": the panel's height in pixels, 200 where the value is outside 20 ... 2000.
int DebugLogHeight();
