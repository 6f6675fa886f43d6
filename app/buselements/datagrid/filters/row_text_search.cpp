#include "buselements/datagrid/filters/row_text_search.h"

#include "buselements/datagrid/data_grid_rows.h"
#include "core/routines/string_routines.h"

#include <algorithm>

namespace {

constexpr QChar kCellSeparator = u'|';

QString Folded(const QString& text) { return text.toCaseFolded(); }

// The symbol-free form replaces symbols beyond ASCII only: most cells need no copy.
QString SymbolFree(const QString& text) {
  const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
  return ascii ? text : ToAsciiSymbols(text);
}

bool IsSourceColumn(const TDataGridRows& rows, int32_t column) {
  const TColumnFunction& function = rows.Columns()[size_t(column)];
  return function.nTranslatorIndex < 0 && function.nFieldIndex == icSource;
}

// No character folds to an ASCII character other than a letter, so a text of such characters is
// found alike with and without regard to case, and the exact search is the faster.
Qt::CaseSensitivity SearchCase(const QString& wanted) {
  const bool caseless = std::all_of(wanted.begin(), wanted.end(), [](QChar c) {
    return c.unicode() < 0x80 && !((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
  });
  return caseless ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

}  // namespace

TRowTextSearch::TRowTextSearch(const TDataGridRows& rows, std::vector<int32_t> columns, const QString& wanted,
                               bool symbols)
    : FRows(rows), FColumns(std::move(columns)), FWanted(wanted), FCase(SearchCase(wanted)), FSymbols(symbols) {
  FAcrossCells = FWanted.contains(kCellSeparator);
  const QString foldedWanted = Folded(FWanted);
  for (int32_t column : FColumns) {
    if (column < 0 || column >= rows.ColumnCount()) continue;
    const QString characters = rows.CellTextCharacters(column);
    if (!characters.isEmpty()) {
      const QString folded = Folded(symbols ? ToAsciiSymbols(characters) : characters);
      const bool canHold =
          std::all_of(foldedWanted.begin(), foldedWanted.end(), [&](QChar c) { return folded.contains(c); });
      if (!canHold) continue;
    }
    (IsSourceColumn(rows, column) ? FSourceColumns : FCellColumns).push_back(column);
  }
}

const QString& TRowTextSearch::JoinedText(int64_t position) {
  FJoined.resize(0);  // keeps the buffer, unlike clear()
  for (size_t i = 0; i < FColumns.size(); ++i) {
    if (i > 0) FJoined += kCellSeparator;
    FRows.AppendCellText(FJoined, position, FColumns[i]);
  }
  if (FSymbols) FJoined = ToAsciiSymbols(FJoined);
  return FJoined;
}

bool TRowTextSearch::Contains(int64_t position) {
  if (FWanted.isEmpty()) return true;
  if (FAcrossCells) return JoinedText(position).contains(FWanted, FCase);
  for (int32_t column : FSourceColumns)
    if (SourceContains(position, column)) return true;
  if (FCellColumns.empty()) return false;
  // The cells joined by the separator that wanted does not hold: one search over the row
  // finds what a search of each cell finds.
  FCells.resize(0);
  for (size_t i = 0; i < FCellColumns.size(); ++i) {
    if (i > 0) FCells += kCellSeparator;
    FRows.AppendCellText(FCells, position, FCellColumns[i]);
  }
  return Holds(FCells);
}

bool TRowTextSearch::Holds(const QString& text) const {
  const QString& searched = FSymbols ? SymbolFree(text) : text;
  if (FCase == Qt::CaseInsensitive) return searched.contains(FWanted, FCase);
  // The vectorised search for the first character, then a compare: the general search rolls a
  // hash over every character, which costs more on cells this short.
  const QStringView haystack(searched);
  const qsizetype last = haystack.size() - FWanted.size();
  for (qsizetype at = haystack.indexOf(FWanted.front()); at >= 0 && at <= last;
       at = haystack.indexOf(FWanted.front(), at + 1))
    if (haystack.sliced(at, FWanted.size()) == FWanted) return true;
  return false;
}

bool TRowTextSearch::SourceContains(int64_t position, int32_t column) {
  const uint64_t source = FRows.RowData(position).uSourceId;
  const auto known = FSourceHolds.constFind(source);
  if (known != FSourceHolds.constEnd()) return *known;
  return *FSourceHolds.insert(source, Holds(FRows.CellText(position, column)));
}
