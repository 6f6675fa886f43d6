#pragma once
// The start-up of the save-data formats: registers the five formats and the display texts of
// the file-name options once, installs the save dialog and hands the registry to the graph's
// save-data commands; adds the meter, the disk writer (with its stream formats) and the output
// sinks to the graph class catalogue.

void RegisterDataFileFormats();
