#pragma once
// The start-up of the save-data formats: registers the five formats once, installs the save
// dialog and hands the registry to the graph's save-data commands.

void RegisterDataFileFormats();
