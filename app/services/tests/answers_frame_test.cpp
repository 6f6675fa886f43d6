// SPDX-License-Identifier: GPL-3.0-or-later
// The page of remembered answers against an INI fixture: the rows it shows, including lines it
// cannot read, and removals that reach the INI only when the page is saved.

#include "services/settingspages/answers_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "services/settingspages/settings_page.h"
#include "services/settingspages/settings_window.h"
#include "coregui/uibase/settings_frame_registry.h"
#include "services/settingspages/services_settings_frames.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Five lines under "Answers" in an in-memory INI are the common input. A test hands that INI to a
// page with SetIniFile and then calls Load, which turns the lines into rows of a tree: a check box
// in column 0, the question in column 1 and the answer in column 2. Checking rows and calling
// RemoveChecked changes the tree, and the last test follows that change through a settings window
// into the INI or away from it.
class AnswersFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ini.WriteString("Answers", "1048604", "6");           // one question, Yes
    ini.WriteString("Answers", "1048604,1048605", "14");  // two parts, Yes to all
    ini.WriteString("Answers", "1048605", "sometimes");   // no number
    ini.WriteString("Answers", "1048604,x", "1");         // an ID that is no number
    ini.WriteString("Answers", "1048605,1048604", "99");  // an unknown result
  }
  TMemIniFile ini{QString()};
};

TEST_F(AnswersFrame, ShowsEachQuestionWithItsAnswerAndMarksLinesItCannotRead) {
  TAnswersFrame frame;
  frame.SetIniFile(&ini);
  frame.Load();
  QTreeWidget* tree = frame.AnswerTree();
  ASSERT_EQ(tree->topLevelItemCount(), 5);
  struct TRow {
    QString question, answer;
  };
  // The rows follow the order of writing in SetUp. A bad ID and a bad answer look the same, but 99
  // is a number, so that row keeps its question. Key "1048605,1048604" shows Cancel before OK, so
  // the order of IDs in the key is the order of the lines.
  const TRow kRows[] = {
      {UIString(KXID_OK), UIString(KXID_YES)},
      {UIString(KXID_OK) + "\n" + UIString(KXID_CANCEL), UIString(KXID_YES_TO_ALL)},
      {UIString(KXID_ENTER_VALID_NUMBERS), ""},
      {UIString(KXID_ENTER_VALID_NUMBERS), ""},
      {UIString(KXID_CANCEL) + "\n" + UIString(KXID_OK), UIString(KXID_UNDEFINED)},
  };
  for (int32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tree->topLevelItem(i)->text(1), kRows[i].question);
    EXPECT_EQ(tree->topLevelItem(i)->text(2), kRows[i].answer);
    EXPECT_EQ(tree->topLevelItem(i)->checkState(0), Qt::Unchecked);
  }
  // Row heights are measured on a page that has been shown.
  frame.show();
  const int32_t oneLine = tree->visualItemRect(tree->topLevelItem(0)).height();
  // Two lines of text need about twice the height of one, less two pixels: a single row of 20 asks
  // for at least 38 here.
  EXPECT_GE(tree->visualItemRect(tree->topLevelItem(1)).height(), 2 * oneLine - 2);
}

TEST_F(AnswersFrame, TheHeaderOfTheCheckColumnChecksAllOrNone) {
  TAnswersFrame frame;
  frame.SetIniFile(&ini);
  frame.Load();
  QTreeWidget* tree = frame.AnswerTree();
  const auto checked = [tree] {
    int32_t count = 0;
    for (int32_t i = 0; i < tree->topLevelItemCount(); ++i)
      count += tree->topLevelItem(i)->checkState(0) == Qt::Checked;
    return count;
  };
  emit tree->header()->sectionClicked(0);
  EXPECT_EQ(checked(), 5);
  tree->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
  // With four of five rows checked, a click clears them instead of checking the fifth.
  emit tree->header()->sectionClicked(0);
  EXPECT_EQ(checked(), 0);
  // The count is zero before this click, so a header that reacted in this column too would give 5.
  emit tree->header()->sectionClicked(1);
  EXPECT_EQ(checked(), 0);
}

// Removals through the settings window: OK writes them, Cancel leaves the section as it was.
TEST_F(AnswersFrame, RemovalsReachTheINIOnlyThroughOk) {
  // The window gets its page by the class name "TAnswersFrame", so the registration comes first.
  RegisterServicesSettingsFrames();
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    // Writes the five lines again, so that a pass doesn't depend on what the one before left in
    // the INI.
    SetUp();
    TSettingsWindow window;
    window.SetIniFile(&ini);
    window.SetRootPage(std::make_unique<TSettingsPage>(QStringLiteral("Answers"), QStringLiteral("TAnswersFrame")));
    window.show();
    auto* frame = dynamic_cast<TAnswersFrame*>(window.ActiveFrame());
    ASSERT_NE(frame, nullptr);
    // Rows are all checked before the removal, so the indexes can't shift. Rows 1 and 4 remain.
    for (int32_t row : {0, 2, 3}) frame->AnswerTree()->topLevelItem(row)->setCheckState(0, Qt::Checked);
    frame->RemoveChecked();
    EXPECT_EQ(frame->AnswerTree()->topLevelItemCount(), 2);
    if (ok)
      window.accept();
    else
      window.reject();
    EXPECT_EQ(ini.ReadSectionValues("Answers"),
              ok ? QStringList({"1048604,1048605=14", "1048605,1048604=99"})
                 : QStringList(
                       {"1048604=6", "1048604,1048605=14", "1048605=sometimes", "1048604,x=1", "1048605,1048604=99"}));
  }
}

}  // namespace
