#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the program's start-up prepares for a window that measures with the demo instruments and
// saves desktops, for the examples that write files in-process. Whatever the window would ask
// is answered at once; errors go to the standard error stream.

#include <QStringList>

#include <functional>

void InitializeDemoApplication(const QStringList& arguments);
void FinalizeDemoApplication();
// An example's main: run gets the arguments inside an application object (offscreen unless a
// platform is named) and calls InitializeDemoApplication; an exception is reported after
// failure and gives 1. Finalizes what the initialisation set up.
int RunDemoApplication(int argc, char** argv, const char* failure, const std::function<int(const QStringList&)>& run);
