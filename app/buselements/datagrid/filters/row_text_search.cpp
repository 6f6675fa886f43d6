#include "buselements/datagrid/filters/row_text_search.h"

#include "buselements/datagrid/data_grid_rows.h"
#include "core/routines/string_routines.h"

#include <algorithm>

namespace {

constexpr QChar kCellSeparator = u'|';

QString Folded(const QString& text) { return text.toCaseFolded(); }

// The symbol-free form replaces symbols beyond ASCII only: most cells need no copy.
bool IsAscii(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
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
  // The row's cells one after the other in one buffer, each searched as it is written, so that a
  // row stops at its first match.
  FCells.resize(0);  // keeps the buffer, unlike clear()
  for (int32_t column : FCellColumns) {
    const qsizetype start = FCells.size();
    FRows.AppendCellText(FCells, position, column);
    if (Holds(QStringView(FCells).sliced(start))) return true;
  }
  return false;
}

bool TRowTextSearch::Holds(QStringView text) const {
  if (FSymbols && !IsAscii(text)) return ToAsciiSymbols(text.toString()).contains(FWanted, FCase);
  if (FCase == Qt::CaseInsensitive) return text.contains(FWanted, FCase);
  // A plain loop: a cell is a few characters long, shorter than what a general search sets up.
  const QChar* cell = text.constData();
  const QChar* wanted = FWanted.constData();
  const qsizetype length = FWanted.size();
  for (qsizetype at = 0; at + length <= text.size(); ++at) {
    if (cell[at] != wanted[0]) continue;
    qsizetype i = 1;
    while (i < length && cell[at + i] == wanted[i]) ++i;
    if (i == length) return true;
  }
  return false;
}

bool TRowTextSearch::SourceContains(int64_t position, int32_t column) {
  const uint64_t source = FRows.RowData(position).uSourceId;
  // Rows of one source mostly follow one another.
  if (FLastSource && source == FLastSource->first) return FLastSource->second;
  auto known = FSourceHolds.find(source);
  if (known == FSourceHolds.end()) known = FSourceHolds.emplace(source, Holds(FRows.CellText(position, column))).first;
  FLastSource = &*known;
  return known->second;
}
