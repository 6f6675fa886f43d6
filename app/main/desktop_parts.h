#pragma once
// The parts of a desktop that belong to the graph area and the object windows, read back as they
// were written: each graph's settings and traces, the settings windows ("OEFS") and the
// attachments ("OATS") of the desktop's objects.

// Installs them into the desktop loader (once per process, before the window).
void InstallDesktopParts();
