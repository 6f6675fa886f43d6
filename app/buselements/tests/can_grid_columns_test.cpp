/*
 * Tests the CAN columns inside the grid: which ones a new grid shows and offers, and how its rows
 * sort by them. RegisterCANGridColumns has to run before data is added, because the grid takes its
 * translators from the registry filled there. Frames become decoder-like data through
 * CANGridTestData, go into a frame widget or a bare TDataGridRows, and are sorted by
 * SortDataGridRows. The results are read back as cell texts or as the row order itself.
 */
#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/data_grid_sort.h"
#include "buselements/tests/bus_translator_test_support.h"
#include "buselements/tests/can_grid_test_data.h"
#include "data/data_factory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QMenu>
#include <QTableView>

namespace {

TEST(CANGridColumns, AFreshGridShowsTheSevenFrameColumnsAndOffersTheViews) {
  RegisterCANGridColumns();
  TDataGridFrame frame;
  frame.resize(900, 200);
  ASSERT_TRUE(frame.Add(CANGridTestData(), 1));
  QStringList shown, offered;
  // Read after Add, when the columns exist. The loop uses one index for both lists, so the popup
  // has to hold one action per column in column order.
  const QList<QAction*> items = frame.HeaderPopup()->actions();
  for (int32_t c = 0; c < frame.Rows().ColumnCount(); ++c) {
    // A negative translator index marks a built-in column such as the row number, which is not
    // part of this check.
    if (frame.Rows().Columns()[size_t(c)].nTranslatorIndex < 0) continue;
    const QString caption = frame.Rows().ColumnState(c).Caption;
    offered << items[c]->text();
    if (!frame.Tree()->isColumnHidden(c)) shown << caption;
  }
  EXPECT_EQ(shown, (QStringList{"ID", "RTR", "DLC", "Data", "CRC", "Ack", "Flags"}));
  // One entry for each of the 21 classes in kCANColumnClasses, hidden columns included.
  EXPECT_EQ(offered.size(), 21);
  for (const char* item :
       {"CAN: ID", "J1939: PGN", "J1939: SourceAddress", "J1939: PDU Specific", "CANopen: Node ID", "CANopen: Object"})
    EXPECT_TRUE(offered.contains(QString::fromLatin1(item))) << item;
  // Saves a picture of the grid to the path in the variable when it is set; no check depends on
  // it.
  if (qEnvironmentVariableIsSet("LUMETRA_GRID_SHOT")) frame.grab().save(qEnvironmentVariable("LUMETRA_GRID_SHOT"));
}

// The data column sorts by its eight bytes as one little-endian number, equal frames in the
// order they had.
TEST(CANGridColumns, TheDataColumnSortsByItsWholeWordAndKeepsEqualFramesInOrder) {
  RegisterCANGridColumns();
  std::vector<TCANMessage> frames(4, TCANMessage{});
  const uint64_t words[] = {0x0100000000000000ull, 0xFFull, 0x0100000000000000ull, 0};
  for (size_t i = 0; i < frames.size(); ++i) {
    // The identifier doubles as the frame's original position, so the ID texts read after a sort
    // spell out the row order.
    frames[i].dwID = uint32_t(i);
    frames[i].wDLC = 8;
    std::memcpy(frames[i].byarData, &words[i], 8);
  }
  TDataGridRows rows;
  rows.AbortCheck = [] { return false; };
  ASSERT_TRUE(rows.Add(CANGridTestData(frames), 1));
  int32_t idColumn = -1, dataColumn = -1;
  for (int32_t c = 0; c < rows.ColumnCount(); ++c) {
    if (rows.ColumnState(c).Caption == QLatin1String("ID")) idColumn = c;
    if (rows.ColumnState(c).Caption == QLatin1String("Data")) dataColumn = c;
  }
  ASSERT_TRUE(SortDataGridRows(rows, dataColumn, false, nullptr));
  QStringList ids;
  for (int64_t r = 0; r < rows.RowCount(); ++r) ids << rows.CellText(r, idColumn);
  // Words in ascending order: 0 (frame 3), 0xFF (frame 1), then the equal frames 0 and 2.
  EXPECT_EQ(ids, (QStringList{"0x003", "0x001", "0x000", "0x002"}));
  ASSERT_TRUE(SortDataGridRows(rows, dataColumn, true, nullptr));
  ids.clear();
  for (int64_t r = 0; r < rows.RowCount(); ++r) ids << rows.CellText(r, idColumn);
  // Descending is not the ascending list reversed: frames 0 and 2 are equal and stay in that
  // order.
  EXPECT_EQ(ids, (QStringList{"0x000", "0x002", "0x001", "0x003"}));
}

// Sorting by keys gives the order a stable sort by the rows' comparison gives, in both
// directions: standard and extended identifiers, equal frames, and parts of several time stamps.
TEST(CANGridColumns, EveryColumnSortsAsItsComparisonOrders) {
  RegisterCANGridColumns();
  // Frames 1 and 3 are equal, as are 0 and 7, so ties occur in every column.
  const std::vector<TCANMessage> frames = CANFramesOf({{0x7FF, false, 8, 0x00},
                                                       {0x123, false, 2, 0xAB},
                                                       {0x18FEF100, true, 8, 0xAB},
                                                       {0x123, false, 2, 0xAB},
                                                       {0x000, false, 0, 0x00},
                                                       {0x1FFFFFFF, true, 15, 0xFF},
                                                       {0x18FEF1FE, true, 8, 0x01},
                                                       {0x7FF, false, 8, 0x00}});
  TDataGridRows rows;
  rows.AbortCheck = [] { return false; };
  constexpr int64_t kLaterPart = 1700000000000000000;  // a part's time stamp before the first's
  // The parts are added out of time order. Two stamps differ by 5 ns, less than the 256 between
  // neighbouring doubles of this size, so a key rounded to double would lose the difference.
  ASSERT_TRUE(rows.Add(CANGridTestData(frames, kLaterPart + 5), 1));
  ASSERT_TRUE(rows.Add(CANGridTestData(frames, kLaterPart), 1));
  ASSERT_TRUE(rows.Add(CANGridTestData(frames), 1));
  std::vector<int32_t> columns;
  for (int32_t c = 0; c < rows.ColumnCount(); ++c) columns.push_back(c);
  // 1000000 plus the number of an internal column addresses it directly, without a search for its
  // position.
  for (int32_t internal : {icTimeStamp, icBeginTimeAbsolute, icEndTimeAbsolute}) columns.push_back(1000000 + internal);
  for (int32_t column : columns)
    for (bool descending : {false, true}) {
      SCOPED_TRACE(testing::Message() << "column " << column << (descending ? " descending" : ""));
      // A shuffled start shows that equal keys keep the order they had.
      std::vector<uint32_t> start = rows.Order();
      // Reverses the first half of the rows, 12 of 24, starting from the order the previous sort
      // left.
      std::reverse(start.begin(), start.begin() + start.size() / 2);
      rows.SetOrder(start);
      std::vector<uint32_t> expected = start;
      std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
        const int32_t order = rows.CompareRows(a, b, column);
        // Swaps the sense of the comparison and leaves ties alone; reversing the sorted list
        // instead would turn equal rows around.
        return descending ? order > 0 : order < 0;
      });
      ASSERT_TRUE(SortDataGridRows(rows, column, descending, nullptr));
      EXPECT_EQ(rows.Order(), expected);
    }
}

}  // namespace
