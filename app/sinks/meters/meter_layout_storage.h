#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a meter stores of its window besides the value table's settings: the window rectangle,
// the two switches and, per source, the row of its column and every display with its type,
// measurement and options. Loading reads it into a plain record that the meter applies piece by
// piece as the sources connect; damaged values are clamped or fall back to their defaults.

#include <QString>

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "core/iff/chunk_item.h"
#include "core/objects/shared_records.h"
#include "coregui/routines/colour_routines.h"
#include "objectmodel/routines/rect_routines.h"

class TIFFStream;

struct TStoredMeterDisplay {
  uint32_t Type = 0;
  TStdMeasurement Kind = smRMS;
  TColor Color = -1;
  std::optional<int32_t> Digits;
  std::optional<int32_t> Decimals;
  std::optional<bool> AutoPrefix;
  std::optional<std::pair<double, double>> UserRange;
};

struct TStoredMeterColumn {
  uint32_t Row = 0;
  std::vector<TStoredMeterDisplay> Displays;
};

struct TStoredMeterLayout {
  std::optional<TRect> Rect;
  int32_t PixelsPerInch = 96;
  uint32_t AlwaysOnTop = 0xFFFFFFFF;
  uint32_t SingleColumn = 0;
  // Taken from the front, one per connecting source.
  std::deque<TStoredMeterColumn> Columns;
};

// Reads the meter's values from its chunk; nothing here raises on damaged content.
TStoredMeterLayout ReadStoredMeterLayout(TIFFStream* AIFF, PChunkItem AChunk);

// What the meter writes after the value table's values.
struct TMeterLayoutToSave {
  std::optional<TRect> Rect;
  int32_t PixelsPerInch = 96;
  uint32_t AlwaysOnTop = 0xFFFFFFFF;
  uint32_t SingleColumn = 0;
  std::vector<TStoredMeterColumn> Columns;
};
void WriteMeterLayout(TIFFStream* AIFF, PChunkItem AChunk, const TMeterLayoutToSave& layout);
