#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files of the older Pravix software (".SET", ".GEG", ".DAT" with a ".GEG" beside it):
// a whole legacy setting replaces the workspace on an instrument of its channel count, or is
// applied to the instruments the device switches name.

#include <QString>

#include <cstdint>

class IInstrument;
class TDXGraph;
class TLMSMainForm;

void LoadPravixFile(TLMSMainForm& form, const QString& fileName, const QString& params);
// Stops the instrument, lets the legacy importer apply the file (and the graph, when given) and
// starts the instrument again as "Instrument"/"Start after load" says; the importer's flags.
uint32_t ApplyPravixFile(IInstrument* instrument, const QString& fileName, TDXGraph* graph);
