#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a data grid and what they are made of: data sets of several sources become one
// row per element position (a section, an index or a sample of the base), with one element per
// translator column, kept apart or merged by mode. Everything the grid's view, its commands,
// filters and scripts read of rows, sources and translators is here, without widgets.
//
// A row holds its position and, per contributing data set, the data set's slot in a table of the
// grid and the element's place in the data set's array; the elements, the scaling, the source
// and time stamp live once per data set there and go with the last row that uses them. A slot
// keeps its own copy of plain elements (numbers, positions, records without interface fields)
// and lets the data set go, so a row holds what it shows and not the decoder's part around it;
// other elements stay in their data set, held through one data-pointer hold. A stream's grid
// holds rows for hours, so a row is kept small: its first entry lies inside it, the further
// entries of merged rows beside it.

#include "buselements/datagrid/chunked_vector.h"
#include "buselements/datagrid/common_row_index.h"
#include "buselements/datagrid/grid_row_types.h"
#include "buselements/translators/custom_element_translator.h"
#include "data/kx_data.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <bit>
#include <functional>
#include <limits>
#include <vector>

class IArrayNewAccessor;

// What the grid's header shows of a column.
struct TGridColumnState {
  QString Caption;  // the header text
  QString Hint;
  QString MenuCaption;  // the caption of the column's header menu item
  TElementAlignment Alignment = TElementAlignment::taLeftJustify;
  bool Visible = true;
  bool Draggable = true;
};

// The scaling of the data set an element came from (its gain and offset), when it had one.
struct TElementScaling {
  bool Scaled = false;
  double Gain = 1, Offset = 0;
};

// One contributing data set of a row.
struct TGridRowSourceElement {
  uint64_t SourceId = 0;
  const TKxElementTypeInfo* ElementTypeInfo = nullptr;
  const void* Element = nullptr;
};

// A row's elements written over a list: the row, and whether the list's sources or element types
// are other than those it held.
struct TRowElementsRead {
  TRowId Id = 0;
  bool LayoutChanged = false;
};

// What a view or a script needs to hear of; every member may stay empty.
struct TDataGridRowNotices {
  std::function<void(uint64_t sourceId)> SourceAdded, SourceRenamed, SourceRemoved;
  std::function<void(int32_t column)> ColumnAdded, ColumnChanged;
  std::function<void()> ColumnsReset, RowsCleared;
  // Before and after rows are appended, removed or reordered.
  std::function<void()> RowsAboutToChange, RowsChanged;
  // The row limit removed the first count rows of the order and nothing else: the later rows
  // moved forward by count. (In a sorted grid the limit's removal comes as any other, between
  // RowsAboutToChange and RowsChanged.)
  std::function<void(int64_t count)> FrontRowsDropped;
};

class TDataGridRows {
 public:
  TDataGridRows();
  ~TDataGridRows();
  TDataGridRows(const TDataGridRows&) = delete;
  TDataGridRows& operator=(const TDataGridRows&) = delete;

  // The rows of a data set of a source; False when it was refused (no source id, array or
  // base, or a base unit other than the grid's). Escape stops a long add; the rows so far stay.
  // The new rows are appended to the present order from *firstNew on (without collecting, the
  // source's old rows went first); rows merged into are not among them.
  bool Add(const TKXDataPtr& data, uint64_t sourceId, int64_t* firstNew = nullptr);
  // A row without elements at the end of the order.
  void AddEmptyLine();
  // Removes the source's elements (every element for source 0) of the rows that overlap
  // begin..end (and have the time stamp unless it is 0); rows left without elements go.
  void ClearRange(uint64_t sourceId, int64_t timeStamp, double begin, double end);
  void Clear();
  // Clear, and the columns, translators and base unit go too.
  void Reset();
  void ChangeSourceId(uint64_t oldId, uint64_t newId);

  QString GetSourceName(uint64_t sourceId) const;
  // An empty name removes the source.
  void SetSourceName(uint64_t sourceId, const QString& name);
  void RemoveSource(uint64_t sourceId);
  uint32_t GetSourceColor(uint64_t sourceId) const;
  void SetSourceColor(uint64_t sourceId, uint32_t color);
  const QList<QPair<uint64_t, QString>>& SourceNames() const { return FSourceNames; }

  TDataGridMode Mode() const { return FMode; }
  // Changes nothing once columns exist.
  void SetMode(TDataGridMode mode);
  bool Collect() const { return FCollect; }
  void SetCollect(bool collect) { FCollect = collect; }
  // At most this many rows, 0 for no limit: an add that would exceed it removes the oldest
  // rows first, all at once. A new limit applies from the next add on.
  int64_t MaxRowCount() const { return FMaxRowCount; }
  // 0 or less: no limit; a count beyond what a view can show: that.
  void SetMaxRowCount(int64_t count);
  static constexpr int64_t kMaxRowLimit = std::numeric_limits<int32_t>::max();
  // The rows the limit removed since the rows were last cleared.
  int64_t RowsDroppedByLimit() const { return FRowsDroppedByLimit; }
  TInternalColumns AllowedInternalColumns() const { return FAllowedInternalColumns; }
  void SetAllowedInternalColumns(TInternalColumns columns) { FAllowedInternalColumns = columns & kAllInternalColumns; }
  const QString& BaseUnit() const { return FBaseUnit; }
  TBaseType BaseType() const { return FBaseType; }
  // For loading a stored layout.
  void SetBase(const QString& unit, TBaseType type);

  int32_t TranslatorCount() const { return int32_t(FTranslators.size()); }
  const TTranslatorData& Translator(int32_t index) const { return FTranslators[size_t(index)]; }
  TCustomElementTranslator* TranslatorObject(int32_t index) const;
  void SetTranslatorSource(int32_t index, uint64_t sourceId) { FTranslators[size_t(index)].uSourceId = sourceId; }
  // Appends the translator and its column; the index of the translator.
  int32_t AddTranslator(std::unique_ptr<TCustomElementTranslator> translator, uint64_t sourceId);
  // The allowed internal columns; the absolute times only over a time base in seconds.
  void AddInternalColumns();
  const std::vector<TColumnFunction>& Columns() const { return FColumns; }
  int32_t ColumnCount() const { return int32_t(FColumns.size()); }
  const TGridColumnState& ColumnState(int32_t column) const { return FColumnStates[size_t(column)]; }
  void UpdateTranslatorColumn(int32_t translatorIndex);
  void UpdateTranslatorColumns();
  bool GetColumnVisible(int32_t column) const;
  // Not remembered: loading a layout sets visibility this way.
  void SetColumnVisible(int32_t column, bool visible);
  // The user's toggle through the header menu, remembered for every grid.
  void ToggleColumnVisibleByUser(int32_t column);
  // The key under which a column's visibility is remembered, and its translator's source.
  QString GetColumnKey(int32_t column, uint64_t* sourceId = nullptr) const;

  // Cell content, made from the row each time (empty for no column).
  QString CellText(int64_t position, int32_t column) const;
  // The same appended to text, which keeps its buffer: a search reads every cell.
  void AppendCellText(QString& text, int64_t position, int32_t column) const;
  void AppendCellTextOfStored(QString& text, uint32_t storeIndex, int32_t column) const;
  // The characters every text of a column is made of, where the column knows them (row numbers,
  // positions and their differences, translators that name theirs), so that a search may pass
  // over a column that cannot hold its text; empty: any character.
  QString CellTextCharacters(int32_t column) const;
  // The translator's adjustment of the cell font; False when the cell has no element.
  bool CellFont(int64_t position, int32_t column, TElementFont& font) const;
  // The order of two stored rows by a column (internal column c + 1000000 for c ≥ 1000000).
  int32_t CompareRows(uint32_t storeIndex1, uint32_t storeIndex2, int32_t column) const;
  // Per stored row the number a translator column sorts by (NaN: no element), when its
  // translator orders every element of the column by its number; False otherwise.
  bool NumericSortKeys(int32_t column, std::vector<double>& keys) const;
  // Per stored row the unsigned key whose order is the column's (CompareRows' columns): the
  // translator's keys, or the internal time columns' nanoseconds; False when a row has no
  // element or key, or the column orders otherwise.
  bool UnsignedSortKeys(int32_t column, std::vector<uint64_t>& keys) const;

  // Rows in their present order.
  int64_t RowCount() const { return int64_t(FOrder.size()); }
  TGridRowData RowData(int64_t position) const { return DataOf(FRows[FOrder[size_t(position)]]); }
  // Inline: filters read it on every row.
  TRowId RowId(int64_t position) const { return FRows[FOrder[size_t(position)]].Id; }
  // False for a row that is gone.
  bool HasRow(TRowId id) const;
  // The row's element of that translator, when it has one.
  bool ElementOf(int64_t position, int32_t translatorIndex, TElementInfo& element,
                 TElementScaling* scaling = nullptr) const;
  std::vector<TGridRowSourceElement> SourceElements(int64_t position) const;
  // The same over a list kept by the caller, so that a pass over all rows allocates nothing and,
  // over rows of one layout, writes only the elements' addresses; the row's data with them.
  TRowElementsRead SourceElements(int64_t position, std::vector<TGridRowSourceElement>& elements,
                                  TGridRowData& data) const;
  // For a run of rows that a loop in Lua meets: from position on, up to count rows whose layout
  // is that of layout (the sources and element types of a list SourceElements wrote), each
  // row's id and, for every element index k of wanted (of the layout; -1: none), that element of
  // row r at addresses[k * stride + r] (null for none). The rows read, up to the first of another
  // layout; it writes no list, so a pass's list stays the row's before.
  int64_t ReadRunOfLayout(int64_t position, int64_t count, const std::vector<TGridRowSourceElement>& layout,
                          const std::vector<int>& wanted, size_t stride, TRowId* ids, const void** addresses) const;
  // The present order: row store indexes. A new order must be a permutation of it.
  const std::vector<uint32_t>& Order() const { return FOrder; }
  void SetOrder(std::vector<uint32_t> order);
  TGridRowData StoredRowData(uint32_t storeIndex) const { return DataOf(FRows[storeIndex]); }

  // Asked at every 1024th row of an add; True stops it. Unset: the Escape key.
  std::function<bool()> AbortCheck;
  TDataGridRowNotices Notices;

  // Memory held by rows and data-set slots with their copies of elements (not by data sets that
  // rows keep).
  int64_t BytesHeld() const;

 private:
  struct TRowEntry {
    uint32_t Slot = 0;
    uint32_t Element = 0;      // the element's place in its data set's array
    bool HasElements = false;  // its elements serve the translator columns
    bool Listed = false;       // it is one of the row's source entries
  };
  enum TRowFlag : uint8_t {
    rfHasFirst = 1,          // the row has entries; the first lies in the row
    rfFirstHasElements = 2,  // of the first entry
    rfFirstListed = 4,
    rfFirstOfKey = 8,  // the merge target of its position (the common-row index holds it)
    rfMerged = 16,     // several data sets met in the row: it has no source of its own
  };
  static constexpr uint32_t kNoMoreEntries = UINT32_MAX;
  struct TRow {
    TRowId Id = 0;
    double Begin = 0, End = 0;
    uint32_t FirstSlot = 0, FirstElement = 0;
    uint32_t More = kNoMoreEntries;  // the further entries, in FMoreEntries
    uint8_t Flags = 0;
  };
  struct TDataSlot;
  class TAddRun;

  TGridRowData DataOf(const TRow& row) const;
  uint32_t EntryCount(const TRow& row) const;
  TRowEntry Entry(const TRow& row, uint32_t index) const;
  void SetEntry(TRow& row, uint32_t index, const TRowEntry& entry);
  // Keeps the entries for which keep(entry) holds, in their order.
  template <class Keep>
  void KeepEntries(TRow& row, const Keep& keep);
  static const void* ElementAt(const TDataSlot& slot, uint32_t element);
  bool AddNestedData(const TKXDataPtr& data, uint64_t sourceId);
  bool AddPlainData(TKXDataPtr data, uint64_t sourceId);
  void AddRow(TAddRun& run, double begin, double end);
  uint32_t NewSlot();
  // The index of an equal list in FTranslatorLists, added when there is none.
  uint32_t TranslatorListOf(const std::vector<int32_t>& indexes);
  void ReleaseEntry(const TRowEntry& entry);
  // Its entries go; the row stays, without entries.
  void ReleaseRow(TRow& row);
  void DropOldestRows(int64_t count);
  int32_t ElementCount(const TRow& row) const;
  void RemoveRowsWhere(const std::function<bool(TRow&)>& removesRow);
  void AppendRowEntry(TRow& row, const TRowEntry& entry);
  int64_t FindCommonRow(int64_t timeStamp, double begin, double end);
  void IndexCommonRows();
  void EnterCommonRow(uint32_t row);
  void AppendColumn(const TColumnFunction& function, TGridColumnState state);
  bool ElementOfStored(uint32_t storeIndex, int32_t translatorIndex, TElementInfo& element,
                       TElementScaling* scaling) const;
  void AppendBaseValue(QString& text, double value, const QString& unit) const;
  // The column or the internal column c + 1000000 a sort addresses; False for none.
  bool SortFunctionOf(int32_t column, TColumnFunction& function) const;
  bool InternalSortKeys(TInternalColumn column, std::vector<uint64_t>& keys) const;
  uint64_t SourceOfFirstEntry(const TRow& row) const;
  void ForgetCommonRows() { FCommonRowsValid = false; }
  // Before the first count rows go: the index loses their keys and keeps the others.
  void DropCommonRows(size_t count);
  // A stored row's exact position, by its place in the index (store index + FCommonBase).
  auto CommonKeyOf() const {
    return [this](uint32_t row) {
      const TGridRowData d = DataOf(FRows[row - FCommonBase]);
      return TCommonRowIndex::TKey{d.nTimeStamp, std::bit_cast<uint64_t>(d.rBegin == 0 ? 0.0 : d.rBegin),
                                   std::bit_cast<uint64_t>(d.rEnd == 0 ? 0.0 : d.rEnd)};
    };
  }

  std::vector<TTranslatorData> FTranslators;
  std::vector<TColumnFunction> FColumns;
  std::vector<TGridColumnState> FColumnStates;
  QString FBaseUnit;
  TBaseType FBaseType = btIndex;
  TDataGridMode FMode = dgmNoCommon;
  TInternalColumns FAllowedInternalColumns = kAllInternalColumns;
  QList<QPair<uint64_t, QString>> FSourceNames;
  QHash<uint64_t, uint32_t> FSourceColors;
  bool FCollect = true;
  int64_t FMaxRowCount = 0;
  int64_t FRowsDroppedByLimit = 0;

  // Rows in id order (ids only grow, removal keeps the order), and their present order.
  TChunkedVector<TRow> FRows;
  std::vector<uint32_t> FOrder;
  bool FOrderIsIdentity = true;  // FOrder[i] == i: no sort changed the order of arrival
  TRowId FNextRowId = 1;
  std::vector<TDataSlot> FSlots;
  // The translators' indexes of the slots' elements: a few lists that every data set of a
  // source and element type shares.
  std::vector<std::vector<int32_t>> FTranslatorLists;
  std::vector<uint32_t> FFreeSlots;
  // The entries of rows beyond their first (merged rows only), and the lists free for reuse.
  std::vector<std::vector<TRowEntry>> FMoreEntries;
  std::vector<uint32_t> FFreeMoreEntries;
  // dgmCommonRows: (time stamp, begin, end) to the store index of the first row of the present
  // order with them; rebuilt after rows went or were reordered.
  TCommonRowIndex FCommonRows;  // NaN positions never merge and have no key
  bool FCommonRowsValid = true;
  // Where the next merge target likely is: the rows of a second source usually come in the
  // order of the first's.
  uint32_t FCommonHint = 0;
  size_t FCommonPendingFrom = 0;  // rows from here on are not in the index yet
  // The index names rows by store index + FCommonBase, so that the rows the limit drops at the
  // front leave the others' entries as they are.
  uint32_t FCommonBase = 0;
  bool FCommonKeysUnique = true;  // no row shares its position with an earlier one
  double FCommonMaxBegin = -std::numeric_limits<double>::infinity();
};
