/*
 * Drives the trigger input frame both through its methods and through its widgets, and checks what
 * the widgets and the diagram show. The fixture builds a new frame for each test, counts the
 * reported time-out changes and has helpers that replace the source rows or type a time-out. The
 * tests cover the time-out box, the active diagram lines, rows that follow the collection, and
 * item changes grouped in a bracket.
 */
#include "instrumentui/triggerframes/trigger_input_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dpi_scaling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

class TriggerInputFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The string table outlives a single test, so it is created only if there is none yet. The
    // texts go in before the frame is built, since its time-out items show them.
    if (!UIStrings) UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_INFINITE, QStringLiteral("Infinite"));
    UIStrings->AddItem(KXID_OFF, QStringLiteral("wait for ever"));
    UIStrings->AddItem(KXID_AT_ONCE, QStringLiteral("at once"));
    frame = std::make_unique<TTriggerInputFrame>();
    frame->OnTimeOutChanged = [this](TTriggerInputFrame*) { ++timeOutChanges; };
  }
  void Fill(int rows) {
    TInputCollection& inputs = frame->Inputs();
    // The bracket groups the clearing and adding of rows. Names count from 1, so item 0 is "Source
    // 1".
    inputs.BeginUpdate();
    inputs.Clear();
    for (int i = 0; i < rows; ++i) {
      TInputItem* item = inputs.Add();
      item->Name = QStringLiteral("Source %1").arg(i + 1);
      item->SetAvailable(true);
      item->SetKinds(1);
    }
    inputs.EndUpdate();
  }
  // The user types into the time-out box and presses Enter.
  void TypeTimeOut(const QString& text) {
    frame->cbTimeOut->setEditText(text);
    // Setting the text from code doesn't finish the edit, so the signal that Enter would cause is
    // emitted by hand.
    emit frame->cbTimeOut->lineEdit()->editingFinished();
  }

  std::unique_ptr<TTriggerInputFrame> frame;
  int timeOutChanges = 0;
};

}  // namespace

TEST_F(TriggerInputFrameTest, TimeOutSelectsItsItemOrShowsItsText) {
  struct Case {
    double timeOut;
    int selected;  // -1: no item, the text shown instead
    const char* text;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each value differs from the one before it, so six rows give six reports. Both -1 and NaN
  // select the endless item, while 0.2 has no item and shows as text only.
  const Case cases[] = {
      {0.1, 2, "100 ms"},
      {0.2, -1, "200 ms"},
      {-1, 5, "Infinite / wait for ever"},
      {0, 0, "0 s / at once"},
      {nan, 5, "Infinite / wait for ever"},
      {10, 4, "10 s"},
  };
  for (const Case& c : cases) {
    frame->SetTimeOut(c.timeOut);
    EXPECT_EQ(frame->cbTimeOut->currentIndex(), c.selected) << c.timeOut;
    EXPECT_EQ(frame->cbTimeOut->currentText(), QString::fromUtf8(c.text)) << c.timeOut;
  }
  EXPECT_EQ(timeOutChanges, 6) << "every new value is reported, a NaN too";
  frame->SetTimeOut(10);
  EXPECT_EQ(timeOutChanges, 6);
}

TEST_F(TriggerInputFrameTest, TypedTimeOutsAreEvaluatedOrLeftAlone) {
  struct Case {
    const char* typed;
    double timeOut;  // from 0.3
  };
  const Case cases[] = {
      {"50 ms", 0.05},         {"2", 2},         {"0.5 s", 0.5}, {"Infinite", -1},
      {"Infinite / wait", -1}, {"rubbish", 0.3}, {"1/0", 0.3},   {"", 0.3},
  };
  for (const Case& c : cases) {
    // Starting from 0.3 each time lets the rows with unusable text show that the old value stayed.
    frame->SetTimeOut(0.3);
    TypeTimeOut(QString::fromUtf8(c.typed));
    EXPECT_DOUBLE_EQ(frame->TimeOut(), c.timeOut) << c.typed;
  }
  // A combo box emits activated for a user's choice but not for an index set from code, so the
  // test emits it itself.
  frame->cbTimeOut->setCurrentIndex(0);
  emit frame->cbTimeOut->activated(0);
  EXPECT_EQ(frame->TimeOut(), 0);
  frame->cbTimeOut->setCurrentIndex(5);
  emit frame->cbTimeOut->activated(5);
  EXPECT_EQ(frame->TimeOut(), -1);
}

TEST_F(TriggerInputFrameTest, ActivePathsAreTheTimeOutsAndTheTickedSources) {
  Fill(3);
  frame->Inputs().Items(1)->SetUsed(true);
  struct Case {
    double timeOut;
    bool timeOutLine, forceLine, tickedInput, untickedInput;
  };
  const Case cases[] = {
      {0, true, false, false, false},  // at once: only the time-out path counts
      {-1, false, true, true, false},  // for ever: the time-out never fires
      {0.1, true, true, true, false},
  };
  for (const Case& c : cases) {
    frame->SetTimeOut(c.timeOut);
    const auto lines = frame->DiagramLines();
    ASSERT_EQ(lines.size(), 3u + 3);
    EXPECT_EQ(lines[0].Active, c.timeOutLine) << c.timeOut;
    EXPECT_EQ(lines[1].Active, c.forceLine) << c.timeOut;
    EXPECT_TRUE(lines[2].Active) << "the delay arrow";
    EXPECT_EQ(lines[4].Active, c.tickedInput) << c.timeOut;
    EXPECT_EQ(lines[3].Active, c.untickedInput) << c.timeOut;
  }
  // Every line runs into the gate's middle.
  const QRect gate = frame->GateRect();
  // Index 2 is left out because the delay arrow doesn't run into the gate like the others.
  for (size_t i : {0u, 1u, 3u, 4u, 5u}) EXPECT_EQ(frame->DiagramLines()[i].To.x(), gate.left() + gate.width() / 2);
}

TEST_F(TriggerInputFrameTest, RowsFollowTheCollection) {
  Fill(5);
  ASSERT_EQ(frame->RowLabels().size(), 5u);
  Fill(2);
  EXPECT_EQ(frame->RowLabels().size(), 2u);
  // findChildren finds hidden widgets too, so this shows that the surplus check boxes are gone and
  // not just hidden.
  EXPECT_EQ(frame->findChildren<QCheckBox*>().size(), 2);
  EXPECT_EQ(frame->RowLabels()[1]->text(), QStringLiteral("Source 2"));
  const int withTwo = frame->minimumHeight();
  Fill(20);
  const int withTwenty = frame->minimumHeight();
  // The first 18 is the number of added rows, 20 - 2; the second is the height of one row before
  // scaling.
  EXPECT_EQ(withTwenty - withTwo, 18 * ScaleForDpi(18));
  Fill(25);
  EXPECT_EQ(frame->minimumHeight(), withTwenty) << "only 20 rows count";
  frame->Inputs().Clear();
  // Without sources the three fixed lines disappear as well.
  EXPECT_TRUE(frame->DiagramLines().empty());
}

TEST_F(TriggerInputFrameTest, AnItemBracketRefreshesItsRowOnce) {
  Fill(2);
  int updates = 0;
  // Set after Fill, so that only the changes below are counted.
  frame->Inputs().OnUpdate = [&](TInputCollection*, TInputItem*) { ++updates; };
  TInputItem* item = frame->Inputs().Items(0);
  item->BeginUpdate();
  item->SetUsed(true);
  item->SetAvailable(false);
  item->SetAvailableSingle(true);
  EXPECT_EQ(updates, 0);
  EXPECT_FALSE(frame->RowCheckBoxes()[0]->isChecked());
  item->EndUpdate();
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(frame->RowCheckBoxes()[0]->isChecked());
  EXPECT_TRUE(frame->RowCheckBoxes()[0]->isEnabled()) << "usable on its own";
  EXPECT_FALSE(frame->RowLabels()[0]->isEnabled());
  // The frame is never shown, so isVisible() would be false for every button; isHidden() tells
  // whether this one was hidden explicitly.
  EXPECT_FALSE(frame->RowButtons()[0]->isHidden()) << "a used source with kinds shows its kind";
  item->SetUsed(true);
  EXPECT_EQ(updates, 1) << "an equal value is no change";
  // The user's tick comes back as an item change.
  frame->RowCheckBoxes()[1]->click();
  EXPECT_TRUE(frame->Inputs().Items(1)->Used());
  EXPECT_EQ(updates, 2);
}
