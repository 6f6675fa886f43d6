// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's columns and the content of its cells, made from the rows each time they are asked.

#include "buselements/datagrid/data_grid_rows.h"

#include "arrays/array_text_forms.h"
#include "arrays/host_types.h"
#include "buselements/translators/record_element_translator.h"
#include "buselements/translators/standard_element_translators.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/routines/time_stamp_text.h"
#include "objectmodel/values/number_format.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"
#include "objectmodel/values/value_texts.h"

#include <cmath>

namespace {

// Stands in front of the internal columns' names in their settings keys, where translator columns
// have their class GUID. Changing it would lose the visibility users have chosen.
constexpr QUuid kInternalColumnsGUID =
    QUuid(0x6E34EFFB, 0xF993, 0x40C1, 0x85, 0x49, 0x28, 0x28, 0x1C, 0x7F, 0x90, 0x89);
const QString kColumnsSection = QStringLiteral("DataGridColumns");
// Sort columns from this number on name an internal column directly, whether or not the grid shows
// it: 1000003 is field 3, Begin.
constexpr int32_t kInternalColumnBase = 1000000;
// A group is a power of 1000: -4 stands for 10^-12 and 6 for 10^18.
constexpr int32_t kFirstPrefixGroup = -4, kLastPrefixGroup = 6;  // pico to exa

struct TInternalColumnInfo {
  const char* name;  // the enumeration name without its "ic"
  uint32_t captionID;
  TElementAlignment alignment;
  bool shown;
};
// Indexed by the internal column's number, so the order must stay that of the enumeration. The
// names become part of the settings keys and must not change either.
const TInternalColumnInfo kInternalColumns[kInternalColumnCount] = {
    {"Row", KXID_GRID_ROW, TElementAlignment::taCenter, true},
    {"Source", KXID_SIGNAL_SOURCE, TElementAlignment::taLeftJustify, true},
    {"TimeStamp", KXID_TIME, TElementAlignment::taLeftJustify, false},
    {"Begin", KXID_GRID_BEGIN, TElementAlignment::taRightJustify, true},
    {"End", KXID_GRID_END, TElementAlignment::taRightJustify, true},
    {"Difference", KXID_DIFFERENCE, TElementAlignment::taRightJustify, true},
    {"OneDivDifference", KXID_RECIPROCAL_100118, TElementAlignment::taRightJustify, false},
    {"BeginTimeAbsolute", KXID_GRID_BEGIN_TIME, TElementAlignment::taLeftJustify, false},
    {"EndTimeAbsolute", KXID_GRID_END_TIME, TElementAlignment::taLeftJustify, false},
};

// The value in the settings wins; defaultVisible counts only while none is stored for the key.
bool RememberedVisible(const QString& key, bool defaultVisible) {
  TAppIniAccess ini;
  return ini->ReadBool(kColumnsSection, key + QStringLiteral(".Visible"), defaultVisible);
}

QString WithCategory(const TCustomElementTranslator& translator, const QString& caption) {
  const QString category = translator.Category();
  return category.isEmpty() ? caption : category + QStringLiteral(": ") + caption;
}

int32_t CompareWithTolerance(double a, double b) {
  // The tolerance is 1e-12 of the smaller magnitude, but never below 1e-12. Near 1000 it is 1e-9,
  // so 1000 and 1000 + 5e-10 are equal; beside 0 the lower limit applies, as a relative tolerance
  // would be 0 there.
  const double tolerance = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
  if (std::fabs(a - b) <= tolerance) return 0;
  return a < b ? -1 : 1;
}

template <class T>
int32_t CompareNumbers(T a, T b) {
  // Gives -1, 0 or 1 without subtracting the numbers, which could overflow for 64-bit times.
  return (a > b) - (a < b);
}

int64_t AbsoluteTime(const TGridRowData& d, double position) {
  // The position is in seconds and the time stamp in nanoseconds: 1.5 adds 1500000000. Rounding
  // keeps a product just below a whole number from losing a nanosecond.
  return d.nTimeStamp + int64_t(std::nearbyint(position * 1e9));
}

// The order of signed numbers as the order of unsigned keys.
uint64_t SignedOrderKey(int64_t value) { return uint64_t(value) ^ (uint64_t(1) << 63); }

}  // namespace

void TDataGridRows::AppendColumn(const TColumnFunction& function, TGridColumnState state) {
  // FColumns and FColumnStates run in parallel, one entry per column. The notice comes after both
  // have grown, so its receiver can already ask for the new column.
  FColumns.push_back(function);
  FColumnStates.push_back(std::move(state));
  if (Notices.ColumnAdded) Notices.ColumnAdded(ColumnCount() - 1);
}

void TDataGridRows::AddInternalColumns() {
  TInternalColumns columns = FAllowedInternalColumns;
  // Absolute times need positions that are seconds; for another unit, or for indices as base, the
  // two columns are left out.
  if (!(FBaseUnit == UnitSecond && FBaseType == btValue))
    columns &= ~((1u << icBeginTimeAbsolute) | (1u << icEndTimeAbsolute));
  for (int column = 0; column < kInternalColumnCount; ++column) {
    // A column that is not allowed is skipped entirely, so a column's place in the grid may differ
    // from its internal number; FColumns keeps the link.
    if (!(columns & (1u << column))) continue;
    const TInternalColumnInfo& info = kInternalColumns[column];
    TGridColumnState state;
    state.MenuCaption = UIString(info.captionID);
    // The row number column has a blank header and no hint, but keeps its name for the menu.
    state.Caption = column == icRow ? QStringLiteral(" ") : state.MenuCaption;
    state.Hint = column == icRow ? QString() : state.MenuCaption;
    state.Alignment = info.alignment;
    state.Draggable = column != icRow;
    const QString key = GUIDToHexString(kInternalColumnsGUID) + QLatin1Char('_') + QLatin1String(info.name);
    state.Visible = RememberedVisible(key, info.shown);
    // A translator index of -1 marks an internal column, and the second number then says which
    // one.
    AppendColumn({-1, column}, std::move(state));
  }
}

int32_t TDataGridRows::AddTranslator(std::unique_ptr<TCustomElementTranslator> translator, uint64_t sourceId) {
  TGridColumnState state;
  state.Alignment = translator->Alignment();
  // Read before the translator is moved into the list, after which this pointer is empty.
  const bool defaultVisible = translator->Visible();
  FTranslators.push_back({std::move(translator), sourceId});
  const int32_t index = TranslatorCount() - 1;
  // Does not go through AppendColumn: the remembered visibility is looked up by the column's key,
  // and GetColumnKey can make that only when the column and its translator are both in place. The
  // notice waits until Visible is set.
  FColumns.push_back({index, 0});
  FColumnStates.push_back(state);
  FColumnStates.back().Visible = RememberedVisible(GetColumnKey(ColumnCount() - 1), defaultVisible);
  if (Notices.ColumnAdded) Notices.ColumnAdded(ColumnCount() - 1);
  return index;
}

// Renews the caption and hint of a translator's column from its source's name, its unit and its
// category. An index without a column or translator is ignored.
void TDataGridRows::UpdateTranslatorColumn(int32_t translatorIndex) {
  int32_t column = -1;
  for (int32_t c = 0; c < ColumnCount() && column < 0; ++c)
    if (FColumns[size_t(c)].nTranslatorIndex == translatorIndex) column = c;
  const TCustomElementTranslator* translator = TranslatorObject(translatorIndex);
  if (column < 0 || !translator) return;
  const uint64_t sourceId = FTranslators[size_t(translatorIndex)].uSourceId;
  // Source 0 means that the column belongs to no particular source, so there is no name to look
  // up.
  const QString sourceName = sourceId != 0 ? GetSourceName(sourceId) : QString();
  QString caption, hint;
  if (const auto* numeric = dynamic_cast<const TElementTranslatorNumeric*>(translator)) {
    // A numeric column of one source is headed by the source's name and unit, such as "Ch1 [V]"; a
    // general text replaces a missing name. Without a source the translator's own caption is used.
    if (sourceId != 0) {
      caption = sourceName.isEmpty() ? UIString(KXID_ELEMENT_VALUE) : sourceName;
      if (!IsEmptyUnit(numeric->Unit_()))
        caption += QStringLiteral(" [") + UnitToUIString(numeric->Unit_()) + QLatin1Char(']');
    } else {
      caption = translator->Caption();
    }
    hint = WithCategory(*translator, caption);
  } else {
    caption = translator->Caption();
    hint = WithCategory(*translator, caption);
    // The source name goes in front of the hint only if at least two sources have names; with a
    // single one it would distinguish nothing.
    int namedSources = 0;
    for (const auto& entry : FSourceNames) namedSources += entry.second.isEmpty() ? 0 : 1;
    if (namedSources > 1 && !sourceName.isEmpty()) hint = sourceName + QStringLiteral(": ") + hint;
  }
  TGridColumnState& state = FColumnStates[size_t(column)];
  // Compared before the new texts are stored, so that an update without effect sends no notice.
  const bool changed = state.Caption != caption || state.Hint != hint;
  state.Caption = caption;
  // The menu text follows the hint and is replaced only together with it. A change of the caption
  // alone leaves it as it was.
  if (state.Hint != hint) {
    state.Hint = hint;
    state.MenuCaption = hint;
  }
  if (changed && Notices.ColumnChanged) Notices.ColumnChanged(column);
}

void TDataGridRows::UpdateTranslatorColumns() {
  // Needed after a source is renamed, for instance, since the name of one source can change the
  // hints of the others' columns.
  for (int32_t t = 0; t < TranslatorCount(); ++t) UpdateTranslatorColumn(t);
}

bool TDataGridRows::GetColumnVisible(int32_t column) const {
  // A column number out of range counts as hidden.
  return column >= 0 && column < ColumnCount() && FColumnStates[size_t(column)].Visible;
}

void TDataGridRows::SetColumnVisible(int32_t column, bool visible) {
  // Setting the present state again does nothing, so a receiver of the notice may call this
  // without starting a loop.
  if (column < 0 || column >= ColumnCount() || FColumnStates[size_t(column)].Visible == visible) return;
  FColumnStates[size_t(column)].Visible = visible;
  if (Notices.ColumnChanged) Notices.ColumnChanged(column);
}

// The only place here that stores a visibility: SetColumnVisible changes the grid alone, so
// changes made by the program are not remembered as the user's choice.
void TDataGridRows::ToggleColumnVisibleByUser(int32_t column) {
  if (column < 0 || column >= ColumnCount()) return;
  SetColumnVisible(column, !GetColumnVisible(column));
  TAppIniAccess ini;
  // Reads the state after the change, so the stored value is the one now in effect.
  ini->WriteBool(kColumnsSection, GetColumnKey(column) + QStringLiteral(".Visible"), GetColumnVisible(column));
  ini->UpdateFile();
}

// Builds the name under which a column's settings are kept. The source is not part of it but is
// returned separately, so columns of the same translator class for different sources share one
// remembered visibility.
QString TDataGridRows::GetColumnKey(int32_t column, uint64_t* sourceId) const {
  // Set first, so the caller gets 0 for an internal column and for a number out of range as well.
  if (sourceId) *sourceId = 0;
  if (column < 0 || column >= ColumnCount()) return {};
  const TColumnFunction& function = FColumns[size_t(column)];
  if (function.nTranslatorIndex < 0)
    return GUIDToHexString(kInternalColumnsGUID) + QLatin1Char('_') +
           QLatin1String(kInternalColumns[function.nFieldIndex].name);
  const TTranslatorData& data = FTranslators[size_t(function.nTranslatorIndex)];
  if (sourceId) *sourceId = data.uSourceId;
  // The class GUID is enough for most translators. Record translators share one class for many
  // fields, so the record's GUID and the field name are added; without record information the GUID
  // part stays empty.
  QString key = GUIDToHexString(data.Translator->ClassGUID());
  if (const auto* record = dynamic_cast<const TElementTranslatorRecord*>(data.Translator.get()))
    key += QLatin1Char('_') + (record->RecordInfo() ? GUIDToHexString(record->RecordInfo()->Guid()) : QString()) +
           QLatin1Char('_') + record->FieldName();
  return key;
}

void TDataGridRows::AppendBaseValue(QString& text, double value, const QString& unit) const {
  // The text may already hold something; start marks where this number begins, so that the unit is
  // joined to the number alone.
  const qsizetype start = text.size();
  // A position without a number (a base value NaN) has no text to format, nor has an index
  // without a whole number.
  if (std::isnan(value) || (FBaseType != btValue && !std::isfinite(value)))
    text += u'-';
  else if (FBaseType == btValue)
    AppendEngString(text, value, 6, 3, 0);
  else
    // An index past the 64-bit range is written as the whole number it rounds to too; adding 0
    // turns a rounded -0 into 0.
    text += QString::number(std::nearbyint(value) + 0.0, 'f', 0);
  // Reached by the value, index and dash branches alike. As an example, an index of 2.7 is written
  // as 3 before its unit is added.
  AppendJoinedUnit(text, start, UnitShownAs(unit));
}

// Collects the characters a column's texts can be made of. An empty result means that no such set
// is known, as for source names and time texts.
QString TDataGridRows::CellTextCharacters(int32_t column) const {
  if (column < 0 || column >= ColumnCount()) return {};
  // Engineering texts: mantissa, infinity, exponents beyond the prefixes, the value separator.
  QString number = QStringLiteral("0123456789-+e \u221E") + DecimalSeparator();
  // An engineering text can end in one of these prefixes, depending on the size of the value.
  for (int32_t group = kFirstPrefixGroup; group <= kLastPrefixGroup; ++group) number += SIPrefixForExponentGroup(group);
  const TColumnFunction& function = FColumns[size_t(column)];
  if (function.nTranslatorIndex >= 0) {
    const QString characters = FTranslators[size_t(function.nTranslatorIndex)].Translator->TextCharacters();
    // A scaled data set's cells show scaled numbers.
    return characters.isEmpty() ? QString() : characters + number;
  }
  switch (function.nFieldIndex) {
    case icRow: return QStringLiteral("0123456789");
    case icBegin:
    case icEnd:
    case icDifference: return number + UnitToUIString(FBaseUnit);
    // The reciprocal has its own unit, so its characters differ from those of the difference.
    case icOneDivDifference: return number + UnitToUIString(UnitReciprocal(FBaseUnit, true));
    default: return {};
  }
}

QString TDataGridRows::CellText(int64_t position, int32_t column) const {
  QString text;
  AppendCellText(text, position, column);
  return text;
}

// Takes a position in the sorted order and looks up the stored row through FOrder. The row number
// is handled here because the position gives it at once; the function for stored rows would have
// to search for it.
void TDataGridRows::AppendCellText(QString& text, int64_t position, int32_t column) const {
  // A position outside the rows adds nothing to the text.
  if (position < 0 || position >= RowCount()) return;
  // The row number counts every row, hidden ones too.
  if (column >= 0 && column < ColumnCount() && FColumns[size_t(column)].nTranslatorIndex < 0 &&
      FColumns[size_t(column)].nFieldIndex == icRow)
    AppendDecimal(text, position + 1);
  else
    AppendCellTextOfStored(text, FOrder[size_t(position)], column);
}

// Takes the row's index in the store, which sorting does not change.
void TDataGridRows::AppendCellTextOfStored(QString& text, uint32_t storeIndex, int32_t column) const {
  if (column < 0 || column >= ColumnCount()) return;
  const TColumnFunction& function = FColumns[size_t(column)];
  if (function.nTranslatorIndex < 0) {
    const TGridRowData d = DataOf(FRows[storeIndex]);
    switch (function.nFieldIndex) {
      case icRow:
        // The store index says nothing about the row's place, so the order is searched from the
        // start. This takes time in proportion to the rows; a row that is not in the order gets no
        // number.
        for (int64_t p = 0; p < RowCount(); ++p)
          if (FOrder[size_t(p)] == storeIndex) return AppendDecimal(text, p + 1);
        return;
      case icSource:
        // A row without a source has an empty cell here, not a dash.
        if (d.uSourceId) text += GetSourceName(d.uSourceId);
        return;
      case icTimeStamp: text += TimeStampToText(d.nTimeStamp); return;
      case icBegin: return AppendBaseValue(text, d.rBegin, FBaseUnit);
      case icEnd: return AppendBaseValue(text, d.rEnd, FBaseUnit);
      case icDifference: return AppendBaseValue(text, d.rEnd - d.rBegin, FBaseUnit);
      case icOneDivDifference: {
        const double difference = d.rEnd - d.rBegin;
        // Equal positions have no reciprocal and show a dash. Otherwise a difference of 0.02 s
        // gives 50 in the reciprocal unit.
        if (difference != 0)
          AppendBaseValue(text, 1 / difference, UnitReciprocal(FBaseUnit, true));
        else
          text += u'-';
        return;
      }
      case icBeginTimeAbsolute:
        // A time stamp of 0 counts as none, and a position alone has no absolute time.
        text += d.nTimeStamp ? TimeStampToText(AbsoluteTime(d, d.rBegin)) : QStringLiteral("-");
        return;
      case icEndTimeAbsolute:
        text += d.nTimeStamp ? TimeStampToText(AbsoluteTime(d, d.rEnd)) : QStringLiteral("-");
        return;
      default: return;
    }
  }
  TElementInfo element;
  TElementScaling scaling;
  // A row without an element for this translator leaves the cell empty.
  if (!ElementOfStored(storeIndex, function.nTranslatorIndex, element, &scaling)) return;
  const TCustomElementTranslator& translator = *FTranslators[size_t(function.nTranslatorIndex)].Translator;
  // The scaling is applied to the translator's number: 100 with a gain of 0.5 and an offset of -10
  // is shown as 40. An element without a number (NaN) cannot be scaled and falls through to the
  // translator's own text.
  if (scaling.Scaled) {
    const double value = translator.GetValue(element);
    if (!std::isnan(value)) return AppendEngString(text, value * scaling.Gain + scaling.Offset, 6, 3, 0);
  }
  translator.AppendString(element, text);
}

// Gives False, with font untouched, for internal columns and for cells without an element; the
// caller then keeps its own font.
bool TDataGridRows::CellFont(int64_t position, int32_t column, TElementFont& font) const {
  if (position < 0 || position >= RowCount() || column < 0 || column >= ColumnCount()) return false;
  const int32_t translatorIndex = FColumns[size_t(column)].nTranslatorIndex;
  TElementInfo element;
  if (translatorIndex < 0 || !ElementOf(position, translatorIndex, element)) return false;
  FTranslators[size_t(translatorIndex)].Translator->GetFont(element, font);
  return true;
}

// Turns a sort column into the function to sort by, either a column of the grid or an internal
// column given by its number from kInternalColumnBase on.
bool TDataGridRows::SortFunctionOf(int32_t column, TColumnFunction& function) const {
  if (column < 0) return false;
  if (column >= kInternalColumnBase) {
    // The number is not checked against the known columns. The callers' switches end in a default,
    // so an unknown one compares as equal or yields no keys.
    function = {-1, column - kInternalColumnBase};
    return true;
  }
  if (column >= ColumnCount()) return false;
  function = FColumns[size_t(column)];
  return true;
}

// Compares two stored rows, giving a negative number, 0 or a positive one. The result is for
// ascending order; 0 leaves their order to the caller.
int32_t TDataGridRows::CompareRows(uint32_t storeIndex1, uint32_t storeIndex2, int32_t column) const {
  TColumnFunction function;
  if (!SortFunctionOf(column, function)) return 0;
  const TRow& r1 = FRows[storeIndex1];
  const TRow& r2 = FRows[storeIndex2];
  if (function.nTranslatorIndex < 0) {
    switch (function.nFieldIndex) {
      case icSource: {
        // A row without elements has no source: it sorts first.
        const bool has1 = EntryCount(r1) > 0, has2 = EntryCount(r2) > 0;
        // With one of them missing, 0 against 1 gives -1 and puts the row without elements first;
        // with both missing they are equal.
        if (!has1 || !has2) return CompareNumbers(int(has1), int(has2));
        const uint64_t s1 = SourceOfFirstEntry(r1), s2 = SourceOfFirstEntry(r2);
        // Spares the name lookup and the costly comparison by locale. Different sources with the
        // same name still compare as equal below.
        if (s1 == s2) return 0;
        const int order = QString::localeAwareCompare(GetSourceName(s1), GetSourceName(s2));
        return (order > 0) - (order < 0);
      }
      case icTimeStamp: return CompareNumbers(DataOf(r1).nTimeStamp, DataOf(r2).nTimeStamp);
      case icBegin: return CompareWithTolerance(r1.Begin, r2.Begin);
      case icEnd: return CompareWithTolerance(r1.End, r2.End);
      case icDifference: return CompareWithTolerance(r1.End - r1.Begin, r2.End - r2.Begin);
      // A larger difference has the smaller reciprocal, so the sign is turned round: for 2 and 4
      // the result is 1, as 0.5 sorts after 0.25. This also avoids dividing by a difference of 0.
      case icOneDivDifference: return -CompareWithTolerance(r1.End - r1.Begin, r2.End - r2.Begin);
      case icBeginTimeAbsolute:
        return CompareNumbers(AbsoluteTime(DataOf(r1), r1.Begin), AbsoluteTime(DataOf(r2), r2.Begin));
      case icEndTimeAbsolute: return CompareNumbers(AbsoluteTime(DataOf(r1), r1.End), AbsoluteTime(DataOf(r2), r2.End));
      default: return 0;  // the row number keeps the order
    }
  }
  TElementInfo e1, e2;
  const bool has1 = ElementOfStored(storeIndex1, function.nTranslatorIndex, e1, nullptr);
  const bool has2 = ElementOfStored(storeIndex2, function.nTranslatorIndex, e2, nullptr);
  // Only the translator knows how its elements are ordered, and it is asked only when both rows
  // have one.
  if (has1 && has2) return FTranslators[size_t(function.nTranslatorIndex)].Translator->Compare(e1, e2);
  // A row with an element comes before one without, the opposite of the source column's rule.
  if (has1) return -1;
  return has2 ? 1 : 0;
}

// Fills one key per stored row, so that sorting can compare plain integers instead of calling
// CompareRows for each pair. On False the keys may be partly filled and must not be used.
bool TDataGridRows::UnsignedSortKeys(int32_t column, std::vector<uint64_t>& keys) const {
  TColumnFunction function;
  if (!SortFunctionOf(column, function)) return false;
  const int32_t translatorIndex = function.nTranslatorIndex;
  if (translatorIndex < 0) return InternalSortKeys(TInternalColumn(function.nFieldIndex), keys);
  const TCustomElementTranslator& translator = *FTranslators[size_t(translatorIndex)].Translator;
  keys.resize(FRows.size());
  for (uint32_t r = 0; r < FRows.size(); ++r) {
    TElementInfo element;
    // A single row without an element or without a key rules out the whole column, since there is
    // no key reserved for a missing element.
    if (!ElementOfStored(r, translatorIndex, element, nullptr) || !translator.GetUnsignedSortKey(element, keys[r]))
      return false;
  }
  return true;
}

bool TDataGridRows::InternalSortKeys(TInternalColumn column, std::vector<uint64_t>& keys) const {
  // The chosen function makes one loop do for the three time columns; a lambda without captures
  // converts to such a pointer.
  int64_t (*time)(const TGridRowData&) = nullptr;
  switch (column) {
    case icTimeStamp: time = [](const TGridRowData& d) { return d.nTimeStamp; }; break;
    case icBeginTimeAbsolute: time = [](const TGridRowData& d) { return AbsoluteTime(d, d.rBegin); }; break;
    case icEndTimeAbsolute: time = [](const TGridRowData& d) { return AbsoluteTime(d, d.rEnd); }; break;
    // 1 and 1 + 5e-13 compare as equal, yet keys made from them would differ and change the order.
    default: return false;  // positions compare with a tolerance, sources by name
  }
  keys.resize(FRows.size());
  // Turning over the top bit moves negative times below positive ones: -1 becomes
  // 0x7FFFFFFFFFFFFFFF and 0 becomes 0x8000000000000000. The keys are in store order, like those
  // of the translators.
  for (uint32_t r = 0; r < FRows.size(); ++r) keys[r] = SignedOrderKey(time(DataOf(FRows[r])));
  return true;
}

// Fills one number per stored row, for translator columns only. It returns False as soon as one
// element must be compared in another way; the keys are then incomplete.
bool TDataGridRows::NumericSortKeys(int32_t column, std::vector<double>& keys) const {
  if (column < 0 || column >= ColumnCount()) return false;
  const int32_t translatorIndex = FColumns[size_t(column)].nTranslatorIndex;
  // Internal columns are left to the other two ways of comparing.
  if (translatorIndex < 0) return false;
  const TCustomElementTranslator& translator = *FTranslators[size_t(translatorIndex)].Translator;
  // NaN stands for a row without an element. It cannot be mistaken for a value, because an element
  // whose number is NaN makes the function give up.
  keys.assign(FRows.size(), std::nan(""));
  for (uint32_t r = 0; r < FRows.size(); ++r) {
    TElementInfo element;
    // Unlike in UnsignedSortKeys, a missing element does not rule out the column: its NaN stays in
    // place and the caller has to give such rows their position.
    if (!ElementOfStored(r, translatorIndex, element, nullptr)) continue;
    const double value = translator.GetValue(element);
    // A number that the translator does not order by, or an element without one, needs its Compare.
    if (std::isnan(value) || !translator.ComparesByValue(element)) return false;
    keys[r] = value;
  }
  return true;
}
