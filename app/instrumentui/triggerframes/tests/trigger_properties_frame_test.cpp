/*
 * The tests drive a real properties frame through its widgets and check the values behind it, and
 * change the values to check that the widgets follow. The fixture builds a new frame for each
 * test, fills the string table before that and counts the OnChanged reports of the frame's
 * Values(). Tests begin with ShowEdgeTrigger, which sets up a trigger, shows the frame and zeroes
 * the counter, so a count covers only what the test itself does. Painting is checked on pixels
 * grabbed from the symbol, which makes the fixed 96 pixels per inch a precondition for the
 * coordinates.
 */
#include "instrumentui/triggerframes/trigger_properties_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dpi_scaling.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

namespace {

class TriggerPropertiesFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenPixelsPerInch(96);
    // The string table is global and outlives the fixture, so it is created only when missing. Its
    // entries are set before the frame is constructed, and the tests compare labels and list items
    // with exactly these texts.
    if (!UIStrings) UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_LEVEL_1003D5, QStringLiteral("Level"));
    UIStrings->AddItem(KXID_RISING_EDGE, QStringLiteral("Rising edge"));
    UIStrings->AddItem(KXID_FALLING_EDGE, QStringLiteral("Falling edge"));
    UIStrings->AddItem(KXID_ANY_EDGE, QStringLiteral("Any edge"));
    UIStrings->AddItem(KXID_TRIGGER_DESCRIPTION_RISING_EDGE, QStringLiteral("Rises through the level."));
    frame = std::make_unique<TTriggerPropertiesFrame>();
    frame->resize(800, 300);
    frame->Values().OnChanged = [this] { ++changes; };
  }
  // The pixel density is process-wide state too, so a test must not leave its 96 behind for the
  // next one.
  void TearDown() override { SetScreenPixelsPerInch(0); }

  // A channel trigger with one level and one hysteresis, showing its edges.
  void ShowEdgeTrigger(TTriggerKind kind) {
    TTriggerPropertiesValues& v = frame->Values();
    // The bracket folds all the setters below into one report at EndUpdate. The counter is zeroed
    // after that and after the pending events, so neither leaks into a test's count.
    v.BeginUpdate();
    v.SetHasLevel(true);
    v.SetHasHysteresis(true);
    v.SetHasHysteresis2(true);
    // The offered kinds are a bit mask indexed by TTriggerKind. Four bits are set here, which
    // gives four list entries, with falling edge at index 1 and any edge at index 2.
    v.SetKinds((1u << tkRisingEdge) | (1u << tkFallingEdge) | (1u << tkAnyEdge) | (1u << tkPulseWidthEither));
    v.SetKind(kind);
    v.SetLevel(0.5);
    v.SetHysteresis(0.05);
    v.EndUpdate();
    frame->show();
    QCoreApplication::processEvents();
    changes = 0;
  }
  // RGB32 pixels read back with full alpha, so they compare equal to qRgb values.
  QImage SymbolPixels() { return frame->pbSymbol->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  static int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  }
  void DoubleClickSymbolAt(QPoint at) { QTest::mouseDClick(frame->pbSymbol, Qt::LeftButton, {}, at); }

  std::unique_ptr<TTriggerPropertiesFrame> frame;
  int changes = 0;
};

// The cases run in sequence on one edit, so "abc" must leave the 0.5 that "50" stored. Only the
// two readable texts count as changes, hence 2 in the end.
TEST_F(TriggerPropertiesFrame, EnterInAnEditCommitsLikeLeavingItAndBadTextStays) {
  ShowEdgeTrigger(tkRisingEdge);
  QLineEdit* edit = frame->Hysteresis1.Edit;
  const struct {
    const char* typed;
    double hysteresis;
    const char* shown;
  } cases[] = {{"50", 0.5, "50.00 %"}, {"abc", 0.5, "abc"}, {"10 %", 0.1, "10.00 %"}};
  for (const auto& c : cases) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(frame->Values().Hysteresis(), c.hysteresis) << c.typed;
    EXPECT_EQ(edit->text(), c.shown) << c.typed;
  }
  EXPECT_EQ(changes, 2);
  // The hysteresis edge follows in its own row: level 50 % less 10 %.
  EXPECT_EQ(frame->HysteresisLevel1.Edit->text(), "40.00 %");
}

TEST_F(TriggerPropertiesFrame, SteppersAndTheLockReportTheirChanges) {
  ShowEdgeTrigger(tkAnyEdge);
  // One step is 0.025 of the range: 0.5 becomes 0.525, shown as 52.50 %.
  QTest::mouseClick(frame->Level1.Up, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(frame->Values().Level(), 0.525);
  EXPECT_EQ(frame->Level1.Edit->text(), "52.50 %");
  ASSERT_FALSE(frame->btnHysteresisLock->isHidden());
  QTest::mouseClick(frame->btnHysteresisLock, Qt::LeftButton);
  EXPECT_TRUE(frame->Values().HysteresesSymmetrical());
  EXPECT_EQ(changes, 2);
  // Here the value is set from outside, and the button has to follow it without a click.
  frame->Values().SetHysteresesSymmetrical(false);
  EXPECT_FALSE(frame->btnHysteresisLock->isChecked());
}

TEST_F(TriggerPropertiesFrame, TheKindListOffersTheKindsInTheirOrderAndSelectsTheKind) {
  ShowEdgeTrigger(tkFallingEdge);
  ASSERT_EQ(frame->lvKind->count(), 4);
  EXPECT_EQ(frame->lvKind->item(1)->text(), "Falling edge");
  EXPECT_EQ(frame->lvKind->item(2)->text(), "Any edge");
  EXPECT_TRUE(frame->lvKind->item(1)->isSelected());
  // Selecting an item in the list writes the kind back and is reported once.
  frame->lvKind->item(2)->setSelected(true);
  EXPECT_EQ(frame->Values().Kind(), tkAnyEdge);
  EXPECT_EQ(changes, 1);
  // Without offered kinds the list is empty, yet the kind chosen before is kept.
  frame->Values().SetKinds(0);
  EXPECT_EQ(frame->lvKind->count(), 0);
  EXPECT_EQ(frame->Values().Kind(), tkAnyEdge);
}

TEST_F(TriggerPropertiesFrame, ADoubleClickOnTheSymbolFlipsTheKindAndBesideItDoesNothing) {
  ShowEdgeTrigger(tkRisingEdge);
  const int left = frame->SymbolLeft();
  const int middle = frame->pbSymbol->height() / 2;
  // The area that reacts reaches four pixels beyond the symbol, so ten pixels to its left is a
  // miss, while left + 4 is on the rising step.
  DoubleClickSymbolAt({left - 10, middle});
  EXPECT_EQ(frame->Values().Kind(), tkRisingEdge);
  DoubleClickSymbolAt({left + 4, middle});
  EXPECT_EQ(frame->Values().Kind(), tkFallingEdge);
  EXPECT_EQ(changes, 1);
  // Any edge is its own opposite, so a hit on the symbol changes nothing and reports nothing.
  frame->Values().SetKind(tkAnyEdge);
  changes = 0;
  DoubleClickSymbolAt({left + 4, middle});
  EXPECT_EQ(frame->Values().Kind(), tkAnyEdge);
  EXPECT_EQ(changes, 0);
}

TEST_F(TriggerPropertiesFrame, RowsStandAtTheSymbolsEdgesAndTheLevelModeRowPushesItDown) {
  ShowEdgeTrigger(tkRisingEdge);
  const auto editCentre = [](const TTriggerValueRow& row) { return row.Panel->y() + row.Edit->height() / 2; };
  // The symbol's edges lie 20 pixels inside the paint box. A rising edge has its level at the
  // upper edge and the hysteresis level at the lower one.
  const int top = frame->pbSymbol->y() + 20;
  EXPECT_EQ(editCentre(frame->Level1), top);
  EXPECT_EQ(editCentre(frame->HysteresisLevel1), frame->pbSymbol->y() + frame->pbSymbol->height() - 20);
  frame->Values().SetLevelModes(0b11);
  frame->ArrangeRows();
  // The level mode row takes the top of the paint box, and the symbol's upper edge moves down by
  // that row's height plus a gap of 2.
  EXPECT_EQ(editCentre(frame->Level1), top + 2 + frame->pnlLevelMode->height());
  EXPECT_EQ(frame->pnlLevelMode->y(), frame->pbSymbol->y());
}

TEST_F(TriggerPropertiesFrame, ConditionsMoveTheSymbolsBottomUpAndTheMinimumHeightGrows) {
  ShowEdgeTrigger(tkRisingEdge);
  EXPECT_EQ(frame->pbSymbol->minimumHeight(), 180);
  frame->Values().SetKind(tkAnyEdge);
  const int anyEdgeHeight = frame->pbSymbol->minimumHeight();
  // Any edge needs 20 pixels above and below plus eight times an edit height with its gap of 2,
  // which is more than the 180 sufficient for a rising edge.
  EXPECT_EQ(anyEdgeHeight, 20 + 8 * (2 + frame->Level1.Edit->height()) + 20);
  frame->Values().SetConditions(0b11111);
  EXPECT_FALSE(frame->ConditionTime2.Panel->isHidden());
  EXPECT_EQ(frame->pbSymbol->minimumHeight(), anyEdgeHeight + frame->BottomRowsHeight() + 16);
  // The symbol now ends higher by the height of the bottom rows, and the condition row must start
  // below that end.
  EXPECT_GT(frame->pnlCondition->y(),
            frame->pbSymbol->y() + frame->pbSymbol->height() - 20 - frame->BottomRowsHeight());
}

TEST_F(TriggerPropertiesFrame, TheSymbolIsDrawnOnlyWithKindsAndWithoutAWaveformForRuntKinds) {
  ShowEdgeTrigger(tkRisingEdge);
  const QImage rising = SymbolPixels();
  const int black = CountColour(rising, qRgb(0, 0, 0));
  EXPECT_GT(black, 0);
  EXPECT_GT(CountColour(rising, qRgb(255, 0, 0)), 0);  // the level's guide line

  frame->Values().SetKind(tkPulseWidthEither);
  QCoreApplication::processEvents();
  const QImage runt = SymbolPixels();
  // The field is black all over: no waveform colour in it.
  const int x = frame->SymbolLeft() + 4;
  // Skipping 30 pixels at the top and bottom keeps the scan clear of the symbol's edges, which lie
  // 20 pixels inside the box.
  for (int y = 30; y < frame->pbSymbol->height() - 30; ++y) EXPECT_EQ(runt.pixel(x, y), qRgb(0, 0, 0)) << y;

  frame->Values().SetKinds(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(CountColour(SymbolPixels(), qRgb(0, 0, 0)), 0);
}

TEST_F(TriggerPropertiesFrame, TheRisingEdgeWaveformLiesOnItsThreePoints) {
  ShowEdgeTrigger(tkRisingEdge);
  const QImage image = SymbolPixels();
  const int left = frame->SymbolLeft();
  const QRgb field = qRgb(0, 0, 0);
  const int middle = frame->pbSymbol->height() / 2;
  // The rising step stands on X1 = AbsoluteLeft + 4; the columns left and right of the pen stay black.
  EXPECT_NE(image.pixel(left + 4, middle), field);
  EXPECT_EQ(image.pixel(left + 1, middle), field);
  EXPECT_EQ(image.pixel(left + 7, middle), field);
}

}  // namespace

namespace {

TEST_F(TriggerPropertiesFrame, TheExplanationFollowsKindAndConditionAndClearsWithoutAPicture) {
  ShowEdgeTrigger(tkRisingEdge);
  EXPECT_EQ(frame->lblDescription->text(), "Rises through the level.");
  EXPECT_EQ(frame->imgExplanation->size(), QSize(210, 185));
  EXPECT_FALSE(frame->imgExplanation->pixmap().isNull());
  frame->Values().SetKind(tkPulseWidthEither);  // no picture exists for it
  EXPECT_TRUE(frame->imgExplanation->pixmap().isNull());
  EXPECT_EQ(frame->lblDescription->text(), "");
  // With no kinds offered, the explanation is looked up by the input's ID instead of by kind and
  // condition.
  frame->Values().SetKinds(0);
  frame->Values().SetID(0x300100);  // an input without kinds that no table knows
  EXPECT_TRUE(frame->imgExplanation->pixmap().isNull());
  EXPECT_EQ(frame->lblDescription->text(), "");
  frame->Values().SetID(0x200000);
  // The picture keeps its height; the box is never narrower than its minimum.
  EXPECT_EQ(frame->imgExplanation->size(), QSize(210, 90));
  EXPECT_FALSE(frame->imgExplanation->pixmap().isNull());
}

}  // namespace
