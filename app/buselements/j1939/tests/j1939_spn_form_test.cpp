/*
 * Drives the J1939 parameter chooser as a user would: it types a filter, checks rows and presses
 * OK. A scripted presenter calls OnDialog with the form while ExecuteJ1939SPNForm runs, so the
 * steps inside the dialog stand in that callback and the checks of the chosen pairs follow after
 * the call. The small helpers translate between pairs of group and parameter numbers and rows of
 * the grid's model. The last test uses the frame without showing the form and switches it between
 * the temporary and the file database.
 */
#include "buselements/j1939/j1939_spn_form.h"
#include "buselements/j1939/j1939_spn_frame.h"
#include "buselements/j1939/j1939_spn_model.h"

#include "coregui/tests/scripted_dialog_presenter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The chooser over the program's own "Data.kxr" beside the test binary.
struct TChooserRowsView {
  // In grid order, with group headers included as pairs whose parameter number is 0.
  std::vector<TJ1939Pair> pairs;
  static TChooserRowsView Of(const TJ1939SPNSelectFrame& frame) {
    TChooserRowsView view;
    for (const TJ1939ChooserRow& r : frame.Model->Rows()) view.pairs.push_back({r.PGN, r.SPN});
    return view;
  }
};

// The row of a pair in the grid, -1 without one.
int ChooserRowOf(const TJ1939SPNSelectFrame& frame, TJ1939Pair pair) {
  const auto& rows = frame.Model->Rows();
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r].PGN == pair.first && rows[r].SPN == pair.second) return int(r);
  return -1;
}

// Sets the check state through the model's setData with the check role. The row is looked up anew
// on each call, because a refresh can move it. A missing pair ends only this helper with a
// failure, and the calling test goes on.
void CheckChooserRow(TJ1939SPNSelectFrame& frame, TJ1939Pair pair, bool checked = true) {
  const int row = ChooserRowOf(frame, pair);
  ASSERT_GE(row, 0) << pair.first << "." << pair.second;
  frame.Model->setData(frame.Model->index(row, 0), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// Lets the event loop run until the filter timer has fired.
void WaitForFilterTimer(TJ1939SPNSelectFrame& frame) {
  QElapsedTimer clock;
  clock.start();
  // The timer can fire only while events are processed. The limit of 5 seconds, well above the
  // interval of 1 second, keeps a timer that never stops from hanging the test.
  while (frame.tmFilter->isActive() && clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(J1939SPNForm, ChoosesParametersByTypingCheckingAndOK) {
  ASSERT_TRUE(TJ1939SPNForm::DatabasePresent());
  const QString databaseFile = TJ1939Database::ParameterDatabaseFileName();
  QFile file(databaseFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();

  TScopedDialogPresenter presenter;
  std::vector<TJ1939Pair> shownWithPreferred;
  presenter->OnDialog = [&](QDialog& dialog) {
    // The cast to a reference throws when another dialog turns up, so the steps cannot run on the
    // wrong form.
    auto& form = dynamic_cast<TJ1939SPNForm&>(dialog);
    TJ1939SPNSelectFrame& frame = *form.J1939SPNSelectFrame1;
    form.show();  // checks the preferred-only box, which refreshes
    EXPECT_TRUE(frame.chkOnlyPreferred->isChecked());
    shownWithPreferred = TChooserRowsView::Of(frame).pairs;

    frame.chkOnlyPreferred->setChecked(false);
    frame.edtFilter->setText(QStringLiteral("speed - cruise"));
    EXPECT_TRUE(frame.tmFilter->isActive());
    EXPECT_EQ(frame.tmFilter->interval(), 1000);
    WaitForFilterTimer(frame);
    const std::vector<TJ1939Pair> filtered = TChooserRowsView::Of(frame).pairs;
    // Headers come along with their matching parameters: {61443, 0} stands before {61443, 92}.
    EXPECT_EQ(filtered, (std::vector<TJ1939Pair>{
                            {61443, 0}, {61443, 92}, {61444, 0}, {61444, 190}, {65265, 0}, {65265, 69}, {65265, 84}}));

    // Checked against the grid order on purpose: 65265 first, then 61444. The result below must
    // keep the order of checking. The header of 61443 is checked and unchecked again, and so must
    // not appear in it.
    CheckChooserRow(frame, {65265, 84});
    CheckChooserRow(frame, {61444, 190});
    CheckChooserRow(frame, {61443, 0});
    CheckChooserRow(frame, {61443, 0}, false);
    frame.grdSPNs->setCurrentIndex(frame.Model->index(ChooserRowOf(frame, {61444, 190}), 1));
    EXPECT_EQ(frame.mmDescription->toPlainText(), QStringLiteral("Actual engine speed."));
    const QImage picture = form.grab().toImage();
    EXPECT_FALSE(picture.isNull());
    form.btOK->click();
    return form.result() == QDialog::Accepted;
  };
  TJ1939SPNForm form;
  // Set before the dialog runs, because showing the form already fills the grid from this list.
  form.J1939SPNSelectFrame1->PreferredPGNs() = {61444};
  ASSERT_TRUE(ExecuteJ1939SPNForm(form));
  EXPECT_EQ(shownWithPreferred,
            (std::vector<TJ1939Pair>{
                {61444, 0}, {61444, 190}, {61444, 512}, {61444, 513}, {61444, 899}, {61444, 1483}, {61444, 2432}}));
  EXPECT_EQ(form.SelectedPairs(), (std::vector<TJ1939Pair>{{65265, 84}, {61444, 190}}));
  EXPECT_TRUE(presenter->Messages.isEmpty());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Choosing parameters must leave the program's own database file unchanged to the byte.
  EXPECT_EQ(file.readAll(), before);
}

TEST(J1939SPNForm, SingleSelectionKeepsTheLastCheckedRowAndHeadersYieldTheirGroup) {
  TScopedDialogPresenter presenter;
  presenter->OnDialog = [&](QDialog& dialog) {
    auto& form = dynamic_cast<TJ1939SPNForm&>(dialog);
    TJ1939SPNSelectFrame& frame = *form.J1939SPNSelectFrame1;
    form.show();
    EXPECT_TRUE(frame.Model->Rows().empty());  // no preferred group: nothing
    frame.chkOnlyPreferred->setChecked(false);
    // No wait is needed here: the check box refreshes the rows at once, while typing goes through
    // the timer.
    CheckChooserRow(frame, {65262, 110});
    // In single selection this check replaces the one on {65262, 110}. A checked header yields its
    // group as {65263, 0}.
    CheckChooserRow(frame, {65263, 0});
    form.btOK->click();
    return form.result() == QDialog::Accepted;
  };
  TJ1939SPNForm form;
  form.SetMultiSelect(false);
  EXPECT_FALSE(form.MultiSelect());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Choose a J1939 parameter"));
  ASSERT_TRUE(ExecuteJ1939SPNForm(form));
  EXPECT_EQ(form.SelectedPairs(), (std::vector<TJ1939Pair>{{65263, 0}}));
}

TEST(J1939SPNForm, TemporaryModeReadsOnlyWhatWasImported) {
  TJ1939SPNForm form;
  TJ1939SPNSelectFrame& frame = *form.J1939SPNSelectFrame1;
  // The form is not shown, so its preferred-only box is not set and cannot be the reason for an
  // empty grid. Nothing has been imported into the temporary tables, hence no rows until the file
  // database is back.
  frame.SetTemporaryDatabase(true);
  frame.RefreshQuery();
  EXPECT_TRUE(frame.Model->Rows().empty());
  frame.SetTemporaryDatabase(false);
  frame.RefreshQuery();
  EXPECT_FALSE(frame.Model->Rows().empty());
}

}  // namespace
