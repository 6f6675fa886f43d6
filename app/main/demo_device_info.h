#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a stored instrument chunk tells about the instrument that wrote it, so that a missing
// instrument can be recreated as a demo instrument.

#include "core/iff/chunk_item.h"

#include <QString>

#include <cstdint>
#include <vector>

class TIFFStream;

struct TDemoDeviceChunkInfo {
  uint32_t dwChannelCount = 2;
  int32_t nHighestActiveChannelIndex = -1;
  QString sSettings;  // a model name of the classic table, or an instrument description in INI form
  uint32_t dwNumber = 0;
  uint32_t dwKind = 0;  // 0 none found, 1 described by its INI text, 2 generic, else a classic table code
  bool bDemo = false;
};

// A row of the classic instrument table: the model, its two 32-bit device identifiers and its code.
struct TClassicInstrumentRow {
  QString ModelName;
  uint32_t Id1 = 0;
  uint32_t Id2 = 0;
  uint32_t Code = 0;
};
// The start-up registers the table; until then no row is found.
void SetClassicInstrumentTable(std::vector<TClassicInstrumentRow> rows);
// One row per built-in model with a product ID of its own: its short name, the product ID with
// the identifier version that instruments store, and the product ID as its code.
std::vector<TClassicInstrumentRow> BuiltinClassicInstrumentRows();

// Reads the description from the instrument chunk; true when a table row, the stored INI text or
// the stored model name described the instrument. Missing or short chunks take their defaults.
bool ReadDemoDeviceChunkInfo(TIFFStream* stream, PChunkItem chunk, TDemoDeviceChunkInfo& info);
