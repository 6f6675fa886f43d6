#pragma once
// What the text filters read of a row, made once per pass: the columns a search reads (one, or
// the visible ones in the order shown), the row's text joined by "|" into one kept buffer for a
// regular expression, and the plain search without the joined text. A text without "|" that is
// found in the joined row lies inside one cell, so each cell is searched alone and a row stops
// at its first match; a number column whose characters cannot hold the text is passed over, and
// a source's name is searched once.

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

class TDataGridRows;

class TRowTextSearch {
 public:
  // symbols: texts are read in their symbol-free form (ToAsciiSymbols), as wanted is given.
  TRowTextSearch(const TDataGridRows& rows, std::vector<int32_t> columns, const QString& wanted, bool symbols);
  // The row's texts of the columns joined by "|", in the symbol-free form when asked for; valid
  // until the next call.
  const QString& JoinedText(int64_t position);
  // The joined text holds wanted, without regard to case.
  bool Contains(int64_t position);

 private:
  bool CellContains(int64_t position, int32_t column);
  bool SourceContains(int64_t position, int32_t column);

  struct TSearchColumn {
    int32_t Column;
    bool Source;  // the same text for every row of a source
  };
  const TDataGridRows& FRows;
  std::vector<int32_t> FColumns;
  std::vector<TSearchColumn> FSearched;  // the columns that may hold wanted
  QString FWanted;
  bool FSymbols;
  bool FAcrossCells;  // wanted holds the separator: only the joined text can hold it
  QString FJoined;
  QHash<uint64_t, bool> FSourceHolds;
};
