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

namespace {

constexpr int kEscapeTestRows = 1024;
constexpr double kWholeRange = std::numeric_limits<double>::max();

// 1..8 for the index and section records, 0 for any other element type.
int PositionKindOfType(TKXVarType type) {
  return type >= vtIndex32 && type <= vtSectionFloat64 ? int(type - vtIndex32) + 1 : 0;
}

uint64_t PositionBits(double value) { return std::bit_cast<uint64_t>(value == 0 ? 0.0 : value); }

template <class T>
T ReadPosition(const uint8_t* first, int64_t offset) {
  T value;
  std::memcpy(&value, first + offset * int64_t(sizeof(T)), sizeof(T));
  return value;
}

}  // namespace

struct TDataGridRows::TDataSlot {
  TKXDataPtr Records;
  ComPtr<IKXDataScaled> Scaler;
  ComPtr<IArrayNewAccessor> Accessor;
  TKXVarType ElementType = vtUndefined;
  const TKxElementTypeInfo* TypeInfo = nullptr;
  uint64_t SourceId = 0;
  std::vector<int32_t> TranslatorIndexes;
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
  const void* Element = nullptr;
  TEscapePoll EscapePoll;
};

TDataGridRows::TDataGridRows() : FBaseUnit(kUnknownUnit) {}

TDataGridRows::~TDataGridRows() = default;

TCustomElementTranslator* TDataGridRows::TranslatorObject(int32_t index) const {
  return index >= 0 && index < TranslatorCount() ? FTranslators[size_t(index)].Translator.get() : nullptr;
}

void TDataGridRows::SetMode(TDataGridMode mode) {
  if (FColumns.empty() && mode <= dgmCommonRows) FMode = mode;
}

void TDataGridRows::SetBase(const QString& unit, TBaseType type) {
  FBaseUnit = unit;
  FBaseType = type;
}

bool TDataGridRows::Add(const TKXDataPtr& data, uint64_t sourceId) {
  if (!FCollect) ClearRange(sourceId, 0, -kWholeRange, kWholeRange);
  return AddNestedData(data, sourceId);
}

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
  if (scaler) data = scaler->GetPlainData();
  if (sourceId == 0 || !data) return false;
  const ComPtr<IArrayNew> array = data->GetArray();
  const TKXDataPtr base = data->GetBase();
  if (!array || !base) return false;

  const QString baseUnit = GetBaseUnit(data);
  const TKXDataPtr rootBase = GetRootBase(data, false);
  const ComPtr<IKXDataLinear> linearRoot = QueryAs<IKXDataLinear>(rootBase);
  if (FOrder.empty()) {
    if (FBaseUnit == kUnknownUnit) {
      FBaseUnit = baseUnit;
      FBaseType = linearRoot ? btValue : btIndex;
    }
    if (FColumns.empty()) AddInternalColumns();
  } else if (!UnitsEqual(baseUnit, FBaseUnit)) {
    return false;
  }

  int kind = PositionKindOfType(array->GetElementType());
  std::vector<int32_t> indexes;
  if (kind == 0) {
    const QList<const TElementTranslatorClass*> classes = ElementTranslatorClasses().GetTranslatorClasses(array.get());
    for (const TElementTranslatorClass* cls : classes) {
      int32_t found = -1;
      for (int32_t t = 0; t < TranslatorCount() && found < 0; ++t)
        if (FTranslators[size_t(t)].Translator->ClassGUID() == cls->ClassGUID &&
            (FTranslators[size_t(t)].uSourceId == 0 || FTranslators[size_t(t)].uSourceId == sourceId))
          found = t;
      indexes.push_back(found);
    }
    const uint64_t ownerOfNew = FMode == dgmCommonColumns ? 0 : sourceId;
    const TKxRecordInfo* record = array->GetRecordInfo();
    if (classes.isEmpty() && array->GetElementType() == vtRecord && record && !record->Fields().empty()) {
      const auto fields = record->Fields();
      for (int32_t t = 0; t < TranslatorCount() && indexes.size() < fields.size(); ++t) {
        const auto* fieldTranslator = dynamic_cast<const TElementTranslatorRecord*>(FTranslators[size_t(t)].Translator.get());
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
    for (size_t k = 0; k < indexes.size(); ++k)
      if (indexes[k] < 0 && k < size_t(classes.size()) && classes[qsizetype(k)]->Create)
        UpdateTranslatorColumn(indexes[k] = AddTranslator(classes[qsizetype(k)]->Create(), ownerOfNew));
    std::erase(indexes, -1);
  }

  const int64_t low = array->GetLow(), high = array->GetHigh();
  if (high >= low) {
    if (Notices.RowsAboutToChange) Notices.RowsAboutToChange();
    // Room for every row at once, growing geometrically so that many small adds stay linear.
    const size_t needed = FRows.size() + size_t(high - low + 1);
    if (needed > FRows.capacity()) {
      FRows.reserve(std::max(needed, 2 * FRows.capacity()));
      FOrder.reserve(FRows.capacity());
    }
    const uint32_t slotIndex = NewSlot();
    TDataSlot& slot = FSlots[slotIndex];
    slot.Records = data;
    slot.Scaler = scaler;
    slot.Accessor = array->GetAccessor();
    slot.ElementType = array->GetElementType();
    slot.TypeInfo = array->GetElementTypeInfo();
    slot.SourceId = sourceId;
    slot.TranslatorIndexes = indexes;

    TAddRun run;
    run.SourceId = sourceId;
    run.TimeStamp = GetChainTimeStamp(data);
    run.Slot = slotIndex;
    const auto* first = static_cast<const uint8_t*>(slot.Accessor->GetDataPointer());
    const int64_t elementSize = array->GetElementSize();
    auto elementAt = [&](int64_t i) { return first + (i - low) * elementSize; };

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
      for (int64_t i = low; i <= high && !run.Aborted; ++i) {
        run.Element = elementAt(i);
        AddRow(run, 0, 0);
      }
    }
    if (FSlots[slotIndex].EntryCount == 0) {
      FSlots[slotIndex] = TDataSlot();
      FFreeSlots.push_back(slotIndex);
    }
    if (Notices.RowsChanged) Notices.RowsChanged();
  }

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
  if (++run.Rows % kEscapeTestRows == 0 && (AbortCheck ? AbortCheck() : run.EscapePoll())) {
    run.Aborted = true;
    return;
  }
  int64_t target = FMode == dgmCommonRows ? FindCommonRow(run.TimeStamp, begin, end) : -1;
  if (target >= 0) {
    FRows[size_t(target)].Data.uSourceId = 0;
  } else {
    TRow row;
    row.Id = FNextRowId++;
    row.Data = {run.SourceId, run.TimeStamp, begin, end};
    FRows.push_back(std::move(row));
    target = int64_t(FRows.size()) - 1;
    FOrder.push_back(uint32_t(target));
    if (FMode == dgmCommonRows) EnterCommonRow(uint32_t(target));
  }
  AppendRowEntry(FRows[size_t(target)], {run.Element, run.Slot, true, true});
}

void TDataGridRows::AppendRowEntry(TRow& row, const TRowEntry& entry) {
  if (row.EntryCount == 0)
    row.First = entry;
  else
    row.More.push_back(entry);
  ++row.EntryCount;
  ++FSlots[entry.Slot].EntryCount;
}

void TDataGridRows::IndexCommonRows() {
  if (FCommonRowsValid) {
    // Rows appended beyond every earlier position go in now.
    FCommonRows.Reserve(FCommonRows.Size() + (FRows.size() - FCommonPendingFrom));
    for (size_t r = FCommonPendingFrom; r < FRows.size(); ++r)
      if (FRows[r].FirstOfKey) FCommonRows.InsertIfAbsent(CommonKeyOf()(uint32_t(r)), uint32_t(r), CommonKeyOf());
    FCommonPendingFrom = FRows.size();
    return;
  }
  FCommonRows.Clear();
  FCommonRows.Reserve(FOrder.size());
  FCommonMaxBegin = -std::numeric_limits<double>::infinity();
  for (TRow& row : FRows) row.FirstOfKey = false;
  for (uint32_t index : FOrder) {
    const TGridRowData& d = FRows[index].Data;
    if (std::isnan(d.rBegin) || std::isnan(d.rEnd)) continue;
    FRows[index].FirstOfKey = FCommonRows.InsertIfAbsent(CommonKeyOf()(index), index, CommonKeyOf());
    FCommonMaxBegin = std::max(FCommonMaxBegin, d.rBegin);
  }
  FCommonPendingFrom = FRows.size();
  FCommonRowsValid = true;
}

int64_t TDataGridRows::FindCommonRow(int64_t timeStamp, double begin, double end) {
  if (std::isnan(begin) || std::isnan(end)) return -1;
  if (!FCommonRowsValid) IndexCommonRows();
  // Beyond every position so far: no row can have it.
  if (begin > FCommonMaxBegin) return -1;
  const TCommonRowIndex::TKey key{timeStamp, PositionBits(begin), PositionBits(end)};
  uint32_t found = FCommonHint;
  if (!(found < FRows.size() && FRows[found].FirstOfKey && CommonKeyOf()(found) == key)) {
    IndexCommonRows();
    found = FCommonRows.Find(key, CommonKeyOf());
  }
  if (found == UINT32_MAX) return -1;
  FCommonHint = found + 1;
  return int64_t(found);
}

// A new row of a merging grid: the merge target of its position when no row had it.
void TDataGridRows::EnterCommonRow(uint32_t row) {
  if (!FCommonRowsValid) {
    IndexCommonRows();  // the new row is among the rows it indexes
    return;
  }
  const TGridRowData& d = FRows[row].Data;
  if (std::isnan(d.rBegin) || std::isnan(d.rEnd)) return;
  if (d.rBegin > FCommonMaxBegin) {
    // Unique so far; it joins the index only when a lookup needs it.
    FRows[row].FirstOfKey = true;
    FCommonMaxBegin = d.rBegin;
    return;
  }
  IndexCommonRows();
  FRows[row].FirstOfKey = FCommonRows.InsertIfAbsent(CommonKeyOf()(row), row, CommonKeyOf());
  FCommonPendingFrom = FRows.size();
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

void TDataGridRows::ReleaseEntry(const TRowEntry& entry) {
  TDataSlot& slot = FSlots[entry.Slot];
  if (--slot.EntryCount == 0) {
    slot = TDataSlot();
    FFreeSlots.push_back(entry.Slot);
  }
}

uint64_t TDataGridRows::SourceOfFirstEntry(const TRow& row) const {
  return row.EntryCount > 0 ? FSlots[row.First.Slot].SourceId : 0;
}

int32_t TDataGridRows::ElementCount(const TRow& row) const {
  int32_t count = 0;
  for (uint32_t e = 0; e < row.EntryCount; ++e)
    if (row.Entry(e).HasElements) count += int32_t(FSlots[row.Entry(e).Slot].TranslatorIndexes.size());
  return count;
}

void TDataGridRows::RemoveRowsWhere(const std::function<bool(TRow&)>& removesRow) {
  std::vector<uint32_t> newIndex(FRows.size(), UINT32_MAX);
  size_t kept = 0;
  bool any = false;
  for (size_t i = 0; i < FRows.size(); ++i) {
    if (removesRow(FRows[i])) {
      if (!any && Notices.RowsAboutToChange) Notices.RowsAboutToChange();
      any = true;
      for (uint32_t e = 0; e < FRows[i].EntryCount; ++e) ReleaseEntry(FRows[i].Entry(e));
      continue;
    }
    if (kept != i) FRows[kept] = std::move(FRows[i]);
    newIndex[i] = uint32_t(kept++);
  }
  if (!any) return;
  FRows.resize(kept);
  std::vector<uint32_t> order;
  order.reserve(kept);
  for (uint32_t index : FOrder)
    if (newIndex[index] != UINT32_MAX) order.push_back(newIndex[index]);
  FOrder = std::move(order);
  ForgetCommonRows();
  if (Notices.RowsChanged) Notices.RowsChanged();
}

void TDataGridRows::AddEmptyLine() {
  if (Notices.RowsAboutToChange) Notices.RowsAboutToChange();
  TRow row;
  row.Id = FNextRowId++;
  FRows.push_back(std::move(row));
  FOrder.push_back(uint32_t(FRows.size() - 1));
  ForgetCommonRows();
  if (Notices.RowsChanged) Notices.RowsChanged();
}

void TDataGridRows::ClearRange(uint64_t sourceId, int64_t timeStamp, double begin, double end) {
  RemoveRowsWhere([&](TRow& row) {
    const TGridRowData& d = row.Data;
    const bool affected = (sourceId == 0 || d.uSourceId == 0 || d.uSourceId == sourceId) &&
                          (timeStamp == 0 || timeStamp == d.nTimeStamp) && end >= d.rBegin && begin <= d.rEnd;
    if (!affected) return false;
    for (uint32_t e = 0; e < row.EntryCount; ++e) {
      TRowEntry& entry = row.Entry(e);
      if (sourceId == 0 || FSlots[entry.Slot].SourceId == sourceId) entry.HasElements = false;
    }
    return ElementCount(row) == 0;
  });
}

void TDataGridRows::Clear() {
  RemoveRowsWhere([](TRow&) { return true; });
  if (Notices.RowsCleared) Notices.RowsCleared();
}

void TDataGridRows::Reset() {
  Clear();
  FBaseUnit = kUnknownUnit;
  FColumns.clear();
  FColumnStates.clear();
  FTranslators.clear();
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
  for (TRow& row : FRows) {
    uint32_t kept = 0;
    for (uint32_t e = 0; e < row.EntryCount; ++e) {
      TRowEntry entry = row.Entry(e);
      if (FSlots[entry.Slot].SourceId == sourceId) entry.Listed = false;
      if (!entry.Listed && !entry.HasElements) {
        ReleaseEntry(entry);
        continue;
      }
      row.Entry(kept++) = entry;
    }
    if (kept != row.EntryCount) {
      row.More.resize(kept > 0 ? kept - 1 : 0);
      row.EntryCount = kept;
    }
  }
  if (Notices.SourceRemoved) Notices.SourceRemoved(sourceId);
  if (!FCollect) ClearRange(sourceId, 0, -kWholeRange, kWholeRange);
}

uint32_t TDataGridRows::GetSourceColor(uint64_t sourceId) const { return FSourceColors.value(sourceId, 0); }

void TDataGridRows::SetSourceColor(uint64_t sourceId, uint32_t color) { FSourceColors.insert(sourceId, color); }

const TGridRowData* TDataGridRows::RowDataById(TRowId id) const {
  const auto row =
      std::lower_bound(FRows.begin(), FRows.end(), id, [](const TRow& r, TRowId wanted) { return r.Id < wanted; });
  return row != FRows.end() && row->Id == id ? &row->Data : nullptr;
}

bool TDataGridRows::ElementOf(int64_t position, int32_t translatorIndex, TElementInfo& element,
                              IKXDataScaled** scaler) const {
  return ElementOfStored(FOrder[size_t(position)], translatorIndex, element, scaler);
}

bool TDataGridRows::ElementOfStored(uint32_t storeIndex, int32_t translatorIndex, TElementInfo& element,
                                    IKXDataScaled** scaler) const {
  const TRow& row = FRows[storeIndex];
  for (uint32_t e = 0; e < row.EntryCount; ++e) {
    const TRowEntry& entry = row.Entry(e);
    if (!entry.HasElements) continue;
    const TDataSlot& slot = FSlots[entry.Slot];
    for (int32_t index : slot.TranslatorIndexes)
      if (index == translatorIndex) {
        element = {entry.Element, slot.ElementType, slot.TypeInfo};
        if (scaler) *scaler = slot.Scaler.get();
        return true;
      }
  }
  return false;
}

std::vector<TGridRowSourceElement> TDataGridRows::SourceElements(int64_t position) const {
  std::vector<TGridRowSourceElement> elements;
  SourceElements(position, elements);
  return elements;
}

void TDataGridRows::SourceElements(int64_t position, std::vector<TGridRowSourceElement>& elements) const {
  const TRow& row = FRows[FOrder[size_t(position)]];
  elements.clear();
  for (uint32_t e = 0; e < row.EntryCount; ++e) {
    const TRowEntry& entry = row.Entry(e);
    if (entry.Listed) elements.push_back({FSlots[entry.Slot].SourceId, FSlots[entry.Slot].TypeInfo, entry.Element});
  }
}

void TDataGridRows::SetOrder(std::vector<uint32_t> order) {
  if (order.size() != FOrder.size()) return;
  if (Notices.RowsAboutToChange) Notices.RowsAboutToChange();
  FOrder = std::move(order);
  ForgetCommonRows();
  if (Notices.RowsChanged) Notices.RowsChanged();
}

int64_t TDataGridRows::BytesHeld() const {
  int64_t bytes = int64_t(FRows.capacity() * sizeof(TRow) + FOrder.capacity() * sizeof(uint32_t));
  for (const TRow& row : FRows) bytes += int64_t(row.More.capacity() * sizeof(TRowEntry));
  bytes += int64_t(FSlots.capacity() * sizeof(TDataSlot));
  bytes += int64_t(FCommonRows.BytesHeld());
  return bytes;
}
