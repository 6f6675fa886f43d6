/*
 * Exercises the row picker through its visible widgets: mouse events go in at the list's viewport,
 * and the outcome is read from the buttons, the selection and the dialog's result. Entries are
 * looked up by the row index kept in their user data, so the helpers work in sorted and unsorted
 * lists alike. The last test runs the blocking function itself and steers it from a timer
 * callback.
 */
#include "coregui/resources/wide_string_select.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "coregui/resources/small_controls.h"

namespace {

// Row 0 holds the captions. Row 2 is shorter than they are, row 3 longer and row 4 empty, so one
// table covers the uneven lengths.
const QList<TArWideStrings> kRows = {
    {"Language", "Own name"}, {"German", "Deutsch"}, {"English"}, {"French", "Fran\u00e7ais", "extra"}, {}};

// Gives null for a row without an entry, such as the captions in row 0 or the empty row 4;
// ClickRow is therefore used with rows 1 to 3.
QTreeWidgetItem* ItemOfRow(TWideStringSelectForm& form, int32_t row) {
  for (int i = 0; i < form.ListView->topLevelItemCount(); ++i)
    if (form.ListView->topLevelItem(i)->data(0, Qt::UserRole).toInt() == row) return form.ListView->topLevelItem(i);
  return nullptr;
}

void Click(QWidget* viewport, QPoint at, QEvent::Type type) {
  QMouseEvent e(type, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &e);
}

// Clicks the row as the user does; twice for a double click.
void ClickRow(TWideStringSelectForm& form, int32_t row, bool doubleClick = false) {
  const QPoint at = form.ListView->visualItemRect(ItemOfRow(form, row)).center();
  QWidget* viewport = form.ListView->viewport();
  Click(viewport, at, QEvent::MouseButtonPress);
  Click(viewport, at, QEvent::MouseButtonRelease);
  if (!doubleClick) return;
  // The first press has already selected the row, so the double-click handler sees the new
  // selection.
  Click(viewport, at, QEvent::MouseButtonDblClick);
  Click(viewport, at, QEvent::MouseButtonRelease);
}

}  // namespace

TEST(WideStringSelect, ShowsTheRowsUnderTheirCaptionsAndSortsThemByCaption) {
  TWideStringSelectForm form("Languages", kRows, QFont(), -1, true, 350, 127);
  ASSERT_EQ(form.ListView->columnCount(), 2);
  EXPECT_EQ(form.ListView->headerItem()->text(1), "Own name");
  ASSERT_EQ(form.ListView->topLevelItemCount(), 3);  // the empty row is left out
  EXPECT_EQ(form.ListView->topLevelItem(0)->text(0), "English");
  EXPECT_EQ(form.ListView->topLevelItem(0)->text(1), "");
  EXPECT_EQ(form.ListView->topLevelItem(1)->text(1), "Fran\u00e7ais");
  EXPECT_EQ(form.ListView->topLevelItem(1)->columnCount(), 2);  // texts beyond the columns are dropped
  EXPECT_EQ(form.minimumSize(), QSize(350, 127));
}

TEST(WideStringSelect, WithACurrentRowOnlyAnotherRowCanBeTaken) {
  TWideStringSelectForm form("Languages", kRows, QFont(), 2, false, 350, 127);
  form.show();
  EXPECT_EQ(form.SelectedRow(), 2);
  EXPECT_FALSE(form.btOK->isEnabled());
  // Only the current row is indented.
  EXPECT_FALSE(ItemOfRow(form, 2)->icon(0).isNull());
  EXPECT_TRUE(ItemOfRow(form, 1)->icon(0).isNull());
  ClickRow(form, 2, true);  // double-clicking the current row does nothing
  EXPECT_TRUE(form.isVisible());
  ClickRow(form, 3);
  EXPECT_TRUE(form.btOK->isEnabled());
  ClickRow(form, 2);
  EXPECT_FALSE(form.btOK->isEnabled());
  ClickRow(form, 1, true);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.SelectedRow(), 1);
}

TEST(WideStringSelect, ReturnsTheIndexIntoTheRowsOrMinusOne) {
  struct Case {
    int32_t currentRow;
    int32_t pick;  // 0: none
    bool ok;
    int32_t result;
  };
  // The third case selects row 3 and then cancels: a selection counts only when the dialog is
  // accepted.
  const Case cases[] = {{-1, 0, true, -1}, {-1, 3, true, 3}, {-1, 3, false, -1}, {2, 1, true, 1}};
  for (const Case& c : cases) {
    // Must be queued before SelectFromList blocks; it then fires inside the dialog's event loop,
    // when the form is the active modal widget. Capturing c by reference works because the call
    // returns before the loop moves on.
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TWideStringSelectForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->btOK->isEnabled(), c.currentRow == -1);  // enabled at once without a current row
      if (c.pick) ClickRow(*form, c.pick);
      (c.ok ? form->btOK : form->btCancel)->click();
    });
    EXPECT_EQ(SelectFromList("Languages", kRows, QFont(), c.currentRow, true, 350, 127), c.result) << c.pick;
  }
}
