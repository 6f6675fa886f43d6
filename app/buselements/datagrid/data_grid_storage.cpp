/*
 * Writes a grid's settings as chunks into a given container and rebuilds the grid's columns and
 * view layout from them. Saving puts the single values first, then the column order, then a RIFF
 * group for the internal columns and one for each translator. Loading resets the rows, reads the
 * single values with a default or a range check, and lets each group add its columns. Column order
 * and sort column come last, because they are checked against the columns that exist by then.
 */
#include "buselements/datagrid/data_grid_storage.h"

#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/source_key.h"
#include "buselements/element_classes.h"
#include "buselements/translators/record_element_translator.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr QUuid kInternalGroupGUID = QUuid(0x6E34EFFB, 0xF993, 0x40C1, 0x85, 0x49, 0x28, 0x28, 0x1C, 0x7F, 0x90, 0x89);

// Gives an empty list for a null chunk, a failed read or fewer than 4 bytes. Bytes beyond the last
// whole value are left out: a 10-byte chunk gives two values.
std::vector<uint32_t> ReadDWORDs(TIFFStream* AIFF, PChunkItem chunk) {
  if (!chunk) return {};
  std::vector<uint32_t> values(AIFF->GetChunkSize(chunk) / 4);
  if (values.empty() || !AIFF->ReadChunkData(chunk, values.data(), uint32_t(values.size() * 4))) return {};
  for (uint32_t& v : values) v = qFromLittleEndian(v);
  return values;
}

// Swaps a copy to little-endian, so the caller's values stay as they are.
void WriteDWORDs(TIFFHelper& h, const TFourChars& id, const std::vector<uint32_t>& values) {
  std::vector<uint32_t> stored(values);
  for (uint32_t& v : stored) v = qToLittleEndian(v);
  h.Write(id, stored.data(), uint32_t(stored.size() * 4));
}

void SaveGroup(TIFFStream* AIFF, PChunkItem ADagd, const TFourChars& type, const QUuid& classGUID,
               const std::vector<uint32_t>& visibleFields, std::optional<uint32_t> sourceKey) {
  TIFFHelper h(AIFF, AIFF->AddStdChunkIn(ADagd, "RIFF", type));
  // CLID has to be written first: LoadGroup looks for DWAR only after the group's first chunk.
  h.WriteGUID("CLID", classGUID);
  // No DWAR means that no column is visible, since LoadGroup then matches against an empty list.
  if (!visibleFields.empty()) WriteDWORDs(h, "DWAR", visibleFields);
  if (sourceKey) h.WriteDWORD("TIDX", *sourceKey);
}

void LoadGroup(TIFFStream* AIFF, PChunkItem group, TDataGridRows& rows) {
  const PChunkItem clid = AIFF->FindChunkIn(group, {"CLID"}, 1);
  if (!clid || AIFF->GetChunkSize(clid) < 16) return;
  const QUuid classGUID = TIFFHelper(AIFF, group).ReadGUID("CLID", QUuid());
  // The visible columns: the first 'DWAR' after the group's first chunk.
  const PChunkItem first = group->pDeeper;
  const std::vector<uint32_t> visible = ReadDWORDs(AIFF, first ? AIFF->FindChunkBelow(first, {"DWAR"}, 1) : nullptr);
  // Columns from this index on are the ones this group adds; only their visibility is set below.
  const int32_t before = rows.ColumnCount();
  if (classGUID == kInternalGroupGUID) {
    rows.AddInternalColumns();
  } else {
    // Field columns are never registered: they come back without record type and field.
    std::unique_ptr<TCustomElementTranslator> translator =
        classGUID == TElementTranslatorRecord::kClassGUID
            ? std::make_unique<TElementTranslatorRecord>()
            : ElementTranslatorClasses().CreateTranslatorFromClassGUID(classGUID);
    // A group that yields no translator adds no columns, and the caller goes on with the next
    // group.
    if (!translator) return;
    TIFFHelper h(AIFF, group);
    // Zero stands for no source: saving leaves TIDX out for it. Otherwise this is the key number
    // that was saved, not the original source id.
    const uint64_t source = h.Contains("TIDX") ? h.ReadDWORD("TIDX", 0) : 0;
    rows.UpdateTranslatorColumn(rows.AddTranslator(std::move(translator), source));
  }
  for (int32_t c = before; c < rows.ColumnCount(); ++c)
    rows.SetColumnVisible(
        c, std::find(visible.begin(), visible.end(), uint32_t(rows.Columns()[size_t(c)].nFieldIndex)) != visible.end());
}

}  // namespace

void SaveDataGridSettings(TIFFStream* AIFF, PChunkItem ADagd, const TDataGridRows& rows,
                          const TDataGridViewLayout& view, TSourceKeyNumbers& keys) {
  TIFFHelper h(AIFF, ADagd);
  const TRect bounds = view.Bounds.value_or(TRect{});
  const int32_t r[4] = {qToLittleEndian(bounds.Left), qToLittleEndian(bounds.Top), qToLittleEndian(bounds.Right),
                        qToLittleEndian(bounds.Bottom)};
  h.Write("RECT", r, sizeof r);
  // Kept within 1 to 65535 because the chunk holds 16 bits; loading turns a zero into 96.
  h.WriteWord("SPPI", uint16_t(std::clamp(view.PixelsPerInch, 1, 65535)));
  h.WriteWS("UNIT", rows.BaseUnit());
  h.WriteDWORD("TYPE", rows.BaseType());
  h.WriteDWORD("MODE", rows.Mode());
  h.WriteLongInt("SCOL", view.SortColumn);
  h.WriteWordBool("SDSC", view.SortDescending);
  h.WriteWordBool("CLDT", rows.Collect());
  // Only a limited grid writes its limit: readers that know no limit pass over the chunk.
  if (rows.MaxRowCount() > 0) h.WriteInt64("MAXR", rows.MaxRowCount());
  h.WriteWordBool("SGCV", view.SetGraphCursors);
  if (rows.ColumnCount() > 0) {
    std::vector<uint32_t> order;
    // Positions that DisplayOrder doesn't cover store their own index.
    for (int32_t p = 0; p < rows.ColumnCount(); ++p)
      order.push_back(uint32_t(p < int32_t(view.DisplayOrder.size()) ? view.DisplayOrder[size_t(p)] : p));
    WriteDWORDs(h, "CMAP", order);
  }
  std::vector<uint32_t> internalVisible;
  for (int32_t c = 0; c < rows.ColumnCount(); ++c)
    if (rows.Columns()[size_t(c)].nTranslatorIndex < 0 && rows.GetColumnVisible(c))
      internalVisible.push_back(uint32_t(rows.Columns()[size_t(c)].nFieldIndex));
  // Written even when no internal column is visible, and before the translators' groups: loading
  // searches for those from this group on.
  SaveGroup(AIFF, ADagd, "PKTR", kInternalGroupGUID, internalVisible, std::nullopt);
  for (int32_t t = 0; t < rows.TranslatorCount(); ++t) {
    std::vector<uint32_t> visible;
    for (int32_t c = 0; c < rows.ColumnCount(); ++c)
      if (rows.Columns()[size_t(c)].nTranslatorIndex == t && rows.GetColumnVisible(c)) visible.push_back(0);
    const uint64_t source = rows.Translator(t).uSourceId;
    SaveGroup(AIFF, ADagd, "DGCL", rows.Translator(t).Translator->ClassGUID(), visible,
              source ? std::optional<uint32_t>(keys.KeyOf(source)) : std::nullopt);
  }
}

void LoadDataGridSettings(TIFFStream* AIFF, PChunkItem ADagd, TDataGridRows& rows, TDataGridViewLayout& view) {
  rows.Reset();
  TIFFHelper h(AIFF, ADagd);
  view = TDataGridViewLayout();
  // Four 32-bit values need 16 bytes; with a shorter or absent chunk the bounds stay unset.
  if (h.GetSize("RECT") >= 16) {
    int32_t r[4] = {0, 0, 0, 0};
    if (h.Read("RECT", r, sizeof r))
      view.Bounds =
          TRect{qFromLittleEndian(r[0]), qFromLittleEndian(r[1]), qFromLittleEndian(r[2]), qFromLittleEndian(r[3])};
  }
  view.PixelsPerInch = h.ReadWord("SPPI", 96);
  if (view.PixelsPerInch <= 0) view.PixelsPerInch = 96;
  QString unit;
  // Unit and type are set one at a time, each with the other's present value, so a missing or
  // out-of-range one leaves the other untouched.
  if (h.TryReadWS("UNIT", unit)) rows.SetBase(CheckedUnitDef(unit, UnitEmpty), rows.BaseType());
  const uint32_t type = h.ReadDWORD("TYPE", 0);
  if (type < 2) rows.SetBase(rows.BaseUnit(), TBaseType(type));
  const uint32_t mode = h.ReadDWORD("MODE", 0);
  if (mode <= 2) rows.SetMode(TDataGridMode(mode));
  rows.SetCollect(h.ReadWordBool("CLDT", true));
  rows.SetMaxRowCount(h.ReadInt64("MAXR", 0));
  view.SetGraphCursors = h.ReadWordBool("SGCV", true);

  if (const PChunkItem internal = AIFF->FindStdChunkIn(ADagd, {"RIFF", "PKTR"}, 1)) {
    LoadGroup(AIFF, internal, rows);
    for (PChunkItem group = AIFF->FindStdChunkBelow(internal, {"RIFF", "DGCL"}, 1); group;
         group = AIFF->FindStdChunkBelow(group, {"RIFF", "DGCL"}, 1))
      LoadGroup(AIFF, group, rows);
  }

  // Starts as 0, 1, 2 and so on, and is only ever rearranged, so each existing column keeps
  // exactly one position whatever CMAP holds. With four columns and a stored 2, 0, 9, 1 the first
  // step gives 2, 0, 1, 3; the 0 already fits, 9 is not found, and 1 is already placed.
  std::vector<int32_t> order(size_t(rows.ColumnCount()));
  for (int32_t c = 0; c < rows.ColumnCount(); ++c) order[size_t(c)] = c;
  if (const PChunkItem cmap = AIFF->FindChunkIn(ADagd, {"CMAP"}, 1)) {
    const std::vector<uint32_t> stored = ReadDWORDs(AIFF, cmap);
    const size_t n = std::min(stored.size(), order.size());
    for (size_t p = 0; p < n; ++p) {
      const int32_t wanted = int32_t(stored[p]);
      if (order[p] == wanted) continue;
      // Searching only behind p keeps the positions already settled; a repeated or unknown column
      // is not found and is skipped.
      const auto found = std::find(order.begin() + ptrdiff_t(p) + 1, order.end(), wanted);
      if (found == order.end()) continue;
      order.erase(found);
      order.insert(order.begin() + ptrdiff_t(p), wanted);
    }
  }
  view.DisplayOrder = order;
  const int32_t sortColumn = h.ReadLongInt("SCOL", -1);
  // -1 means no sort column. An index outside the loaded columns leaves the default of -1.
  if (sortColumn >= -1 && sortColumn < rows.ColumnCount()) view.SortColumn = sortColumn;
  view.SortDescending = h.ReadWordBool("SDSC", false);
}
