// SPDX-License-Identifier: GPL-3.0-or-later
// The filter panel as a user drives it, offscreen: committing texts, the boxes, the column
// choice, the history and its commands, captions, feedback colours and the output pane.

#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/data_grid_model.h"
#include "buselements/datagrid/filters/data_grid_filter.h"
#include "buselements/datagrid/filters/filter_output_pane.h"
#include "buselements/datagrid/filters/filter_panel.h"
#include "buselements/datagrid/filters/filter_settings.h"
#include "buselements/datagrid/filters/filter_table_splitter.h"
#include "buselements/tests/can_grid_test_data.h"
#include "buselements/tests/lua_row_test_support.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

// Drives a real grid frame through its filter panel. Most tests enter a text or click a box and
// then count the rows the model still shows, so their numbers follow from the six frames made in
// SetUp. GoogleTest builds a new fixture, and with it a new frame, for every test.
class FilterPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCANGridColumns();
    RegisterProxyClassesInProgramOrder();
    std::vector<TCANMessage> frames(6, TCANMessage{});
    // The identifiers run from 0x120 to 0x125, one row each, so a filter for a single identifier
    // leaves one row.
    for (size_t i = 0; i < frames.size(); ++i) frames[i].dwID = uint32_t(0x120 + i);
    // The name belongs to source 1, the number passed to Add below, and it gives the rows a common
    // word to search for.
    FFrame.Rows().SetSourceName(1, QStringLiteral("Motor"));
    FFrame.resize(900, 400);
    ASSERT_TRUE(FFrame.Add(CANGridTestData(frames), 1));
    FFrame.SetFilter(true);
  }
  TDataGridFilterPanel& Panel() { return *FFrame.FilterPanel(); }
  TDataGridFilter& Filter() { return FFrame.RowFilter(); }
  int VisibleRows() { return FFrame.Model()->rowCount(); }
  void Type(const QString& text) { Panel().FilterText()->setText(text); }
  // Setting the text alone does not filter; Commit applies it, as the Enter key would.
  void Enter(const QString& text) {
    Type(text);
    Panel().Commit();
  }
  QColor FieldColor() const { return FFrame.FilterPanel()->FilterText()->palette().color(QPalette::Base); }
  // Fills the menu anew first, because it does not follow changes by itself here. Separators and
  // submenus are left out, so only plain entries remain.
  QStringList MenuTexts() {
    Panel().FillHistoryMenu();
    QStringList texts;
    for (QAction* action : Panel().HistoryMenu()->actions())
      if (!action->isSeparator() && !action->menu()) texts << action->text();
    return texts;
  }
  TDataGridFrame FFrame;
};

TEST_F(FilterPanelTest, TypingDoesNotFilterEnterAndTheBoxesDo) {
  Type(QStringLiteral("0x123"));
  EXPECT_EQ(VisibleRows(), 6);
  Panel().Commit();
  EXPECT_EQ(VisibleRows(), 1);
  EXPECT_EQ(Filter().Mode(), fmText);
  Panel().RegularExpressionBox()->click();
  EXPECT_EQ(Filter().Mode(), fmRegularExpression);
  // Matches 0x120, 0x121 and 0x122. The word boundary keeps a longer number that merely starts
  // this way from matching.
  Enter(QStringLiteral("0x12[0-2]\\b"));
  EXPECT_EQ(VisibleRows(), 3);
  Panel().ExpressionBox()->click();
  EXPECT_EQ(Filter().Mode(), fmLuaExpression);
  // In expression mode the script names the fields itself, so the regular expression box and the
  // column choice give way to the snippets.
  EXPECT_TRUE(Panel().RegularExpressionBox()->isHidden());
  EXPECT_TRUE(Panel().FilterColumn()->isHidden());
  EXPECT_FALSE(Panel().SnippetsButton()->isHidden());
  // Leaves 0x124 and 0x125.
  Enter(QStringLiteral("CAN.ID >= 0x124"));
  EXPECT_EQ(VisibleRows(), 2);
  Panel().MultiLineBox()->click();
  EXPECT_FALSE(Panel().MultiLineText()->isHidden());
  EXPECT_FALSE(Panel().ApplyButton()->isHidden());
  EXPECT_TRUE(Panel().FilterText()->isHidden());
  // The text moves along when the one-line field is exchanged for the multi-line one.
  EXPECT_EQ(Panel().MultiLineText()->toPlainText(), QStringLiteral("CAN.ID >= 0x124"));
  // Only 0x120 reaches the return. The other rows run to the end without a result, which counts as
  // not matching.
  Panel().MultiLineText()->setPlainText(QStringLiteral("if CAN.ID == 0x120 then\n  return true\nend"));
  Panel().ApplyButton()->click();
  EXPECT_EQ(VisibleRows(), 1);
  Panel().ClearButton()->click();
  EXPECT_EQ(Filter().Mode(), fmOff);
  EXPECT_EQ(VisibleRows(), 6);
  EXPECT_FALSE(Panel().ClearButton()->isEnabled());
}

TEST_F(FilterPanelTest, ErrorsColourTheFieldsAndTheColumnChoiceNarrowsTheSearch) {
  Panel().ExpressionBox()->click();
  // Incomplete, so it fails before a row is looked at; the field turns to the colour for syntax
  // errors and its hint carries the message.
  Enter(QStringLiteral("CAN.ID =="));
  EXPECT_EQ(FieldColor(), QColor(0xFF, 0xAF, 0xAF));
  EXPECT_EQ(Panel().FilterText()->toolTip(), Filter().SyntaxError());
  // This one compiles and fails only while running. For 0x121 the left side is true and the right
  // is never evaluated; the other five rows index a nil value. Rows whose filter fails stay
  // visible, hence still six.
  Enter(QStringLiteral("CAN.ID == 0x121 or nothing.x"));
  EXPECT_EQ(FieldColor(), QColor(0xFF, 0xCF, 0xAF));
  EXPECT_EQ(VisibleRows(), 6);
  Enter(QStringLiteral("CAN.ID == 0x121"));
  EXPECT_NE(FieldColor(), QColor(0xFF, 0xCF, 0xAF));
  // The second click leaves expression mode, so the next text is searched for as plain text.
  Panel().ExpressionBox()->click();
  Enter(QStringLiteral("Motor"));
  EXPECT_EQ(VisibleRows(), 6);
  const int idColumn = Panel().FilterColumn()->findText(QStringLiteral("ID"));
  // findText gives -1 for a missing entry, and the first entry is ruled out as well.
  ASSERT_GT(idColumn, 0);
  Panel().FilterColumn()->setCurrentIndex(idColumn);
  // The word stands in the source name, not in the ID column. The new choice takes effect without
  // a Commit.
  EXPECT_EQ(VisibleRows(), 0);
}

TEST_F(FilterPanelTest, TheHistoryKeepsTenMostRecentFirstAndThePopupCommandsMoveEntries) {
  // Makes eleven texts, the last being 0x1210 for i = 10. With room for ten, the oldest, 0x120,
  // drops out and 0x121 becomes the last.
  for (int i = 0; i < 11; ++i) Enter(QStringLiteral("0x12%1").arg(i));
  ASSERT_EQ(Filter().History.size(), 10u);
  EXPECT_EQ(Filter().History.front().Text, QStringLiteral("0x1210"));
  EXPECT_EQ(Filter().History.back().Text, QStringLiteral("0x121"));
  // Already in the history, so it moves to the front and the size stays at ten.
  Enter(QStringLiteral("0x125"));
  EXPECT_EQ(Filter().History.front().Text, QStringLiteral("0x125"));
  EXPECT_EQ(Filter().History.size(), 10u);

  Panel().FillHistoryMenu();
  // The first entry's submenu holds the commands for the active filter, used below by position: 0
  // pins, 1 pins to the settings, 2 deletes. The menu is filled and its actions fetched again
  // after every change of the filter.
  QMenu* active = Panel().HistoryMenu()->actions().front()->menu();
  ASSERT_NE(active, nullptr);
  active->actions()[0]->trigger();  // pin
  EXPECT_EQ(Filter().Pinned.size(), 1u);
  // Pinning moves the entry: it is no longer in the history.
  EXPECT_EQ(IndexOfSettings(Filter().History, Filter().GetSettings()), -1);
  Enter(QStringLiteral("0x122"));
  Panel().FillHistoryMenu();
  Panel().HistoryMenu()->actions().front()->menu()->actions()[0]->trigger();
  // 0x125 is pinned already. Pinning it once more adds no second entry but takes it ahead of
  // 0x122.
  Enter(QStringLiteral("0x125"));
  Panel().FillHistoryMenu();
  Panel().HistoryMenu()->actions().front()->menu()->actions()[0]->trigger();
  ASSERT_EQ(Filter().Pinned.size(), 2u);
  EXPECT_EQ(Filter().Pinned.front().Text, QStringLiteral("0x125")) << "pinned again: first";

  Enter(QStringLiteral("0x124"));
  Panel().FillHistoryMenu();
  Panel().HistoryMenu()->actions().front()->menu()->actions()[1]->trigger();  // pin to settings
  TSavedFilters saved;
  // Reads the ini again rather than the panel's state, so the check covers what was really stored.
  saved.LoadFromIni(*TAppIniAccess(), QStringLiteral("DataGridFilters"));
  EXPECT_TRUE(saved.Contains(Filter().GetSettings()));
  EXPECT_TRUE(MenuTexts().contains(QStringLiteral("0x124")));
  Panel().FillHistoryMenu();
  Panel().HistoryMenu()->actions().front()->menu()->actions()[2]->trigger();  // delete: from the settings now
  saved.LoadFromIni(*TAppIniAccess(), QStringLiteral("DataGridFilters"));
  EXPECT_FALSE(saved.Contains(Filter().GetSettings()));
}

TEST_F(FilterPanelTest, TheToolbarsFilterItemShowsAndHidesThePanelAndKeepsTheFilter) {
  Enter(QStringLiteral("0x121"));
  QAction* item = nullptr;
  // Found by its resource text, so the test does not depend on the language or on the item's
  // position.
  for (QAction* action : FFrame.DefToolBar()->actions())
    if (action->text() == UIString(KXID_FILTER)) item = action;
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isChecked());
  item->trigger();
  EXPECT_FALSE(FFrame.Filter());
  EXPECT_TRUE(Panel().isHidden());
  // Hiding the panel lifts the filter but keeps its text, which is applied again when the panel
  // returns.
  EXPECT_EQ(VisibleRows(), 6);
  item->trigger();
  EXPECT_TRUE(FFrame.Filter());
  EXPECT_FALSE(Panel().isHidden());
  EXPECT_EQ(Filter().Text(), QStringLiteral("0x121"));
  EXPECT_EQ(VisibleRows(), 1);
}

// Drags the bar by dy pixels as the mouse does.
void DragFilterSplitter(QWidget* splitter, int dy) {
  // Local and global positions are shifted by the same dy in the events below, so the bar sees the
  // same travel whichever of the two it reads.
  const QPointF local(10, 1), global = splitter->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(splitter, &press);
  // As Qt reports a drag: a move names no button of its own but lists the left one as held, and
  // the release lists none.
  QMouseEvent move(QEvent::MouseMove, local + QPointF(0, dy), global + QPointF(0, dy), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(splitter, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, local + QPointF(0, dy), global + QPointF(0, dy), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(splitter, &release);
}

TEST_F(FilterPanelTest, ThePanelIsAsHighBelowItsFieldAsAboveAndTheBarSetsItForTheMultiLineField) {
  // Needed for the isVisible checks, since a child of a window that is not shown never counts as
  // visible.
  FFrame.show();
  QWidget* splitter = FFrame.FilterTableSplitter();
  // Layouts otherwise wait for the event loop. The frame goes first because it sizes the panel,
  // whose own layout then places the field.
  const auto layOut = [this] {
    FFrame.layout()->activate();
    Panel().layout()->activate();
  };
  // The space above the field, its y, must come back below it. A field of height 21 at y = 3 needs
  // a panel of 2 * 3 + 21 = 27.
  const auto heightRuleHolds = [this](const QWidget* field) {
    return Panel().height() == 2 * field->y() + field->height();
  };
  layOut();
  EXPECT_TRUE(heightRuleHolds(Panel().FilterText()));
  EXPECT_GE(Panel().height(), 27);
  EXPECT_FALSE(splitter->isVisible());

  Panel().ExpressionBox()->click();
  Panel().MultiLineBox()->click();
  layOut();
  QPlainTextEdit* memo = Panel().MultiLineText();
  EXPECT_TRUE(heightRuleHolds(memo));
  ASSERT_TRUE(splitter->isVisible());
  EXPECT_EQ(splitter->height(), 3);
  EXPECT_EQ(splitter->y(), Panel().y() + Panel().height());

  const int before = Panel().height(), memoBefore = memo->height();
  // The whole distance goes to the memo, while the margins around it stay as they were.
  DragFilterSplitter(splitter, 50);
  layOut();
  EXPECT_EQ(Panel().height(), before + 50);
  EXPECT_EQ(memo->height(), memoBefore + 50);
  EXPECT_TRUE(heightRuleHolds(memo));
  // Far beyond the upper limit: the panel stops shrinking at 60 pixels.
  DragFilterSplitter(splitter, -1000);
  layOut();
  EXPECT_EQ(Panel().height(), 60);
  // Far beyond the lower limit: 60 pixels remain below the bar for the table.
  DragFilterSplitter(splitter, 5000);
  layOut();
  EXPECT_EQ(FFrame.height() - (splitter->y() + splitter->height()), 60);
  EXPECT_TRUE(heightRuleHolds(memo));

  // The bar belongs to the multi-line field alone, so it goes and comes with it, and it also goes
  // when the filter is switched off.
  Panel().MultiLineBox()->click();
  layOut();
  EXPECT_FALSE(splitter->isVisible());
  EXPECT_TRUE(heightRuleHolds(Panel().FilterText()));
  Panel().MultiLineBox()->click();
  EXPECT_TRUE(splitter->isVisible());
  FFrame.SetFilter(false);
  EXPECT_FALSE(splitter->isVisible());
}

TEST_F(FilterPanelTest, AHintStaysWhileTheMouseIsOverATextFieldAndItsPauseComesBackAfter) {
  for (QWidget* field : std::initializer_list<QWidget*>{Panel().FilterText(), Panel().MultiLineText()}) {
    const int saved = field->toolTipDuration();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(field, &enter);
    // In milliseconds, nearly three hours, so in practice the hint stays until the mouse leaves.
    EXPECT_EQ(field->toolTipDuration(), 10000000);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(field, &leave);
    EXPECT_EQ(field->toolTipDuration(), saved);
  }
}

TEST_F(FilterPanelTest, CaptionsShowControlsAsBlanksAndAreCutAt150Characters) {
  EXPECT_EQ(TDataGridFilterPanel::FilterCaption(QStringLiteral("a\nb\tc")), QStringLiteral("a b c"));
  EXPECT_EQ(TDataGridFilterPanel::FilterCaption(QString(150, u'x')), QString(150, u'x'));
  // One character too many: 147 are kept and three dots bring the caption back to exactly 150.
  EXPECT_EQ(TDataGridFilterPanel::FilterCaption(QString(151, u'x')), QString(147, u'x') + QStringLiteral("..."));
}

TEST_F(FilterPanelTest, TheOutputPaneShowsWhatFiltersWriteAndGoesWithTheFilter) {
  Panel().ExpressionBox()->click();
  // Writes for the first row only, and returns true outside the condition so that all rows stay
  // visible. The colour 255 has red in its lowest byte, which is why it is compared with
  // QColor(255, 0, 0) below.
  Enter(
      QStringLiteral("if Row.IsFirst then write_output('plain ') set_output_bold(true) set_output_color(255) "
                     "write_output('red') end return true"));
  TFilterOutputPane& output = *FFrame.FilterOutput();
  ASSERT_TRUE(output.Exists());
  EXPECT_EQ(output.Tabs()->count(), 2);
  // The first output brings its tab to the front, which hides the table.
  EXPECT_EQ(output.Tabs()->currentIndex(), 1);
  EXPECT_TRUE(FFrame.Tree()->isHidden());
  EXPECT_EQ(output.Edit()->toPlainText(), QStringLiteral("plain red"));
  QTextCursor cursor(output.Edit()->document());
  // A cursor reports the format of the character before it: position 1 looks at the p of plain,
  // position 8 at the e of red.
  cursor.setPosition(1);
  EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);
  cursor.setPosition(8);
  EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
  EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(255, 0, 0));
  // A selection of the user's survives later writes.
  QTextCursor selection(output.Edit()->document());
  selection.setPosition(2);
  selection.setPosition(4, QTextCursor::KeepAnchor);
  output.Edit()->setTextCursor(selection);
  // Applying the same filter runs the script again and appends to the earlier output instead of
  // replacing it.
  Panel().Commit();
  EXPECT_EQ(output.Edit()->textCursor().selectionStart(), 2);
  EXPECT_EQ(output.Edit()->textCursor().selectionEnd(), 4);
  EXPECT_EQ(output.Edit()->toPlainText(), QStringLiteral("plain redplain red"));
  // Saves a picture of the frame when the variable names a file; the checks do not depend on it.
  if (qEnvironmentVariableIsSet("LUMETRA_FILTER_SHOT")) FFrame.grab().save(qEnvironmentVariable("LUMETRA_FILTER_SHOT"));
  output.Tabs()->setCurrentIndex(0);
  EXPECT_FALSE(FFrame.Tree()->isHidden());
  FFrame.SetFilter(false);
  // The pane object itself remains, so the reference taken above can still be asked after its
  // output is gone.
  EXPECT_FALSE(output.Exists());
  EXPECT_TRUE(output.Tabs()->isHidden());
  EXPECT_FALSE(FFrame.Tree()->isHidden());
  EXPECT_EQ(VisibleRows(), 6);
}

}  // namespace
