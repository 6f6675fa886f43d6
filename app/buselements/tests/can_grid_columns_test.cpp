#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/data_grid_sort.h"
#include "buselements/tests/bus_translator_test_support.h"
#include "buselements/tests/can_grid_test_data.h"
#include "data/data_factory.h"

#include <gtest/gtest.h>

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
  const QList<QAction*> items = frame.HeaderPopup()->actions();
  for (int32_t c = 0; c < frame.Rows().ColumnCount(); ++c) {
    if (frame.Rows().Columns()[size_t(c)].nTranslatorIndex < 0) continue;
    const QString caption = frame.Rows().ColumnState(c).Caption;
    offered << items[c]->text();
    if (!frame.Tree()->isColumnHidden(c)) shown << caption;
  }
  EXPECT_EQ(shown, (QStringList{"ID", "RTR", "DLC", "Data", "CRC", "Ack", "Flags"}));
  EXPECT_EQ(offered.size(), 21);
  for (const char* item :
       {"CAN: ID", "J1939: PGN", "J1939: SourceAddress", "J1939: PDU Specific", "CANopen: Node ID", "CANopen: Object"})
    EXPECT_TRUE(offered.contains(QString::fromLatin1(item))) << item;
  if (qEnvironmentVariableIsSet("LUMETRA_GRID_SHOT")) frame.grab().save(qEnvironmentVariable("LUMETRA_GRID_SHOT"));
}

// The data column sorts by its eight bytes as one little-endian number, equal frames in the
// order they had.
TEST(CANGridColumns, TheDataColumnSortsByItsWholeWordAndKeepsEqualFramesInOrder) {
  RegisterCANGridColumns();
  std::vector<TCANMessage> frames(4, TCANMessage{});
  const uint64_t words[] = {0x0100000000000000ull, 0xFFull, 0x0100000000000000ull, 0};
  for (size_t i = 0; i < frames.size(); ++i) {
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
  EXPECT_EQ(ids, (QStringList{"0x003", "0x001", "0x000", "0x002"}));
  ASSERT_TRUE(SortDataGridRows(rows, dataColumn, true, nullptr));
  ids.clear();
  for (int64_t r = 0; r < rows.RowCount(); ++r) ids << rows.CellText(r, idColumn);
  EXPECT_EQ(ids, (QStringList{"0x000", "0x002", "0x001", "0x003"}));
}

}  // namespace
