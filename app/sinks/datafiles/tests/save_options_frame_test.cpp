/*
 * Checks how the option frames fill their lists as they move between windows, and which labels the
 * JSON frame shows. A frame starts with filled lists, keeps them when it enters a window or goes
 * straight to another, empties them when it is left without a parent and fills them again in the
 * next window. The item counts of its combo boxes serve as the measure.
 */
#include "sinks/datafiles/bin_save_options_frame.h"
#include "sinks/datafiles/csv_save_options_frame.h"
#include "sinks/datafiles/json_save_options_frame.h"
#include "sinks/datafiles/wav_save_options_frame.h"

#include "core/resources/kx_strings.h"
#include "coregui/resources/small_controls.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include <functional>
#include <memory>

namespace {

// The order of the counts follows the child order, so results are comparable for the same frame
// only.
std::vector<int> ItemCounts(const QWidget& frame) {
  std::vector<int> counts;
  for (const QComboBox* combo : frame.findChildren<QComboBox*>()) counts.push_back(combo->count());
  return counts;
}

// Factories instead of frames, so that each is built inside the test that owns it.
const std::function<std::unique_ptr<TCustomSaveOptionsFrame>()> kFrames[] = {
    [] { return std::make_unique<TASCIISaveOptionsFrame>(); },
    [] { return std::make_unique<TBINSaveOptionsFrame>(); },
    [] { return std::make_unique<TWAVSaveOptionsFrame>(); },
};

TEST(SaveOptionsFrame, ListsAreEmptiedWhenTheFrameLeavesItsWindowAndRefilledInTheNext) {
  for (const auto& make : kFrames) {
    const auto frame = make();
    const std::vector<int> filled = ItemCounts(*frame);
    // Has to stop the test, as the minimum of an empty list cannot be read.
    ASSERT_FALSE(filled.empty());
    EXPECT_GT(*std::min_element(filled.begin(), filled.end()), 0);
    {
      QWidget window, next;
      frame->setParent(&window);
      EXPECT_EQ(ItemCounts(*frame), filled);
      frame->setParent(&next);  // straight into another window: kept
      EXPECT_EQ(ItemCounts(*frame), filled);
      // Also needed for ownership: a window deletes its children, and this frame belongs to the
      // unique_ptr.
      frame->setParent(nullptr);
    }
    EXPECT_EQ(ItemCounts(*frame), std::vector<int>(filled.size(), 0));
    QWidget window;
    frame->setParent(&window);
    EXPECT_EQ(ItemCounts(*frame), filled);
    frame->setParent(nullptr);
  }
}

TEST(SaveOptionsFrame, RefilledCSVListsHaveNoPrecisionOrDigitsChosen) {
  TASCIISaveOptionsFrame frame;
  // Choices other than the first, so that the reset after refilling can be seen.
  frame.FloatPrecisionCombo()->setCurrentIndex(3);
  frame.FloatFormatCombo()->setCurrentIndex(2);
  QWidget window;
  frame.setParent(&window);
  frame.setParent(nullptr);
  frame.setParent(&window);
  // -1 means that no entry is chosen. The format and the separator start at their first entry
  // instead.
  EXPECT_EQ(frame.FloatPrecisionCombo()->currentIndex(), -1);
  EXPECT_EQ(frame.FloatDigitsCombo()->currentIndex(), -1);
  EXPECT_EQ(frame.FloatFormatCombo()->currentIndex(), 0);
  EXPECT_EQ(frame.ColumnSeparatorCombo()->currentIndex(), 0);
  // The window is destroyed before the frame and would delete it as a child, although it is a
  // local variable.
  frame.setParent(nullptr);
}

TEST(SaveOptionsFrame, JSONCheckBoxesNameWhatTheyWrite) {
  InitializeKXStrings();
  TJSONSaveOptionsFrame frame;
  EXPECT_EQ(frame.SaveSettings()->text(), QStringLiteral("Settings"));
  EXPECT_EQ(frame.SaveData()->text(), QStringLiteral("Data"));
}

}  // namespace
