// SPDX-License-Identifier: GPL-3.0-or-later
// The text search over a row's cells finds exactly the rows in whose joined text ("|" between
// the visible cells, read in the symbol-free form where the text has symbol letters) the text
// stands, without regard to case; and a number column's texts use only the characters it names.

#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/filters/data_grid_filter.h"
#include "buselements/datagrid/filters/row_text_search.h"
#include "buselements/tests/can_grid_test_data.h"
#include "core/routines/string_routines.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>

#include <cmath>
#include <limits>

namespace {

// The second and fourth entries are equal, and the identifiers include both ends of the 29-bit
// range, 0 and 0x1FFFFFFF.
std::vector<TCANMessage> SearchTestFrames() {
  return CANFramesOf({{0x7A3, false, 8, 0x7A},
                      {0x123, false, 2, 0xAB},
                      {0x18FEF100, true, 8, 0x07},
                      {0x123, false, 2, 0xAB},
                      {0x000, false, 0, 0x00},
                      {0x1FFFFFFF, true, 15, 0xFF}});
}

// The rows whose joined text holds the text, read as a user reads the grid's cells.
std::vector<bool> RowsHolding(TDataGridFrame& frame, const std::vector<int32_t>& columns, const QString& text) {
  // The wanted text alone decides the form of both sides: with a symbol letter in it, text and
  // cells both go through ToAsciiSymbols, otherwise both stay as they are. Converting only one
  // side would compare two spellings of the same unit.
  const bool symbols = HasSymbolLetters(text);
  const QString wanted = symbols ? ToAsciiSymbols(text) : text;
  std::vector<bool> holding;
  for (int64_t p = 0; p < frame.Rows().RowCount(); ++p) {
    QStringList cells;
    for (int32_t column : columns) cells << frame.Rows().CellText(p, column);
    // Joining comes before the search, so a text may run across a border: "0|8" is held where a
    // cell ending in 0 stands just before one beginning with 8.
    const QString joined = symbols ? ToAsciiSymbols(cells.join(u'|')) : cells.join(u'|');
    holding.push_back(joined.contains(wanted, Qt::CaseInsensitive));
  }
  // The result is indexed by row position, not by row id.
  return holding;
}

// RowsHolding gives the expected rows from CellText alone. One filter object serves all rounds, so
// a result left over from the round before would show up as a wrong row.
TEST(RowTextSearch, FindsTheRowsWhoseJoinedTextHoldsTheText) {
  RegisterCANGridColumns();
  TDataGridFrame frame;
  frame.Rows().SetSourceName(1, QStringLiteral("Motor"));
  frame.Rows().SetSourceName(2, QStringLiteral("Brake|Line"));
  ASSERT_TRUE(frame.Add(CANGridTestData(SearchTestFrames(), 1700000000000000000), 1));
  ASSERT_TRUE(frame.Add(CANGridTestData(SearchTestFrames()), 2));
  // The time stamp and the reciprocal shown too, moved before the identifier.
  for (int32_t internal : {icTimeStamp, icOneDivDifference, icBeginTimeAbsolute})
    for (int32_t c = 0; c < frame.Rows().ColumnCount(); ++c)
      if (frame.Rows().Columns()[size_t(c)].nTranslatorIndex < 0 &&
          frame.Rows().Columns()[size_t(c)].nFieldIndex == internal)
        frame.Rows().SetColumnVisible(c, true);
  // moveSection takes visual positions: the last section goes to place 1 while the logical indexes
  // stay, so visual and logical order differ from here on.
  QHeaderView* header = frame.Tree()->horizontalHeader();
  header->moveSection(header->count() - 1, 1);
  // Holds the logical indexes of the visible columns from left to right. The order matters because
  // it decides which cells meet at a bar, as for "1|0x".
  std::vector<int32_t> shown;
  for (int32_t visual = 0; visual < header->count(); ++visual)
    if (!frame.Tree()->isColumnHidden(header->logicalIndex(visual))) shown.push_back(header->logicalIndex(visual));

  TDataGridFilter& filter = frame.RowFilter();
  filter.SetEnabled(true);
  filter.SetMode(fmText);
  const char* const texts[] = {"0x7a3", "7A3", "0X1FFFFFFF", "AB", "|0x",  "0|8", "Motor", "k|L", "brake|",
                               "1",     "200", "µs",         "us", "ms",   "-",   "e",     "∞",   "s|",
                               "2023",  ":",   ".",          "0 ", "1|0x", "",    "X",     "q",   "✓",
                               "12",    "00",  "5 ",         "0A", "FF 0", "1.5", "8|1"};
  // QString::contains finds the empty text everywhere, so for "" the filter must leave all rows
  // visible.
  for (const char* text : texts) {
    const QString wanted = QString::fromUtf8(text);
    SCOPED_TRACE(wanted.toStdString());
    filter.SetText(wanted);
    // Column -1 stands for all visible columns. With a single column no joining bar arises, so
    // "|0x" can then be found only if the cell itself has a bar.
    for (int32_t column : {-1, shown[1], shown[2]}) {
      filter.SetColumnIndex(column);
      filter.UpdateFiltering();
      const std::vector<bool> expected = RowsHolding(frame, column < 0 ? shown : std::vector<int32_t>{column}, wanted);
      // The filter is asked by row id, the expectation by position; RowId(p) links the two.
      for (int64_t p = 0; p < frame.Rows().RowCount(); ++p)
        EXPECT_EQ(filter.IsRowVisible(frame.Rows().RowId(p)), expected[size_t(p)])
            << "row " << p << " column " << column;
    }
  }
}

// The check runs one way: a character shown but not named by CellTextCharacters fails, one named
// but not shown does not.
TEST(RowTextSearch, NumberColumnsShowOnlyTheCharactersTheyName) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double positions[] = {0, -0.0, 1, -1, 1.5e-13, 2.5e-21, 1e25, -7.25e8, 123.456e-6, 0.999999, nan, inf, -inf};
  for (const char* unit : {"s", "V", "Hz", "", "dB"})
    for (bool sampled : {true, false}) {
      SCOPED_TRACE(std::string(unit) + (sampled ? " sampled" : " indexed"));
      TDataGridRows rows;
      rows.AbortCheck = [] { return false; };
      rows.SetBase(QString::fromLatin1(unit), sampled ? btValue : btIndex);
      // Each row ends where the next begins: differences of every kind.
      const std::vector<double> begins(std::begin(positions), std::end(positions));
      // The same numbers serve as base positions and as values, so both kinds of column meet nan,
      // the infinities and the negative zero.
      const auto base = NewData<TKXDataNumeric>();
      base->SetArray(BusTestArray(vtFloat64, begins));
      base->SetUnit(QString::fromLatin1(unit));
      const auto values = NewData<TKXDataNumeric>();
      values->SetArray(BusTestArray(vtFloat64, begins));
      values->SetBase(base);
      ASSERT_TRUE(rows.Add(values, 1));
      for (int32_t c = 0; c < rows.ColumnCount(); ++c) {
        const QString characters = rows.CellTextCharacters(c);
        // An empty answer means that the column names no characters, so there is nothing to hold
        // its texts to.
        if (characters.isEmpty()) continue;
        for (int64_t p = 0; p < rows.RowCount(); ++p)
          for (QChar shown : rows.CellText(p, c))
            EXPECT_TRUE(characters.contains(shown)) << rows.CellText(p, c).toStdString() << " in column " << c;
      }
    }
}

}  // namespace
