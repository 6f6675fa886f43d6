#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A start with a window needs a display. Without one the window system's layer ends the process
// while the application object is made (an abort, with its advice to reinstall the program); the
// guard, alive around that moment, turns the end into one line that says so and names
// "-console", and exit code 1; when the layer failed for another cause (a platform it has no
// plugin for), the line gives the layer's own words instead. The layer's notices meanwhile wait,
// and go out as usual when the display was opened.

#include <QString>

class TNoDisplayGuard {
 public:
  TNoDisplayGuard();
  ~TNoDisplayGuard();
  TNoDisplayGuard(const TNoDisplayGuard&) = delete;
  TNoDisplayGuard& operator=(const TNoDisplayGuard&) = delete;
};

// The line, naming the display asked for ($DISPLAY, else $WAYLAND_DISPLAY) or saying none is set.
QString NoDisplayMessage();
