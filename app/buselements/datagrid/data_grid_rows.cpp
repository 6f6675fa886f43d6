/*
 * Stores the rows a data grid shows and the elements behind them. Add unwraps nested data,
 * AddPlainData keeps one slot per data set, and AddRow makes a row for each element or, in one
 * mode, merges it into a row of the same time stamp and range. A row refers to its elements by
 * entries of slot and place; a slot is freed with its last entry. FRows holds the rows in order of
 * arrival and FOrder the display order as indexes into it, so whatever moves rows must mend both,
 * and the index of merge targets too. Listeners hear of changes through Notices.
 */
#include "buselements/datagrid/data_grid_rows.h"

#include "arrays/array_interfaces.h"
#include "arrays/host_types.h"
#include "arrays/record_info.h"
#include "buselements/element_classes.h"
#include "buselements/datagrid/escape_poll.h"
#include "buselements/translators/record_element_translator.h"
#include "buselements/translators/standard_element_translators.h"
#include "data/data_queries.h"
#include "objectmodel/values/units.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr int kEscapeTestRows = 1024;
constexpr double kWholeRange = std::numeric_limits<double>::max();
// A stream's parts are small, and the data set around a part's elements costs more than they
// do: the grid keeps a copy. A large data set costs little per row, and a copy would double its
// memory while its maker holds it too.
constexpr int64_t kOwnCopyMaxBytes = int64_t(1) << 20;

// 1..8 for the index and section records, 0 for any other element type.
int PositionKindOfType(TKXVarType type) {
  return type >= vtIndex32 && type <= vtSectionFloat64 ? int(type - vtIndex32) + 1 : 0;
}

// Elements that are their bytes alone: a copy reads as the original, and nothing it names goes
// with the data set.
bool IsPlainElementType(IArrayNew& array) {
  const TKXVarType type = array.GetElementType();
  if (type >= vtBool8 && type <= vtSectionFloat64) return true;
  const TKxRecordInfo* record = array.GetRecordInfo();
  // An interface pointer inside a record needs a reference of its own, which a copy of the bytes
  // does not take.
  return type == vtRecord && record && record->InterfaceOffsets().empty();
}

// The two zeros compare equal but differ in their bits; -0.0 becomes 0.0 so that rows at either
// one merge.
uint64_t PositionBits(double value) { return std::bit_cast<uint64_t>(value == 0 ? 0.0 : value); }

template <class T>
T ReadPosition(const uint8_t* first, int64_t offset) {
  T value;
  std::memcpy(&value, first + offset * int64_t(sizeof(T)), sizeof(T));
  return value;
}

}  // namespace

// One data set, shared by the rows made from it. EntryCount is the number of row entries that name
// the slot; when ReleaseEntry takes it to 0, the slot is emptied and its index goes to FFreeSlots
// for a later data set.
struct TDataGridRows::TDataSlot {
  // Either the slot's own copy of the elements or the data set that holds them.
  std::unique_ptr<uint8_t[]> OwnElements;
  int64_t OwnBytes = 0;
  TKXDataPtr Records;
  ComPtr<IArrayNewAccessor> Accessor;
  const uint8_t* FirstElement = nullptr;  // in OwnElements or held by Accessor
  TElementScaling Scaling;
  int64_t ElementSize = 0;
  TKXVarType ElementType = vtUndefined;
  const TKxElementTypeInfo* TypeInfo = nullptr;
  uint64_t SourceId = 0;
  int64_t TimeStamp = 0;           // of every row the data set made
  uint32_t TranslatorIndexes = 0;  // the list in FTranslatorLists
  int64_t EntryCount = 0;
};

// What one plain data set's rows share.
class TDataGridRows::TAddRun {
 public:
  uint64_t SourceId = 0;
  int64_t TimeStamp = 0;
  uint32_t Slot = 0;
  int64_t Rows = 0;
  bool Aborted = false;
  uint32_t Element = 0;  // the place of the present row's element in the array
  TEscapePoll EscapePoll;
};

TDataGridRows::TDataGridRows() : FBaseUnit(kUnknownUnit) {}

TDataGridRows::~TDataGridRows() = default;

TCustomElementTranslator* TDataGridRows::TranslatorObject(int32_t index) const {
  return index >= 0 && index < TranslatorCount() ? FTranslators[size_t(index)].Translator.get() : nullptr;
}

// The mode decides who owns new translators and whether rows merge, so it is fixed once columns
// exist; Reset opens it again.
void TDataGridRows::SetMode(TDataGridMode mode) {
  if (FColumns.empty() && mode <= dgmCommonRows) FMode = mode;
}

void TDataGridRows::SetBase(const QString& unit, TBaseType type) {
  FBaseUnit = unit;
  FBaseType = type;
}

// 0 means no limit. Rows already beyond a lower limit stay until the next Add.
void TDataGridRows::SetMaxRowCount(int64_t count) { FMaxRowCount = std::clamp<int64_t>(count, 0, kMaxRowLimit); }

// False means that some part was refused; rows made from earlier parts stay. A run stopped by the
// abort check still returns true.
bool TDataGridRows::Add(const TKXDataPtr& data, uint64_t sourceId, int64_t* firstNew) {
  if (!FCollect) ClearRange(sourceId, 0, -kWholeRange, kWholeRange);
  if (firstNew) *firstNew = RowCount();
  const bool added = AddNestedData(data, sourceId);
  if (FMaxRowCount > 0 && RowCount() > FMaxRowCount) {
    // With a limit of 1000, 900 rows and 300 new ones, excess is 200 and firstNew moves from 900
    // to 700. With 1500 new ones excess is 1400 and firstNew stops at 0.
    const int64_t excess = RowCount() - FMaxRowCount;
    DropOldestRows(excess);
    // The new rows follow every older row in the order, and only the oldest went.
    if (firstNew) *firstNew = std::max<int64_t>(0, *firstNew - excess);
  }
  return added;
}

// count must be below the number of rows, so that FRows[count] exists; Add sees to it, as it calls
// this only with a limit above 0.
void TDataGridRows::DropOldestRows(int64_t count) {
  FRowsDroppedByLimit += count;
  if (!FOrderIsIdentity) {
    // Sorted, the oldest rows lie anywhere in the order.
    const TRowId firstKept = FRows[size_t(count)].Id;
    RemoveRowsWhere([firstKept](const TRow& row) { return row.Id < firstKept; });
    return;
  }
  // In the order of arrival the oldest rows lead, and the order of the rest, numbered from 0
  // again, is the present order less its last count places: no pass over the rows that stay.
  if (FMode == dgmCommonRows) DropCommonRows(size_t(count));
  // The rows are released after DropCommonRows, which still needs their entries to work out the
  // keys.
  for (size_t r = 0; r < size_t(count); ++r) ReleaseRow(FRows[r]);
  FRows.drop_front(size_t(count));
  FOrder.resize(FOrder.size() - size_t(count));
  FCommonHint = 0;
  if (Notices.FrontRowsDropped) Notices.FrontRowsDropped(count);
}

// Walks nested data depth first and stops at the first part that is refused. Scaling found on an
// outer level is passed on to each element, so that the plain data at the bottom carries it.
bool TDataGridRows::AddNestedData(const TKXDataPtr& data, uint64_t sourceId) {
  if (!IsNestedData(data)) return AddPlainData(data, sourceId);
  TKXDataPtr plain;
  ComPtr<IKXDataScaled> scaling;
  if (!TryGetPlainData(data, plain, scaling)) return false;
  const ComPtr<IArrayNew> elements = plain->GetArray();
  bool added = true;
  for (int64_t i = elements->GetLow(); added && i <= elements->GetHigh(); ++i) {
    TKXDataPtr element = GetNestedElement(elements.get(), i);
    if (scaling) element = ScaleData(element, scaling->GetGain(), scaling->GetOffset(), scaling->GetUnit());
    added = AddNestedData(element, sourceId);
  }
  return added;
}

bool TDataGridRows::AddPlainData(TKXDataPtr data, uint64_t sourceId) {
  const ComPtr<IKXDataScaled> scaler = QueryAs<IKXDataScaled>(data);
  // Elements are kept unscaled; gain and offset go to the slot, and ElementOf hands them to the
  // reader.
  if (scaler) data = scaler->GetPlainData();
  // Source 0 stands for any source in ClearRange and for a merged row in DataOf, so no data may
  // come in under it.
  if (sourceId == 0 || !data) return false;
  const ComPtr<IArrayNew> array = data->GetArray();
  const TKXDataPtr base = data->GetBase();
  if (!array || !base) return false;

  const QString baseUnit = GetBaseUnit(data);
  const TKXDataPtr rootBase = GetRootBase(data, false);
  const ComPtr<IKXDataLinear> linearRoot = QueryAs<IKXDataLinear>(rootBase);
  // The first data set gives an empty grid its base unit unless one is set; later ones must agree,
  // as all positions share one scale. Clear keeps the unit, Reset forgets it.
  if (FOrder.empty()) {
    if (FBaseUnit == kUnknownUnit) {
      FBaseUnit = baseUnit;
      FBaseType = linearRoot ? btValue : btIndex;
    }
    if (FColumns.empty()) AddInternalColumns();
  } else if (!UnitsEqual(baseUnit, FBaseUnit)) {
    return false;
  }

  // Elements that are positions themselves get no translators: indexes stays empty, and the array
  // itself serves as the positions below.
  int kind = PositionKindOfType(array->GetElementType());
  std::vector<int32_t> indexes;
  if (kind == 0) {
    const QList<const TElementTranslatorClass*> classes = ElementTranslatorClasses().GetTranslatorClasses(array.get());
    for (const TElementTranslatorClass* cls : classes) {
      // -1 marks a class for which this source has no translator yet; a translator owned by source
      // 0 serves every source.
      int32_t found = -1;
      for (int32_t t = 0; t < TranslatorCount() && found < 0; ++t)
        if (FTranslators[size_t(t)].Translator->ClassGUID() == cls->ClassGUID &&
            (FTranslators[size_t(t)].uSourceId == 0 || FTranslators[size_t(t)].uSourceId == sourceId))
          found = t;
      indexes.push_back(found);
    }
    // In dgmCommonColumns new translators belong to no source, so another source's data of the
    // same kind finds them again; in the other modes they serve only the source that brought them.
    const uint64_t ownerOfNew = FMode == dgmCommonColumns ? 0 : sourceId;
    const TKxRecordInfo* record = array->GetRecordInfo();
    if (classes.isEmpty() && array->GetElementType() == vtRecord && record && !record->Fields().empty()) {
      const auto fields = record->Fields();
      for (int32_t t = 0; t < TranslatorCount() && indexes.size() < fields.size(); ++t) {
        const auto* fieldTranslator =
            dynamic_cast<const TElementTranslatorRecord*>(FTranslators[size_t(t)].Translator.get());
        if (fieldTranslator && fieldTranslator->RecordInfo() == record &&
            (FTranslators[size_t(t)].uSourceId == 0 || FTranslators[size_t(t)].uSourceId == sourceId))
          indexes.push_back(t);
      }
      // Found ones serve the first fields; the remaining fields get translators of their own.
      for (size_t f = indexes.size(); f < fields.size(); ++f) {
        auto translator = std::make_unique<TElementTranslatorRecord>();
        translator->SetRecordInfo(record);
        translator->SetFieldName(QString::fromLatin1(fields[f].name));
        indexes.push_back(AddTranslator(std::move(translator), ownerOfNew));
        UpdateTranslatorColumn(indexes.back());
      }
    }
    // A class without Create keeps its -1, which the erase below takes out, so that the stored
    // list names only translators that exist.
    for (size_t k = 0; k < indexes.size(); ++k)
      if (indexes[k] < 0 && k < size_t(classes.size()) && classes[qsizetype(k)]->Create)
        UpdateTranslatorColumn(indexes[k] = AddTranslator(classes[qsizetype(k)]->Create(), ownerOfNew));
    std::erase(indexes, -1);
  }

  const int64_t low = array->GetLow(), high = array->GetHigh();
  // A row finds its element by a 32-bit place in the array, as the order finds the row.
  if (high >= low && high - low >= int64_t(UINT32_MAX)) return false;
  if (high >= low) {
    // Room for every row at once, growing geometrically so that many small adds stay linear.
    const size_t needed = FOrder.size() + size_t(high - low + 1);
    if (needed > FOrder.capacity()) FOrder.reserve(std::max(needed, 2 * FOrder.capacity()));
    const uint32_t slotIndex = NewSlot();
    TDataSlot& slot = FSlots[slotIndex];
    slot.ElementSize = array->GetElementSize();
    if (scaler) slot.Scaling = {true, scaler->GetGain(), scaler->GetOffset()};
    const ComPtr<IArrayNewAccessor> accessor = array->GetAccessor();
    const auto* elements = static_cast<const uint8_t*>(accessor->GetDataPointer());
    const int64_t bytes = (high - low + 1) * slot.ElementSize;
    // 1000 elements of 8 bytes make 8000 bytes and are copied, so the slot need not hold the data
    // set. Otherwise it keeps the data set and the accessor, because FirstElement points into
    // their memory.
    if (IsPlainElementType(*array) && bytes <= kOwnCopyMaxBytes) {
      slot.OwnElements = std::make_unique_for_overwrite<uint8_t[]>(size_t(bytes));
      std::memcpy(slot.OwnElements.get(), elements, size_t(bytes));
      slot.OwnBytes = bytes;
      slot.FirstElement = slot.OwnElements.get();
    } else {
      slot.Records = data;
      slot.Accessor = accessor;
      slot.FirstElement = elements;
    }
    slot.ElementType = array->GetElementType();
    slot.TypeInfo = array->GetElementTypeInfo();
    slot.SourceId = sourceId;
    slot.TimeStamp = GetChainTimeStamp(data);
    slot.TranslatorIndexes = TranslatorListOf(indexes);

    TAddRun run;
    run.SourceId = sourceId;
    run.TimeStamp = slot.TimeStamp;
    run.Slot = slotIndex;
    // Places count from the array's low bound: with low at -2, element 0 has place 2.
    auto elementAt = [&](int64_t i) { return uint32_t(i - low); };

    // A linear root turns index positions into base values: start 10 and delta 0.5 put index 4 at
    // 12. Without one the index itself is the position.
    double start = 0, delta = 1;
    if (linearRoot) {
      start = linearRoot->GetStart();
      delta = linearRoot->GetDelta();
    }
    ComPtr<IArrayNew> positions;
    if (kind != 0) {
      positions = array;
    } else if (const ComPtr<IArrayNew> baseArray = base->GetArray()) {
      kind = PositionKindOfType(baseArray->GetElementType());
      if (kind != 0) positions = baseArray;
    }
    // In a continuous base an element lasts until the next one begins; otherwise it ends where it
    // begins.
    const bool continuous = base->GetFlags() & 0x1;

    ComPtr<IArrayNewAccessor> positionAccess = positions ? positions->GetAccessor() : nullptr;
    const auto* pos = positionAccess ? static_cast<const uint8_t*>(positionAccess->GetDataPointer()) : nullptr;
    const int64_t lowP = positions ? positions->GetLow() : 0, highP = positions ? positions->GetHigh() : -1;

    auto sectionRows = [&](auto sectionType) {
      using S = decltype(sectionType);
      for (int64_t i = std::max(low, lowP); i <= std::min(high, highP) && !run.Aborted; ++i) {
        const S s = ReadPosition<S>(pos, i - lowP);
        run.Element = elementAt(i);
        AddRow(run, start + double(s.nBegin) * delta, start + double(s.nEnd) * delta);
      }
    };
    auto indexRows = [&](auto indexType) {
      using I = decltype(indexType);
      auto at = [&](int64_t i) { return start + double(ReadPosition<I>(pos, i - lowP).nIndex) * delta; };
      // Stops one short of the last position because at(i + 1) reads the one after. With data 0..2
      // and a continuous base 0..3 the loop makes all three rows, and row 2 ends at position 3.
      // With base 0..2, row 2 is made after the loop and has no length.
      for (int64_t i = std::max(low, lowP); i <= std::min(high, highP - 1) && !run.Aborted; ++i) {
        run.Element = elementAt(i);
        const double begin = at(i);
        AddRow(run, begin, continuous ? at(i + 1) : begin);
      }
      if (highP == high && high >= lowP && !run.Aborted) {
        run.Element = elementAt(high);
        AddRow(run, at(high), at(high));
      }
    };

    if (pos && (kind == 5 || kind == 6)) {
      kind == 5 ? sectionRows(TSection32{}) : sectionRows(TSection64{});
    } else if (pos && (kind == 1 || kind == 2)) {
      kind == 1 ? indexRows(TIndex32{}) : indexRows(TIndex64{});
    } else if (const ComPtr<IKXDataLinear> linearBase = QueryAs<IKXDataLinear>(base)) {
      const double s = linearBase->GetStart(), d = linearBase->GetDelta();
      for (int64_t i = low; i <= high && !run.Aborted; ++i) {
        run.Element = elementAt(i);
        const double begin = s + double(i) * d;
        AddRow(run, begin, continuous ? s + double(i + 1) * d : begin);
      }
    } else if (const ComPtr<IKXDataNumeric> numericBase = QueryAs<IKXDataNumeric>(base)) {
      const ComPtr<IArrayNew> baseValues = base->GetArray();
      const int64_t baseLow = baseValues ? baseValues->GetLow() : 0, baseHigh = baseValues ? baseValues->GetHigh() : -1;
      auto valueAt = [&](int64_t i) { return i >= baseLow && i <= baseHigh ? numericBase->GetValue(i) : 0.0; };
      for (int64_t i = low; i <= high && !run.Aborted; ++i) {
        run.Element = elementAt(i);
        const double begin = valueAt(i);
        // The base may end with the data: the last row then ends where it begins.
        AddRow(run, begin, i + 1 <= baseHigh && i + 1 >= baseLow ? valueAt(i + 1) : begin);
      }
    } else {
      // Nothing gives a position, so every row sits at 0; in dgmCommonRows the elements all merge
      // into one row, as they share the time stamp.
      for (int64_t i = low; i <= high && !run.Aborted; ++i) {
        run.Element = elementAt(i);
        AddRow(run, 0, 0);
      }
    }
    // No element found a position, so there is no entry whose release would free the slot; it is
    // given back here.
    if (FSlots[slotIndex].EntryCount == 0) {
      FSlots[slotIndex] = TDataSlot();
      FFreeSlots.push_back(slotIndex);
    }
  }

  // data is the unscaled data by now, so the unit of the scaled values has to come from the
  // scaler.
  const QString dataUnit = scaler ? scaler->GetUnit() : GetDataUnit(data);
  if (IsKnownUnit(dataUnit))
    for (int32_t index : indexes)
      if (auto* numeric = dynamic_cast<TElementTranslatorNumeric*>(TranslatorObject(index)))
        if (UnitsDiffer(numeric->Unit_(), dataUnit)) {
          numeric->SetUnit_(dataUnit);
          UpdateTranslatorColumn(index);
        }
  return true;
}

void TDataGridRows::AddRow(TAddRun& run, double begin, double end) {
  // The check runs at every 1024th element of a data set; a run stopped at the first check leaves
  // 1023 elements in the grid.
  if (++run.Rows % kEscapeTestRows == 0 && (AbortCheck ? AbortCheck() : run.EscapePoll())) {
    run.Aborted = true;
    return;
  }
  int64_t target = FMode == dgmCommonRows ? FindCommonRow(run.TimeStamp, begin, end) : -1;
  if (target >= 0) {
    FRows[size_t(target)].Flags |= rfMerged;
  } else {
    TRow row;
    // Ids only grow and rows join at the end, so FRows stays sorted by id; HasRow and
    // DropOldestRows rely on it.
    row.Id = FNextRowId++;
    row.Begin = begin;
    row.End = end;
    FRows.push_back(row);
    target = int64_t(FRows.size()) - 1;
    // A new row goes last in the display even when the grid is sorted, and an order that was the
    // identity stays so.
    FOrder.push_back(uint32_t(target));
    // Its entry gives it its source and time stamp before the index reads them.
    AppendRowEntry(FRows[size_t(target)], {run.Slot, run.Element, true, true});
    if (FMode == dgmCommonRows) EnterCommonRow(uint32_t(target));
    return;
  }
  AppendRowEntry(FRows[size_t(target)], {run.Slot, run.Element, true, true});
}

// A row's first entry lies in the row itself and the rest in a list of FMoreEntries: of three
// entries, one is inside and two are in the list. Lists that other rows gave up are used first.
// Each entry counted here must be met by one ReleaseEntry.
void TDataGridRows::AppendRowEntry(TRow& row, const TRowEntry& entry) {
  if (!(row.Flags & rfHasFirst)) {
    row.Flags |= rfHasFirst;
    SetEntry(row, 0, entry);
  } else {
    if (row.More == kNoMoreEntries) {
      if (!FFreeMoreEntries.empty()) {
        row.More = FFreeMoreEntries.back();
        FFreeMoreEntries.pop_back();
      } else {
        row.More = uint32_t(FMoreEntries.size());
        FMoreEntries.emplace_back();
      }
    }
    FMoreEntries[row.More].push_back(entry);
  }
  ++FSlots[entry.Slot].EntryCount;
}

// A merged row has no single source and reports 0. The time stamp of its first slot holds for the
// others too, since only equal time stamps merge. A row without entries, such as an empty line,
// reports 0 for both.
TGridRowData TDataGridRows::DataOf(const TRow& row) const {
  if (!(row.Flags & rfHasFirst)) return {0, 0, row.Begin, row.End};
  const TDataSlot& slot = FSlots[row.FirstSlot];
  return {row.Flags & rfMerged ? 0 : slot.SourceId, slot.TimeStamp, row.Begin, row.End};
}

uint32_t TDataGridRows::EntryCount(const TRow& row) const {
  if (!(row.Flags & rfHasFirst)) return 0;
  return 1 + (row.More == kNoMoreEntries ? 0 : uint32_t(FMoreEntries[row.More].size()));
}

TDataGridRows::TRowEntry TDataGridRows::Entry(const TRow& row, uint32_t index) const {
  if (index > 0) return FMoreEntries[row.More][index - 1];
  return {row.FirstSlot, row.FirstElement, bool(row.Flags & rfFirstHasElements), bool(row.Flags & rfFirstListed)};
}

void TDataGridRows::SetEntry(TRow& row, uint32_t index, const TRowEntry& entry) {
  if (index > 0) {
    FMoreEntries[row.More][index - 1] = entry;
    return;
  }
  row.FirstSlot = entry.Slot;
  row.FirstElement = entry.Element;
  row.Flags = uint8_t((row.Flags & ~(rfFirstHasElements | rfFirstListed)) |
                      (entry.HasElements ? rfFirstHasElements : 0) | (entry.Listed ? rfFirstListed : 0));
}

// Keeps the accepted entries in their order and moves them forward in place: when A goes from A,
// B, C, then B moves into the row and C to the front of the list. Slots are not released here; the
// caller or keep has to do that.
template <class Keep>
void TDataGridRows::KeepEntries(TRow& row, const Keep& keep) {
  const uint32_t count = EntryCount(row);
  uint32_t kept = 0;
  for (uint32_t e = 0; e < count; ++e) {
    const TRowEntry entry = Entry(row, e);
    if (keep(entry)) SetEntry(row, kept++, entry);
  }
  if (kept == count) return;
  if (kept == 0) row.Flags &= uint8_t(~(rfHasFirst | rfFirstHasElements | rfFirstListed));
  if (row.More == kNoMoreEntries) return;
  std::vector<TRowEntry>& more = FMoreEntries[row.More];
  more.resize(kept > 1 ? kept - 1 : 0);
  if (more.empty()) {
    // The swap gives the memory back, which resize would not; the empty list then waits for
    // another row.
    std::vector<TRowEntry>().swap(more);
    FFreeMoreEntries.push_back(row.More);
    row.More = kNoMoreEntries;
  }
}

// The place is widened before the multiplication, as an offset may not fit 32 bits: 300 million
// elements of 16 bytes reach 4.8 billion.
inline const void* TDataGridRows::ElementAt(const TDataSlot& slot, uint32_t element) {
  return slot.FirstElement + int64_t(element) * slot.ElementSize;
}

// Brings the index of merge targets up to date: a valid one takes in the rows still waiting, an
// invalid one is built anew. An entry in it is the row's store index plus FCommonBase.
void TDataGridRows::IndexCommonRows() {
  if (FCommonRowsValid) {
    // Rows appended beyond every earlier position go in now.
    FCommonRows.Reserve(FCommonRows.Size() + (FRows.size() - FCommonPendingFrom));
    for (size_t r = FCommonPendingFrom; r < FRows.size(); ++r)
      if (FRows[r].Flags & rfFirstOfKey) {
        const uint32_t entry = uint32_t(r) + FCommonBase;
        FCommonRows.InsertIfAbsent(CommonKeyOf()(entry), entry, CommonKeyOf());
      }
    FCommonPendingFrom = FRows.size();
    return;
  }
  FCommonRows.Clear();
  FCommonRows.Reserve(FOrder.size());
  FCommonBase = 0;
  FCommonKeysUnique = true;
  FCommonMaxBegin = -std::numeric_limits<double>::infinity();
  for (size_t r = 0; r < FRows.size(); ++r) FRows[r].Flags &= uint8_t(~rfFirstOfKey);
  // The pass follows the display order, so that of several rows with one key the one shown first
  // becomes the merge target.
  for (uint32_t index : FOrder) {
    const TRow& row = FRows[index];
    if (std::isnan(row.Begin) || std::isnan(row.End)) continue;
    if (FCommonRows.InsertIfAbsent(CommonKeyOf()(index), index, CommonKeyOf()))
      FRows[index].Flags |= rfFirstOfKey;
    else
      FCommonKeysUnique = false;
    FCommonMaxBegin = std::max(FCommonMaxBegin, row.Begin);
  }
  FCommonPendingFrom = FRows.size();
  FCommonRowsValid = true;
}

// Returns the store index of the row to merge into, or -1. Two quick answers spare the index: a
// begin beyond all earlier ones, and a match in the row after the last one found.
int64_t TDataGridRows::FindCommonRow(int64_t timeStamp, double begin, double end) {
  if (std::isnan(begin) || std::isnan(end)) return -1;
  if (!FCommonRowsValid) IndexCommonRows();
  // Beyond every position so far: no row can have it.
  if (begin > FCommonMaxBegin) return -1;
  const TCommonRowIndex::TKey key{timeStamp, PositionBits(begin), PositionBits(end)};
  // A second source that brings the same positions in the same order goes from row to row by the
  // hint alone. The hinted row must carry rfFirstOfKey and have the same key, so a stale hint only
  // costs a lookup.
  uint32_t found = FCommonHint;
  if (!(found < FRows.size() && (FRows[found].Flags & rfFirstOfKey) && CommonKeyOf()(found + FCommonBase) == key)) {
    // A row still waiting could be the match, so the waiting ones enter the index before the
    // search.
    IndexCommonRows();
    const uint32_t entry = FCommonRows.Find(key, CommonKeyOf());
    if (entry == UINT32_MAX) return -1;
    found = entry - FCommonBase;
  }
  FCommonHint = found + 1;
  return int64_t(found);
}

// A new row of a merging grid: the merge target of its position when no row had it.
void TDataGridRows::EnterCommonRow(uint32_t row) {
  if (!FCommonRowsValid) {
    IndexCommonRows();  // the new row is among the rows it indexes
    return;
  }
  TRow& added = FRows[row];
  if (std::isnan(added.Begin) || std::isnan(added.End)) return;
  if (added.Begin > FCommonMaxBegin) {
    // Unique so far; it joins the index only when a lookup needs it.
    added.Flags |= rfFirstOfKey;
    FCommonMaxBegin = added.Begin;
    return;
  }
  // The new row carries no flag yet, so this takes in only the earlier rows that wait; the new one
  // is inserted below.
  IndexCommonRows();
  const uint32_t entry = row + FCommonBase;
  if (FCommonRows.InsertIfAbsent(CommonKeyOf()(entry), entry, CommonKeyOf()))
    FRows[row].Flags |= rfFirstOfKey;
  else
    FCommonKeysUnique = false;
  FCommonPendingFrom = FRows.size();
}

void TDataGridRows::DropCommonRows(size_t count) {
  // Where a later row shares a dropped row's position, it becomes the merge target: only a new
  // index finds it. A new index also starts the places from 0 again before they near the end
  // of their 32 bits.
  constexpr uint32_t kBaseLimit = UINT32_MAX / 2;
  if (!FCommonRowsValid || !FCommonKeysUnique || FRows.size() + FCommonBase >= kBaseLimit) {
    ForgetCommonRows();
    return;
  }
  // Rows from FCommonPendingFrom on have not entered the index and need no erasing.
  for (size_t r = 0; r < std::min(count, FCommonPendingFrom); ++r)
    if (FRows[r].Flags & rfFirstOfKey) {
      const uint32_t entry = uint32_t(r) + FCommonBase;
      FCommonRows.Erase(CommonKeyOf()(entry), entry, CommonKeyOf());
    }
  // Raising the base keeps the remaining entries true: store row 5 is entry 5 at base 0, and after
  // 2 drops it is row 3 at base 2, still entry 5.
  FCommonBase += uint32_t(count);
  FCommonPendingFrom = FCommonPendingFrom > count ? FCommonPendingFrom - count : 0;
}

// Equal lists share one place. A stored list keeps its content and its place until Reset clears
// them all, so slots can name it by number.
uint32_t TDataGridRows::TranslatorListOf(const std::vector<int32_t>& indexes) {
  const auto found = std::find(FTranslatorLists.begin(), FTranslatorLists.end(), indexes);
  if (found != FTranslatorLists.end()) return uint32_t(found - FTranslatorLists.begin());
  FTranslatorLists.push_back(indexes);
  return uint32_t(FTranslatorLists.size() - 1);
}

uint32_t TDataGridRows::NewSlot() {
  if (!FFreeSlots.empty()) {
    const uint32_t slot = FFreeSlots.back();
    FFreeSlots.pop_back();
    return slot;
  }
  FSlots.emplace_back();
  return uint32_t(FSlots.size() - 1);
}

// The slots are released first and the entries struck after, so a second call finds no entry and
// counts nothing down twice.
void TDataGridRows::ReleaseRow(TRow& row) {
  for (uint32_t e = 0, entries = EntryCount(row); e < entries; ++e) ReleaseEntry(Entry(row, e));
  KeepEntries(row, [](const TRowEntry&) { return false; });
}

void TDataGridRows::ReleaseEntry(const TRowEntry& entry) {
  TDataSlot& slot = FSlots[entry.Slot];
  if (--slot.EntryCount == 0) {
    slot = TDataSlot();
    FFreeSlots.push_back(entry.Slot);
  }
}

uint64_t TDataGridRows::SourceOfFirstEntry(const TRow& row) const {
  return row.Flags & rfHasFirst ? FSlots[row.FirstSlot].SourceId : 0;
}

// Counts one per translator of each entry that still has its elements: entries with lists of 3 and
// 1 give 4. A count of 0 lets ClearRange remove the row.
int32_t TDataGridRows::ElementCount(const TRow& row) const {
  int32_t count = 0;
  for (uint32_t e = 0, entries = EntryCount(row); e < entries; ++e) {
    const TRowEntry entry = Entry(row, e);
    if (entry.HasElements) count += int32_t(FTranslatorLists[FSlots[entry.Slot].TranslatorIndexes].size());
  }
  return count;
}

// Asks about each row once, in store order; the callback may alter a row that it then keeps, as
// ClearRange does. If no row goes, no notice is sent, and the order and the index of merge targets
// stay.
void TDataGridRows::RemoveRowsWhere(const std::function<bool(TRow&)>& removesRow) {
  std::vector<uint32_t> newIndex(FRows.size(), UINT32_MAX);
  size_t kept = 0;
  bool any = false;
  for (size_t i = 0; i < FRows.size(); ++i) {
    if (removesRow(FRows[i])) {
      if (!any && Notices.RowsAboutToChange) Notices.RowsAboutToChange();
      any = true;
      ReleaseRow(FRows[i]);
      continue;
    }
    if (kept != i) FRows[kept] = std::move(FRows[i]);
    newIndex[i] = uint32_t(kept++);
  }
  if (!any) return;
  FRows.truncate(kept);
  if (FRows.empty()) {
    FMoreEntries = {};
    FFreeMoreEntries = {};
  }
  std::vector<uint32_t> order;
  order.reserve(kept);
  // With rows 0 to 3 shown as 2, 0, 3, 1 and row 0 removed, the new order is 1, 2, 0.
  for (uint32_t index : FOrder)
    if (newIndex[index] != UINT32_MAX) order.push_back(newIndex[index]);
  FOrder = std::move(order);
  if (FOrder.empty()) FOrderIsIdentity = true;
  ForgetCommonRows();
  if (Notices.RowsChanged) Notices.RowsChanged();
}

// The row has no entries and so reports source 0 and time stamp 0; a ClearRange that covers its
// position and names no time stamp removes it, whatever the source.
void TDataGridRows::AddEmptyLine() {
  if (Notices.RowsAboutToChange) Notices.RowsAboutToChange();
  TRow row;
  row.Id = FNextRowId++;
  FRows.push_back(row);
  FOrder.push_back(uint32_t(FRows.size() - 1));
  ForgetCommonRows();
  if (Notices.RowsChanged) Notices.RowsChanged();
}

// 0 as source or time stamp means any. The bounds are inclusive: a range from 5 to 9 touches a row
// from 2 to 5. A merged row reports source 0 and so passes for every source; its entries then
// decide.
void TDataGridRows::ClearRange(uint64_t sourceId, int64_t timeStamp, double begin, double end) {
  RemoveRowsWhere([&](TRow& row) {
    const TGridRowData d = DataOf(row);
    const bool affected = (sourceId == 0 || d.uSourceId == 0 || d.uSourceId == sourceId) &&
                          (timeStamp == 0 || timeStamp == d.nTimeStamp) && end >= d.rBegin && begin <= d.rEnd;
    if (!affected) return false;
    for (uint32_t e = 0, entries = EntryCount(row); e < entries; ++e) {
      TRowEntry entry = Entry(row, e);
      if (sourceId == 0 || FSlots[entry.Slot].SourceId == sourceId) {
        // Only this source's elements go. A merged row stays as long as an entry of another source
        // still has elements to show.
        entry.HasElements = false;
        SetEntry(row, e, entry);
      }
    }
    return ElementCount(row) == 0;
  });
}

// Columns, translators and the base unit stay. RowsCleared is sent even when there was no row,
// unlike the notices of RemoveRowsWhere.
void TDataGridRows::Clear() {
  FRowsDroppedByLimit = 0;
  RemoveRowsWhere([](TRow&) { return true; });
  if (Notices.RowsCleared) Notices.RowsCleared();
}

// The rows go first: their slots name the translator lists by number, so the lists may be emptied
// only when no slot in use is left.
void TDataGridRows::Reset() {
  Clear();
  FBaseUnit = kUnknownUnit;
  FColumns.clear();
  FColumnStates.clear();
  FTranslators.clear();
  FTranslatorLists.clear();
  if (Notices.ColumnsReset) Notices.ColumnsReset();
}

void TDataGridRows::ChangeSourceId(uint64_t oldId, uint64_t newId) {
  for (auto& entry : FSourceNames)
    if (entry.first == oldId) entry.first = newId;
  for (int32_t t = 0; t < TranslatorCount(); ++t)
    if (FTranslators[size_t(t)].uSourceId == oldId) {
      FTranslators[size_t(t)].uSourceId = newId;
      UpdateTranslatorColumn(t);
    }
}

QString TDataGridRows::GetSourceName(uint64_t sourceId) const {
  for (const auto& entry : FSourceNames)
    if (entry.first == sourceId) return entry.second;
  return {};
}

// An empty name removes a source that is known and adds none that is not; any other name adds the
// source or renames it.
void TDataGridRows::SetSourceName(uint64_t sourceId, const QString& name) {
  qsizetype index = -1;
  for (qsizetype i = 0; i < FSourceNames.size() && index < 0; ++i)
    if (FSourceNames[i].first == sourceId) index = i;
  if (index < 0 && !name.isEmpty()) {
    FSourceNames.append({sourceId, name});
    FSourceColors.insert(sourceId, 0);
    UpdateTranslatorColumns();
    if (Notices.SourceAdded) Notices.SourceAdded(sourceId);
  } else if (index >= 0 && !name.isEmpty()) {
    FSourceNames[index].second = name;
    if (Notices.SourceRenamed) Notices.SourceRenamed(sourceId);
  } else if (index >= 0) {
    RemoveSource(sourceId);
  }
  for (int32_t t = 0; t < TranslatorCount(); ++t)
    if (FTranslators[size_t(t)].uSourceId == sourceId) UpdateTranslatorColumn(t);
}

void TDataGridRows::RemoveSource(uint64_t sourceId) {
  for (qsizetype i = 0; i < FSourceNames.size(); ++i)
    if (FSourceNames[i].first == sourceId) {
      FSourceNames.removeAt(i);
      break;
    }
  UpdateTranslatorColumns();
  FSourceColors.remove(sourceId);
  // The source's entries leave every row; its elements stay until their rows go.
  for (size_t r = 0; r < FRows.size(); ++r) {
    // An entry no longer listed drops out of SourceElements, but it stays in the row while it has
    // elements, so that ElementOf still finds them.
    TRow& row = FRows[r];
    const uint32_t entries = EntryCount(row);
    for (uint32_t e = 0; e < entries; ++e) {
      TRowEntry entry = Entry(row, e);
      if (entry.Listed && FSlots[entry.Slot].SourceId == sourceId) {
        entry.Listed = false;
        SetEntry(row, e, entry);
      }
    }
    KeepEntries(row, [&](const TRowEntry& entry) {
      if (entry.Listed || entry.HasElements) return true;
      ReleaseEntry(entry);
      return false;
    });
  }
  if (Notices.SourceRemoved) Notices.SourceRemoved(sourceId);
  if (!FCollect) ClearRange(sourceId, 0, -kWholeRange, kWholeRange);
}

uint32_t TDataGridRows::GetSourceColor(uint64_t sourceId) const { return FSourceColors.value(sourceId, 0); }

void TDataGridRows::SetSourceColor(uint64_t sourceId, uint32_t color) { FSourceColors.insert(sourceId, color); }

// Removed rows leave gaps in the ids, so the search ends at the first id not below the wanted one,
// and that id must still be compared.
bool TDataGridRows::HasRow(TRowId id) const {
  // Ids grow with the store index.
  size_t first = 0, count = FRows.size();
  while (count > 0) {
    const size_t half = count / 2;
    if (FRows[first + half].Id < id) {
      first += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  return first < FRows.size() && FRows[first].Id == id;
}

bool TDataGridRows::ElementOf(int64_t position, int32_t translatorIndex, TElementInfo& element,
                              TElementScaling* scaling) const {
  return ElementOfStored(FOrder[size_t(position)], translatorIndex, element, scaling);
}

bool TDataGridRows::ElementOfStored(uint32_t storeIndex, int32_t translatorIndex, TElementInfo& element,
                                    TElementScaling* scaling) const {
  // The first entry that has elements and lists the translator wins; if there is none, element is
  // left as it was. The address leads to unscaled data, so a reader of values needs the scaling
  // too.
  const TRow& row = FRows[storeIndex];
  if (!(row.Flags & rfHasFirst)) return false;
  const auto found = [&](const TRowEntry& entry) {
    if (!entry.HasElements) return false;
    const TDataSlot& slot = FSlots[entry.Slot];
    for (int32_t index : FTranslatorLists[slot.TranslatorIndexes])
      if (index == translatorIndex) {
        element = {ElementAt(slot, entry.Element), slot.ElementType, slot.TypeInfo};
        if (scaling) *scaling = slot.Scaling;
        return true;
      }
    return false;
  };
  // Sorting and painting ask every row: most have one entry, inside the row.
  if (found({row.FirstSlot, row.FirstElement, bool(row.Flags & rfFirstHasElements), false})) return true;
  if (row.More == kNoMoreEntries) return false;
  for (const TRowEntry& entry : FMoreEntries[row.More])
    if (found(entry)) return true;
  return false;
}

std::vector<TGridRowSourceElement> TDataGridRows::SourceElements(int64_t position) const {
  std::vector<TGridRowSourceElement> elements;
  TGridRowData data;
  SourceElements(position, elements, data);
  return elements;
}

// Fills elements with the row's listed entries. LayoutChanged is true when sources, types or their
// number differ from what the list held before the call, so a caller who passes the same list for
// row after row learns when the layout changes.
TRowElementsRead TDataGridRows::SourceElements(int64_t position, std::vector<TGridRowSourceElement>& elements,
                                               TGridRowData& data) const {
  const TRow& row = FRows[FOrder[size_t(position)]];
  TRowElementsRead read{row.Id, false};
  // Written over in place: a pass over rows of one layout then leaves the list's length as it
  // was, and a reader of the list does not wait for a store of it.
  size_t count = 0;
  const auto put = [&](const TDataSlot& slot, uint32_t element) {
    const void* address = ElementAt(slot, element);
    if (count < elements.size()) {
      TGridRowSourceElement& entry = elements[count];
      if (entry.SourceId != slot.SourceId || entry.ElementTypeInfo != slot.TypeInfo) {
        entry = {slot.SourceId, slot.TypeInfo, address};
        read.LayoutChanged = true;
      } else {
        entry.Element = address;
      }
    } else {
      elements.push_back({slot.SourceId, slot.TypeInfo, address});
      read.LayoutChanged = true;
    }
    ++count;
  };
  if (!(row.Flags & rfHasFirst)) {
    read.LayoutChanged = !elements.empty();
    elements.clear();
    data = DataOf(row);
    return read;
  }
  // A Lua pass asks every row: the first entry, inside the row, gives the row's data as well.
  const TDataSlot& first = FSlots[row.FirstSlot];
  if (row.Flags & rfFirstListed) put(first, row.FirstElement);
  if (row.More != kNoMoreEntries)
    for (const TRowEntry& entry : FMoreEntries[row.More])
      if (entry.Listed) put(FSlots[entry.Slot], entry.Element);
  if (count != elements.size()) {
    elements.resize(count);
    read.LayoutChanged = true;
  }
  data = {row.Flags & rfMerged ? 0 : first.SourceId, first.TimeStamp, row.Begin, row.End};
  return read;
}

// Reads rows as long as their listed entries match layout and returns how many did. Addresses lie
// by wanted element, then by row: with stride 256, element 1 of row 3 is at 259. So stride must be
// at least count, and only the places of the rows counted hold results.
int64_t TDataGridRows::ReadRunOfLayout(int64_t position, int64_t count,
                                       const std::vector<TGridRowSourceElement>& layout, const std::vector<int>& wanted,
                                       size_t stride, TRowId* ids, const void** addresses) const {
  const size_t width = layout.size();
  int64_t read = 0;
  for (; read < count; ++read) {
    const TRow& row = FRows[FOrder[size_t(position + read)]];
    const size_t r = size_t(read);
    // The row's listed entries, in order, against the layout's; each wanted one is written.
    size_t entry = 0;
    bool same = true;
    const auto meet = [&](const TDataSlot& slot, uint32_t element) {
      if (entry >= width || layout[entry].SourceId != slot.SourceId || layout[entry].ElementTypeInfo != slot.TypeInfo) {
        same = false;
        return;
      }
      for (size_t k = 0; k < wanted.size(); ++k)
        if (wanted[k] == int(entry)) addresses[k * stride + r] = ElementAt(slot, element);
      ++entry;
    };
    if (row.Flags & rfHasFirst) {
      if (row.Flags & rfFirstListed) meet(FSlots[row.FirstSlot], row.FirstElement);
      if (row.More != kNoMoreEntries)
        for (const TRowEntry& more : FMoreEntries[row.More])
          if (same && more.Listed) meet(FSlots[more.Slot], more.Element);
    }
    if (!same || entry != width) break;
    // A wanted index below 0 stands for no element and yields null in each row.
    for (size_t k = 0; k < wanted.size(); ++k)
      if (wanted[k] < 0) addresses[k * stride + r] = nullptr;
    ids[r] = row.Id;
  }
  return read;
}

// order must name every store index once; a list of another length is ignored without a notice.
void TDataGridRows::SetOrder(std::vector<uint32_t> order) {
  if (order.size() != FOrder.size()) return;
  if (Notices.RowsAboutToChange) Notices.RowsAboutToChange();
  FOrder = std::move(order);
  FOrderIsIdentity = true;
  for (size_t p = 0; p < FOrder.size() && FOrderIsIdentity; ++p) FOrderIsIdentity = FOrder[p] == p;
  // Among rows with one key the merge target is the first in the display, which a new order can
  // change.
  ForgetCommonRows();
  if (Notices.RowsChanged) Notices.RowsChanged();
}

// Counts reserved room, not just the part in use. Elements inside data sets that slots hold are
// left out, as OwnBytes is 0 there.
int64_t TDataGridRows::BytesHeld() const {
  int64_t bytes = int64_t(FRows.capacity() * sizeof(TRow) + FOrder.capacity() * sizeof(uint32_t));
  bytes += int64_t(FMoreEntries.capacity() * sizeof(std::vector<TRowEntry>) +
                   FFreeMoreEntries.capacity() * sizeof(uint32_t));
  for (const std::vector<TRowEntry>& more : FMoreEntries) bytes += int64_t(more.capacity() * sizeof(TRowEntry));
  bytes += int64_t(FSlots.capacity() * sizeof(TDataSlot));
  for (const TDataSlot& slot : FSlots) bytes += slot.OwnBytes;
  for (const std::vector<int32_t>& list : FTranslatorLists) bytes += int64_t(list.capacity() * sizeof(int32_t));
  bytes += int64_t(FCommonRows.BytesHeld());
  return bytes;
}
