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

}  // namespace

TRowTextSearch::TRowTextSearch(const TDataGridRows& rows, std::vector<int32_t> columns, const QString& wanted,
                               bool symbols)
    : FRows(rows), FColumns(std::move(columns)), FWanted(wanted), FSymbols(symbols) {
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
    FSearched.push_back({column, IsSourceColumn(rows, column)});
  }
}

const QString& TRowTextSearch::JoinedText(int64_t position) {
  FJoined.clear();
  for (size_t i = 0; i < FColumns.size(); ++i) {
    if (i > 0) FJoined += kCellSeparator;
    FJoined += FRows.CellText(position, FColumns[i]);
  }
  if (FSymbols) FJoined = ToAsciiSymbols(FJoined);
  return FJoined;
}

bool TRowTextSearch::Contains(int64_t position) {
  if (FWanted.isEmpty()) return true;
  if (FAcrossCells) return JoinedText(position).contains(FWanted, Qt::CaseInsensitive);
  for (const TSearchColumn& searched : FSearched)
    if (searched.Source ? SourceContains(position, searched.Column) : CellContains(position, searched.Column))
      return true;
  return false;
}

bool TRowTextSearch::CellContains(int64_t position, int32_t column) {
  const QString text = FRows.CellText(position, column);
  return (FSymbols ? SymbolFree(text) : text).contains(FWanted, Qt::CaseInsensitive);
}

bool TRowTextSearch::SourceContains(int64_t position, int32_t column) {
  const uint64_t source = FRows.RowData(position).uSourceId;
  const auto known = FSourceHolds.constFind(source);
  if (known != FSourceHolds.constEnd()) return *known;
  return *FSourceHolds.insert(source, CellContains(position, column));
}
