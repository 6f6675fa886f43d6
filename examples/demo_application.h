#pragma once
// What the program's start-up prepares for a window that measures with the demo instruments and
// saves desktops, for the examples that write files in-process. Whatever the window would ask
// is answered at once; errors go to the standard error stream.

#include <QStringList>

void InitializeDemoApplication(const QStringList& arguments);
void FinalizeDemoApplication();
