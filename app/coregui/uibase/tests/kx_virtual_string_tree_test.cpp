/*
 * Drives a string tree through filling, sorting and column fitting, with progress handlers that
 * cancel at chosen checks. A cancelled fill keeps the rows added so far, while a cancelled sort or
 * fit must leave order, widths and sort indicator untouched. Nested outlines are filled level by
 * level, sorted directly or by simulated header clicks, and written back as one line of text for
 * comparison. The current row is followed through sorts, since it must move with its text.
 */
#include "coregui/uibase/kx_virtual_string_tree.h"

#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Several check intervals long, so a run stopped at the first check clearly differs from a full
// one. DescendingRow pads its numbers with zeros to six digits, which makes text order equal
// number order.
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
  // Asking outside an operation answers false without calling the handler.
  EXPECT_FALSE(tree.GetOperationCanceled());
  EXPECT_TRUE(trace.empty());
  // The handler cancels at the first check; the answer of that very check already says so.
  EXPECT_FALSE(tree.FillTree(kManyRows, DescendingRow));
  EXPECT_EQ(trace, (std::vector<std::string>{"progress"}));
  // The rows added before the check stay; a cancelled fill isn't rolled back.
  EXPECT_EQ(tree.Model()->rowCount(), kKxRowsPerOperationCheck);
  // The count is back at zero and the cancel is forgotten, so the next operation starts afresh.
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
  // Exactly three: once cancelled, the sort doesn't report again.
  EXPECT_EQ(progress, 3);
  EXPECT_EQ(FirstColumn(tree), filled);

  // Uncancelled, the same sort reports progress all along and orders the rows.
  progress = -1000000;
  // Row 0 holds the largest text, so ascending order must carry the current row to the very end.
  tree.setCurrentIndex(tree.Model()->index(0, 0));
  EXPECT_TRUE(tree.SortTree(0, Qt::AscendingOrder));
  EXPECT_GT(progress, -1000000 + 10);
  std::vector<QString> sorted = filled;
  std::reverse(sorted.begin(), sorted.end());
  EXPECT_EQ(FirstColumn(tree), sorted);
  EXPECT_EQ(tree.currentIndex().row(), kManyRows - 1) << "the selected row moves with its texts";
}

TEST(KxVirtualStringTree, SortsStablyWithoutRegardToCase) {
  // The second column numbers the rows in fill order, which shows what happens to equal names.
  const std::vector<QStringList> rows = {{"b", "1"}, {"A", "2"}, {"a", "3"}, {"B", "4"}};
  struct Case {
    Qt::SortOrder order;
    std::vector<QString> seconds;
  };
  // Ascending gives A, a, b, B, hence 2, 3, 1, 4. Descending keeps b before B and A before a,
  // hence 1, 4, 2, 3; just reversing the ascending result would give 4, 1, 3, 2 and break
  // stability.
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
  // initViewItemOption is protected, hence the derived class. The delegate's size hint includes
  // the margins around the text, so it is the width a column needs to show it whole.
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
  // The wide text sits in the last row, so a fit that measured just the first rows would come out
  // too narrow.
  ASSERT_TRUE(tree.FillTree(kManyRows, [&](int row) {
    return QStringList{row == kManyRows - 1 ? wide : QStringLiteral("x"), QStringLiteral("y")};
  }));
  // A known width, to see that the cancelled fit doesn't apply a partial result.
  tree.header()->resizeSection(0, 50);
  tree.OnOperationProgress = [&](TKxVirtualStringTree*) { tree.CancelOperation(); };
  EXPECT_FALSE(tree.AutoFitColumns());
  EXPECT_EQ(tree.header()->sectionSize(0), 50);

  tree.OnOperationProgress = nullptr;
  EXPECT_TRUE(tree.AutoFitColumns());
  EXPECT_GE(tree.header()->sectionSize(0), tree.PaintedWidth(kManyRows - 1, 0)) << "the widest text is not elided";
}

// Rows as "name:key" with their children in parentheses, e.g. "b:2(y2:1 X1:3)".
struct TOutlineRow {
  QString Name, Key;
  std::vector<TOutlineRow> Children;
};

// Returns void because ASSERT_TRUE needs that; a failure leaves just the current level of the
// recursion. Rows without children call FillTree with a count of 0, which has to succeed too.
void FillOutline(TKxVirtualStringTree& tree, const std::vector<TOutlineRow>& rows, const QModelIndex& parent = {}) {
  ASSERT_TRUE(tree.FillTree(
      int(rows.size()),
      [&](int row) {
        return QStringList{rows[row].Name, rows[row].Key};
      },
      parent));
  // Children are filled after their whole level exists, because the index of the parent row is
  // needed. It is taken in column 0, where child rows hang.
  for (int row = 0; row < int(rows.size()); ++row)
    FillOutline(tree, rows[row].Children, tree.Model()->index(row, 0, parent));
}

// Walks the model depth first and writes the same notation as above, so a whole tree compares as
// one string. Parentheses appear only for rows that have children.
QString Outline(const TKxStringTreeModel& model, const QModelIndex& parent = {}) {
  QStringList rows;
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    QString text = model.Text(row, 0, parent) + u':' + model.Text(row, 1, parent);
    if (model.rowCount(index) > 0) text += u'(' + Outline(model, index) + u')';
    rows << text;
  }
  return rows.join(u' ');
}

// The cases are mixed so that sorting by character code would show: it would put C before a and b.
// Names and keys give different orders, so sorting by the wrong column shows as well.
const std::vector<TOutlineRow> kMixedCaseOutline = {
    {"b", "2", {{"y2", "1", {}}, {"X1", "3", {}}, {"x3", "2", {}}}},
    {"C", "1", {}},
    {"a", "3", {{"z", "1", {{"q2", "2", {}}, {"Q1", "1", {}}}}}},
};

void ClickHeader(TKxVirtualStringTree& tree, int nSection) {
  QHeaderView* header = tree.header();
  // The middle of the section keeps clear of its edges, where a press would start resizing instead
  // of a click.
  const QPointF at(header->sectionViewportPosition(nSection) + header->sectionSize(nSection) / 2, header->height() / 2);
  const QPointF global = header->viewport()->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  // A header is a scroll area, so its mouse events go to the viewport. Press and release at the
  // same point make up a click.
  QCoreApplication::sendEvent(header->viewport(), &press);
  QCoreApplication::sendEvent(header->viewport(), &release);
}

class KxVirtualStringTreeShown : public testing::Test {
 protected:
  KxVirtualStringTreeShown() : tree(2) {
    tree.resize(400, 300);
    // Shown so that the header is laid out and ClickHeader finds real section positions.
    tree.show();
  }
  TKxVirtualStringTree tree;
};

TEST_F(KxVirtualStringTreeShown, HoldsChildRowsBelowTheirParents) {
  FillOutline(tree, kMixedCaseOutline);
  EXPECT_EQ(Outline(*tree.Model()), "b:2(y2:1 X1:3 x3:2) C:1 a:3(z:1(q2:2 Q1:1))");
  const QModelIndex z = tree.Model()->index(0, 0, tree.Model()->index(2, 0));
  // A cell in the second column; its parent must still be the first-column index of z.
  const QModelIndex q1 = tree.Model()->index(1, 1, z);
  EXPECT_EQ(q1.data().toString(), "1");
  EXPECT_EQ(tree.Model()->parent(q1), z);
  EXPECT_EQ(tree.Model()->parent(z), tree.Model()->index(2, 0));
  EXPECT_FALSE(tree.Model()->parent(tree.Model()->index(2, 0)).isValid());
  EXPECT_EQ(tree.Model()->rowCount(tree.Model()->index(1, 0)), 0);
}

TEST_F(KxVirtualStringTreeShown, AHeaderClickSortsEveryLevelAscendingFirstThenTheOtherWay) {
  struct Case {
    std::vector<int> clicks;
    const char* outline;
    int indicatorSection;
    Qt::SortOrder indicatorOrder;
  };
  // A repeated click on a column turns the order round. A click on another column begins with
  // ascending again, even after a descending sort, so the last two rows expect the same outline.
  const Case kCases[] = {
      {{0}, "a:3(z:1(Q1:1 q2:2)) b:2(X1:3 x3:2 y2:1) C:1", 0, Qt::AscendingOrder},
      {{0, 0}, "C:1 b:2(y2:1 x3:2 X1:3) a:3(z:1(q2:2 Q1:1))", 0, Qt::DescendingOrder},
      {{0, 0, 0}, "a:3(z:1(Q1:1 q2:2)) b:2(X1:3 x3:2 y2:1) C:1", 0, Qt::AscendingOrder},
      {{1}, "C:1 b:2(y2:1 x3:2 X1:3) a:3(z:1(Q1:1 q2:2))", 1, Qt::AscendingOrder},
      {{0, 0, 1}, "C:1 b:2(y2:1 x3:2 X1:3) a:3(z:1(Q1:1 q2:2))", 1, Qt::AscendingOrder},
  };
  for (const Case& c : kCases) {
    // A new tree for every row, since the result of a click depends on the clicks before it.
    TKxVirtualStringTree clicked(2);
    clicked.resize(400, 300);
    clicked.show();
    FillOutline(clicked, kMixedCaseOutline);
    EXPECT_EQ(clicked.header()->sortIndicatorSection(), -1) << "no indicator before the first sort";
    for (int section : c.clicks) ClickHeader(clicked, section);
    EXPECT_EQ(Outline(*clicked.Model()), c.outline) << c.clicks.size();
    EXPECT_EQ(clicked.header()->sortIndicatorSection(), c.indicatorSection) << c.outline;
    EXPECT_EQ(clicked.header()->sortIndicatorOrder(), c.indicatorOrder) << c.outline;
  }
}

// One top-level row with many children counting down, between two rows out of order.
std::vector<TOutlineRow> ManyChildrenOutline() {
  std::vector<TOutlineRow> outline = {{"m", "", {}}, {"d", "", {}}, {"k", "", {}}};
  // The children belong to "d", which itself moves from row 1 to row 0 when sorted, so both levels
  // have something to reorder.
  for (int row = 0; row < kManyRows; ++row) outline[1].Children.push_back({DescendingRow(row)[0], "", {}});
  return outline;
}

TEST_F(KxVirtualStringTreeShown, ACancelledHeaderClickKeepsTheOrderOfEveryLevelAndTheIndicator) {
  FillOutline(tree, ManyChildrenOutline());
  ClickHeader(tree, 1);  // every key is empty: the rows keep their order, the indicator moves
  const QString filled = Outline(*tree.Model());
  // How often one whole sort checks.
  int checks = 0;
  {
    TKxVirtualStringTree counted(2);
    // Counted on a second tree with the same contents, so the tree under test keeps its order and
    // indicator.
    FillOutline(counted, ManyChildrenOutline());
    counted.OnOperationProgress = [&](TKxVirtualStringTree*) { ++checks; };
    ASSERT_TRUE(counted.SortTree(0, Qt::AscendingOrder));
  }
  // Makes checks / 2 at least 1, a number the handler can reach.
  ASSERT_GT(checks, 2);
  // A child row selected before the sort stays selected wherever its text goes.
  const QModelIndex children = tree.Model()->index(1, 0);
  tree.setCurrentIndex(tree.Model()->index(0, 0, children));
  // Cancels at the first check, in the middle and at the very last one. The last shows that no
  // level may be reordered until every check has passed.
  for (const int cancelAt : {1, checks / 2, checks}) {
    int progress = 0;
    tree.OnOperationProgress = [&](TKxVirtualStringTree*) {
      if (++progress == cancelAt) tree.CancelOperation();
    };
    ClickHeader(tree, 0);
    EXPECT_EQ(progress, cancelAt);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both very long outlines on
    // failure.
    EXPECT_TRUE(Outline(*tree.Model()) == filled) << "some level was reordered; cancelled at check " << cancelAt;
    // The indicator must stay on column 1, where the completed click put it, or it would show an
    // order the rows don't have.
    EXPECT_EQ(tree.header()->sortIndicatorSection(), 1) << cancelAt;
    EXPECT_EQ(tree.currentIndex().row(), 0) << cancelAt;
  }
  tree.OnOperationProgress = nullptr;
  ClickHeader(tree, 0);
  EXPECT_EQ(tree.header()->sortIndicatorSection(), 0);
  EXPECT_EQ(tree.Model()->Text(0, 0), "d");
  // "d" is now on top, and the child filled last, with the lowest number, comes first below it.
  EXPECT_EQ(tree.Model()->Text(0, 0, tree.Model()->index(0, 0)), DescendingRow(kManyRows - 1)[0]);
  EXPECT_EQ(tree.currentIndex().parent().row(), 0);
  EXPECT_EQ(tree.currentIndex().row(), kManyRows - 1) << "the selected child moves with its text";
}

TEST_F(KxVirtualStringTreeShown, FitsTheFirstColumnToTheRowsShownEachLevelIndented) {
  const QString wide = QStringLiteral("a much wider child text");
  // The wide text is in a child row, so it should count only once its parent is expanded.
  FillOutline(tree, {{"p", "", {{wide, "", {}}}}});
  ASSERT_TRUE(tree.AutoFitColumns());
  const int collapsed = tree.header()->sectionSize(0);
  tree.expandAll();
  ASSERT_TRUE(tree.AutoFitColumns());
  const QModelIndex child = tree.Model()->index(0, 0, tree.Model()->index(0, 0));
  EXPECT_GT(tree.header()->sectionSize(0), collapsed);
  // visualRect is in viewport coordinates and its left edge includes the indentation. Adding the
  // header offset makes it independent of scrolling, and the size hint then gives the right edge
  // the column must reach.
  EXPECT_GE(tree.header()->sectionSize(0),
            tree.visualRect(child).left() + tree.header()->offset() + tree.sizeHintForIndex(child).width());
}

}  // namespace
