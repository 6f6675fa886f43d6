#include "coregui/uibase/kx_virtual_string_tree.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kManyRows = 5 * kKxRowsPerOperationCheck;

// Row i reads "r<n>" with n counting down, so an ascending sort reverses the rows.
QStringList DescendingRow(int nRow) { return {QStringLiteral("r%1").arg(kManyRows - nRow, 6, 10, QChar('0'))}; }

std::vector<QString> FirstColumn(const TKxVirtualStringTree& tree) {
  std::vector<QString> texts;
  for (int row = 0; row < tree.Model()->rowCount(); ++row) texts.push_back(tree.Model()->Text(row, 0));
  return texts;
}

TEST(KxVirtualStringTree, ReportsProgressBeforeAnsweringAndOnlyWhileAnOperationRuns) {
  TKxVirtualStringTree tree(1);
  std::vector<std::string> trace;
  tree.OnOperationProgress = [&](TKxVirtualStringTree* sender) {
    EXPECT_EQ(sender, &tree);
    trace.push_back("progress");
    tree.CancelOperation();
  };
  EXPECT_FALSE(tree.GetOperationCanceled());
  EXPECT_TRUE(trace.empty());
  // The handler cancels at the first check; the answer of that very check already says so.
  EXPECT_FALSE(tree.FillTree(kManyRows, DescendingRow));
  EXPECT_EQ(trace, (std::vector<std::string>{"progress"}));
  EXPECT_EQ(tree.Model()->rowCount(), kKxRowsPerOperationCheck);
  EXPECT_EQ(tree.OperationCount(), 0);
  EXPECT_FALSE(tree.GetOperationCanceled());
}

TEST(KxVirtualStringTree, ACancelDuringASortStopsItAndKeepsTheOrder) {
  TKxVirtualStringTree tree(1);
  ASSERT_TRUE(tree.FillTree(kManyRows, DescendingRow));
  const std::vector<QString> filled = FirstColumn(tree);
  int progress = 0;
  tree.OnOperationProgress = [&](TKxVirtualStringTree*) {
    if (++progress == 3) tree.CancelOperation();
  };
  EXPECT_FALSE(tree.SortTree(0, Qt::AscendingOrder));
  EXPECT_EQ(progress, 3);
  EXPECT_EQ(FirstColumn(tree), filled);

  // Uncancelled, the same sort reports progress all along and orders the rows.
  progress = -1000000;
  tree.setCurrentIndex(tree.Model()->index(0, 0));
  EXPECT_TRUE(tree.SortTree(0, Qt::AscendingOrder));
  EXPECT_GT(progress, -1000000 + 10);
  std::vector<QString> sorted = filled;
  std::reverse(sorted.begin(), sorted.end());
  EXPECT_EQ(FirstColumn(tree), sorted);
  EXPECT_EQ(tree.currentIndex().row(), kManyRows - 1) << "the selected row moves with its texts";
}

TEST(KxVirtualStringTree, SortsStablyWithoutRegardToCase) {
  const std::vector<QStringList> rows = {{"b", "1"}, {"A", "2"}, {"a", "3"}, {"B", "4"}};
  struct Case {
    Qt::SortOrder order;
    std::vector<QString> seconds;
  };
  const Case kCases[] = {{Qt::AscendingOrder, {"2", "3", "1", "4"}}, {Qt::DescendingOrder, {"1", "4", "2", "3"}}};
  for (const Case& c : kCases) {
    TKxVirtualStringTree sorted(2);
    ASSERT_TRUE(sorted.FillTree(int(rows.size()), [&](int row) { return rows[row]; }));
    ASSERT_TRUE(sorted.SortTree(0, c.order));
    std::vector<QString> seconds;
    for (int row = 0; row < 4; ++row) seconds.push_back(sorted.Model()->Text(row, 1));
    EXPECT_EQ(seconds, c.seconds) << int(c.order);
  }
}

// Asks the delegate that paints the rows what a row needs.
class TFittedTree : public TKxVirtualStringTree {
 public:
  TFittedTree() : TKxVirtualStringTree(2) {}
  int PaintedWidth(int nRow, int nColumn) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex index = Model()->index(nRow, nColumn);
    return itemDelegateForIndex(index)->sizeHint(option, index).width();
  }
};

TEST(KxVirtualStringTree, FitsColumnsToTheirTextsUnlessCancelled) {
  TFittedTree tree;
  const QString wide = QStringLiteral("row 1000");
  ASSERT_TRUE(tree.FillTree(kManyRows, [&](int row) {
    return QStringList{row == kManyRows - 1 ? wide : QStringLiteral("x"), QStringLiteral("y")};
  }));
  tree.header()->resizeSection(0, 50);
  tree.OnOperationProgress = [&](TKxVirtualStringTree*) { tree.CancelOperation(); };
  EXPECT_FALSE(tree.AutoFitColumns());
  EXPECT_EQ(tree.header()->sectionSize(0), 50);

  tree.OnOperationProgress = nullptr;
  EXPECT_TRUE(tree.AutoFitColumns());
  EXPECT_GE(tree.header()->sectionSize(0), tree.PaintedWidth(kManyRows - 1, 0)) << "the widest text is not elided";
}

}  // namespace
