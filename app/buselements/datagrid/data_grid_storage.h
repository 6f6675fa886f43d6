#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's stored settings inside its 'DAGD' container: bounds, base unit and type, mode,
// sort, collecting and its row limit, graph cursors, column order, and one column group per translator (class
// GUID, visible columns, the source key of its source). Loading starts from a reset grid and
// never addresses a column that does not exist. The filters' chunks beside them are the filters'
// own (filters/filter_settings.h).

#include "core/iff/chunk_item.h"
#include "objectmodel/routines/rect_routines.h"

#include <cstdint>
#include <optional>
#include <vector>

class TDataGridRows;
class TSourceKeyNumbers;
class TIFFStream;

// What the grid's view holds of the stored settings.
struct TDataGridViewLayout {
  std::optional<TRect> Bounds;
  int32_t PixelsPerInch = 96;
  int32_t SortColumn = -1;
  bool SortDescending = false;
  bool SetGraphCursors = true;
  std::vector<int32_t> DisplayOrder;  // the column shown at each position from the left
};

// A translator's source goes in as its key among keys.
void SaveDataGridSettings(TIFFStream* AIFF, PChunkItem ADagd, const TDataGridRows& rows,
                          const TDataGridViewLayout& view, TSourceKeyNumbers& keys);
// Resets rows first; view gets the stored bounds, sort, cursor setting and column order.
void LoadDataGridSettings(TIFFStream* AIFF, PChunkItem ADagd, TDataGridRows& rows, TDataGridViewLayout& view);
