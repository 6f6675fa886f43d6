#pragma once
// The parts of a desktop that belong to the graph area, the object windows and the side panel,
// read back as they were written: each graph's settings and traces, the settings windows
// ("OEFS"), the attachments ("OATS") and the scheme's order ("SISC") of the desktop's objects.

// Installs them into the desktop loader and writer (once per process, before the window).
void InstallDesktopParts();
