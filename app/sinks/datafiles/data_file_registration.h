#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up of the save-data formats: registers the five formats and the display texts of
// the file-name options once, installs the save dialog and hands the registry to the graph's
// save-data commands. The sinks' classes are the sinks area's start-up (RegisterSinkClasses).

void RegisterDataFileFormats();
