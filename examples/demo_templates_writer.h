#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Measurement templates for the demo oscilloscope of two channels, written by the window's own
// desktop writer: each shows the demo's signals in its own way and carries the toolbar limits
// that hold while it is loaded (its "TINI" settings).

#include <QStringList>

// Writes the templates into a folder of their own below folder (both made when missing) and
// returns the files written. Each comes from a window and a demo instrument of its own, so that
// nothing of one reaches the next; the instruments are closed afterwards.
QStringList WriteDemoTemplates(const QString& folder);
