#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Saving from the command line, after a parameter set's files are loaded: "SaveAll" the desktop,
// "SaveScp" an open instrument, "SaveGen" an open generator, "SaveObj" a live object and "SaveImg"
// a graph as a picture, in this order, each for every occurrence. A value is
// "<file>[,<key>=<value>|,<flag>]...": "NoData" (settings only), "Index" (1-based, default 1),
// "w" and "h" (picture size, default 800 x 600), "Scheme" (default "Image standard"); a save-data
// format finds its own options among the same keys. Occurrences that name no file, no existing
// object, a type nothing can write, or a key the save does not take (a mistyped "Idnex=2") are
// skipped and go to the skip reporter; errors of writing
// a file, a save-data format's answer false among them, pass out, and the occurrences after it
// are left.

#include <QString>

#include <cstdint>
#include <functional>

class TDXView;
class TLMSMainForm;
class TParamStrings;

// Writes the desktop to the file with the save options.
using TDesktopSaver = std::function<void(const QString& fileName, uint32_t options)>;

// Told of an occurrence that wrote nothing: the switch, its file and why.
using TSaveSkipReporter = std::function<void(const QString& text)>;

void ProcessSaveSwitches(TParamStrings& params, TDXView* view, const TDesktopSaver& saveDesktop,
                         const TSaveSkipReporter& skipped = {});
// The program's parameters, the window's graph area and its desktop writer; errors are shown,
// and so is data that could not be protected while saving. A window's run notes occurrences that
// write nothing in its debug log; a console run reports each as an error, which fails the run.
void ProcessSaveSwitches(TLMSMainForm& form);
