/*
 * Builds rows by hand inside a TKxObjectEditRows container and checks where they end up, how tall
 * they get and which minimum sizes the container asks for. Vertical stacking runs through
 * FixRowOrder, column widths through NegotiateRowWidths and the change notices a row sends. The
 * window owns the container and the container owns its rows, so nothing is deleted explicitly.
 */
#include "ui/editrows/object_edit_rows.h"

#include "ui/editrows/edit_row_frame.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

struct RowShape {
  int height;
  int minimum;  // 0: a fixed row
  bool hidden;
};

struct StackCase {
  const char* name;
  int containerHeight;
  std::vector<RowShape> rows;
  std::vector<int> tops;
  std::vector<int> heights;
  int minimumHeight;
  int finalHeight;
};

// The minimum height adds up the rows that are not hidden, a stretching row counting with its
// minimum: 29 + 325 = 354. At 500 the list row gets the rest, 500 - 29 = 471; at 300 the container
// itself grows to 354. A hidden row keeps its height of 40 but takes no room, so the next row has
// the same top, 29.
const StackCase kStacks[] = {
    {"fixed rows", 200, {{29, 0, false}, {29, 0, false}, {29, 0, false}}, {0, 29, 58}, {29, 29, 29}, 87, 200},
    {"list row stretches", 500, {{29, 0, false}, {100, 325, false}}, {0, 29}, {29, 471}, 354, 500},
    {"too low to stretch", 300, {{29, 0, false}, {100, 325, false}}, {0, 29}, {29, 325}, 354, 354},
    {"hidden row", 200, {{29, 0, false}, {40, 0, true}, {29, 0, false}}, {0, 29, 29}, {29, 40, 29}, 58, 200},
};

TEST(ObjectEditRows, RowsStackInCreationOrderAndShareTheSpareHeight) {
  for (const StackCase& c : kStacks) {
    QWidget window;
    auto* container = new TKxObjectEditRows(&window);
    container->resize(320, c.containerHeight);
    std::vector<QWidget*> rows;
    for (const RowShape& shape : c.rows) {
      auto* row = new QWidget(container);
      row->resize(50, shape.height);
      if (shape.minimum) row->setMinimumHeight(shape.minimum);
      // The window is not shown in this test, so isVisible() is false for every row; the layout
      // has to go by each row's own hidden flag.
      row->setVisible(!shape.hidden);
      rows.push_back(row);
    }
    container->FixRowOrder();
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i]->y(), c.tops[i]) << c.name << " row " << i;
      EXPECT_EQ(rows[i]->height(), c.heights[i]) << c.name << " row " << i;
      EXPECT_EQ(rows[i]->width(), 320) << c.name;
    }
    EXPECT_EQ(container->minimumHeight(), c.minimumHeight) << c.name;
    EXPECT_EQ(container->height(), c.finalHeight) << c.name;
  }
}

TEST(ObjectEditRows, ARowShownLaterIsStackedInItsPlace) {
  QWidget window;
  auto* container = new TKxObjectEditRows(&window);
  container->resize(320, 200);
  auto* first = new QWidget(container);
  first->resize(10, 29);
  auto* second = new QWidget(container);
  second->resize(10, 29);
  second->hide();
  auto* third = new QWidget(container);
  third->resize(10, 29);
  window.show();
  container->FixRowOrder();
  EXPECT_EQ(third->y(), 29);
  second->show();
  // Lets a restack that waits in the event queue run before the positions are read.
  QCoreApplication::processEvents();
  EXPECT_EQ(second->y(), 29);
  EXPECT_EQ(third->y(), 58);
  (void)first;
}

// A row whose caption and editor need the widths the test gives them.
class TNeedsRow : public TCustomEditRowFrame {
 public:
  using TCustomEditRowFrame::TCustomEditRowFrame;
  int GetLeftWidthNeeded() override { return left; }
  int GetRightWidthNeeded() override { return right; }
  void SetNeeds(int newLeft, int newRight) {
    left = newLeft;
    right = newRight;
    // Both needs are stored before the first notice, so a negotiation started by it sees the new
    // pair.
    LeftWidthNeededChanged();
    RightWidthNeededChanged();
  }
  void SetLeftNeed(int value) {
    left = value;
    LeftWidthNeededChanged();
  }
  int left = 0, right = 0;
};

TEST(ObjectEditRows, TheRowsNeedTheWidestCaptionPlusTheWidestEditorWhicheverGrows) {
  QWidget window;
  auto* container = new TKxObjectEditRows(&window);
  auto* first = new TNeedsRow(container);
  auto* second = new TNeedsRow(container);
  first->left = 60;
  first->right = 100;
  second->left = 80;
  second->right = 300;
  container->NegotiateRowWidths();
  EXPECT_EQ(first->LeftWidth(), 80);
  EXPECT_EQ(container->minimumWidth(), 380);
  second->SetNeeds(80, 350);
  EXPECT_EQ(container->minimumWidth(), 430);
  // A longer caption moves every editor right and so widens the whole.
  first->SetLeftNeed(120);
  EXPECT_EQ(second->LeftWidth(), 120);
  EXPECT_EQ(container->minimumWidth(), 470);
}

}  // namespace
