#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the text filters read of a row, made once per pass: the columns a search reads (one, or
// the visible ones in the order shown), the row's text joined by "|" into one kept buffer for a
// regular expression, and the plain search. A text without "|" that is found in the joined row
// lies inside one cell, so the plain search joins only the cells that can hold it: a number column whose characters
// cannot hold the text is passed over, and a source's name is searched once.

#include <QString>

#include <cstdint>
#include <unordered_map>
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
  bool Holds(QStringView text) const;
  bool SourceContains(int64_t position, int32_t column);

  const TDataGridRows& FRows;
  std::vector<int32_t> FColumns;
  // The columns that may hold wanted; a source's column has the same text in all its rows.
  std::vector<int32_t> FCellColumns, FSourceColumns;
  QString FWanted;
  Qt::CaseSensitivity FCase;  // without regard to case, unless wanted has no character with a case
  bool FSymbols;
  bool FAcrossCells;  // wanted holds the separator: only the joined text can hold it
  QString FJoined;
  QString FCells;  // the row's cells searched, in a buffer kept for the pass
  std::unordered_map<uint64_t, bool> FSourceHolds;
  const std::pair<const uint64_t, bool>* FLastSource = nullptr;
};
