/*
 * Plays the user of the SelectStrings dialog through a scripted presenter. Each OnDialog handler
 * finds the list and the OK button by object name, ticks boxes or moves the current row, then ends
 * the dialog and returns whether it was accepted. The row numbers that SelectStrings hands back
 * are compared once the handler is done. Items are looked up by the input index they carry,
 * because sorting moves them.
 */
#include "services/select_strings.h"

#include "coregui/tests/scripted_dialog_presenter.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Five input rows give three items, numbered 1, 2 and 4: an item keeps its index in this list when
// rows before it are left out.
const QList<QStringList> kWorksetRows = {{""}, {"Presets"}, {"Motor"}, {}, {"Bench", "extra"}};

struct TSelectStringsView {
  QTreeWidget* list;
  QPushButton* ok;
  QTreeWidgetItem* Row(int32_t row) const {
    for (int32_t i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == row) return list->topLevelItem(i);
    return nullptr;
  }
};
TSelectStringsView ViewOf(QDialog& dialog) {
  return {dialog.findChild<QTreeWidget*>("SelectStringsList"), dialog.findChild<QPushButton*>("SelectStringsOK")};
}

TEST(SelectStrings, OneHeaderlessColumnAndOKOnlyAwayFromTheMarkedRow) {
  TScopedDialogPresenter presenter;
  presenter->OnDialog = [](QDialog& dialog) {
    const TSelectStringsView view = ViewOf(dialog);
    EXPECT_EQ(view.list->columnCount(), 1);
    EXPECT_TRUE(view.list->isHeaderHidden());
    EXPECT_EQ(view.list->topLevelItemCount(), 3);  // the empty row is skipped
    EXPECT_EQ(view.Row(3), nullptr);
    EXPECT_FALSE(view.ok->isEnabled());
    EXPECT_EQ(view.list->currentItem(), view.Row(2));
    view.Row(1)->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(view.ok->isEnabled());  // checking does not count
    view.list->setCurrentItem(view.Row(2));
    EXPECT_FALSE(view.ok->isEnabled());
    // OK follows the current row alone: off on marked row 2, on at row 4, whatever is ticked.
    view.list->setCurrentItem(view.Row(4));
    EXPECT_TRUE(view.ok->isEnabled());
    view.Row(2)->setCheckState(0, Qt::Checked);
    view.ok->click();
    return dialog.result() == QDialog::Accepted;
  };
  // The ticked rows come back, marked row 2 among them; row 4 was merely current.
  EXPECT_EQ(SelectStrings("Remove", kWorksetRows, {}, 2), QList<int32_t>({1, 2}));
}

TEST(SelectStrings, SortedRowsKeepTheirNumbersAndCancelReturnsNothing) {
  TScopedDialogPresenter presenter;
  presenter->OnDialog = [](QDialog& dialog) {
    const TSelectStringsView view = ViewOf(dialog);
    EXPECT_EQ(view.list->topLevelItem(0)->text(0), "Bench");
    for (int32_t row : {1, 2, 4}) view.Row(row)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(SelectStrings("Again", kWorksetRows).isEmpty());  // one dialog at a time
    view.ok->click();
    return dialog.result() == QDialog::Accepted;
  };
  // The numbers follow the sorted display: Bench is 4, Motor 2, Presets 1.
  EXPECT_EQ(SelectStrings("Remove", kWorksetRows, {}, -1, true), QList<int32_t>({4, 2, 1}));
  // The nested call returned empty without a second dialog reaching the presenter.
  EXPECT_EQ(presenter->Dialogs, 1);
  presenter->OnDialog = [](QDialog& dialog) {
    ViewOf(dialog).Row(1)->setCheckState(0, Qt::Checked);
    dialog.reject();
    return false;
  };
  EXPECT_TRUE(SelectStrings("Remove", kWorksetRows).isEmpty());
}

TEST(SelectStrings, TheMarkedRowIsIndentedWithoutChangingItsCaptionOrItsPlaceInTheSortedList) {
  TScopedDialogPresenter presenter;
  presenter->OnDialog = [](QDialog& dialog) {
    const TSelectStringsView view = ViewOf(dialog);
    QStringList shown;
    for (int32_t i = 0; i < view.list->topLevelItemCount(); ++i) shown << view.list->topLevelItem(i)->text(0);
    EXPECT_EQ(shown, QStringList({"Bench", "Motor", "Presets"}));
    EXPECT_EQ(view.list->currentItem(), view.Row(1));
    // Sorted by caption, marked row 1 (Presets) is last, at index 2.
    const QModelIndex marked = view.list->model()->index(2, 0);
    QStyleOptionViewItem option;
    option.initFrom(view.list);
    // The indent comes from the delegate, one indentation wider than a plain one, so the item's
    // text stays untouched.
    EXPECT_EQ(view.list->itemDelegate()->sizeHint(option, marked).width(),
              QStyledItemDelegate().sizeHint(option, marked).width() + view.list->indentation());
    return false;
  };
  EXPECT_TRUE(SelectStrings("Remove", kWorksetRows, {}, 1, true).isEmpty());
}

}  // namespace
