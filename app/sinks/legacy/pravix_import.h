#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Import of a setup or measurement of the older Pravix software (".SET", ".GEG" or ".DAT" with
// its ".GEG" header) into one open instrument: acquisition, trigger and channel settings; with a
// graph also the old signal chain, screen and voltmeter; for a measurement also the samples.

#include "sinks/legacy/pravix_tables.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class IInstrument;
class TDXGraph;

// Returns 0 or PravixWasRunning on success, PravixImportFailed (with PravixNoChannels) when
// nothing was imported. Error lines go to AMessages when given. Failures of the sample loading or
// of the blocks pass to the caller after every hold was released.
uint32_t ImportPravixFile(IInstrument* AInstrument, const QString& sFileName, QStringList* AMessages, TDXGraph* AGraph);
