/*
 * Checks the property rows that edit a range, a low and a high bound held in one value, through
 * two edits with step buttons. A test makes a row for the fixture target's Span property, works
 * its widgets and reads the bounds back with Low and High. The range starts as -2 to 5, and the
 * expected numbers follow from that unless a test sets its own span. The down-up rows keep the
 * high bound in the First widgets while the left-right row keeps the low bound there, so First
 * does not mean low.
 */
#include "ui/editrows/dual_edit_box_rows.h"
#include "ui/editrows/tests/edit_rows_fixture.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

double Low(const TRowsTarget& t) { return VarRangeLow(t.span); }
double High(const TRowsTarget& t) { return VarRangeHigh(t.span); }

TEST_F(EditRowsTest, ARangeRowShowsHighAboveLow) {
  auto* row = TKxPropertyEditRowFrameEditBoxDualDownUp::CreateControl(Prop("Span"), &parent, false);
  EXPECT_EQ(row->lblFirst->text(), TextOfIDs({KXID_MAXIMUM}));
  EXPECT_EQ(row->lblSecond->text(), TextOfIDs({KXID_MINIMUM}));
  EXPECT_EQ(row->edtPropertyValueFirst->text().trimmed(), "5");
  EXPECT_EQ(row->edtPropertyValueSecond->text().trimmed(), "-2");
  row->SetIsHighLow(true);
  EXPECT_EQ(row->lblFirst->text(), TextOfIDs({KXID_HIGH}));
}

TEST_F(EditRowsTest, ARangeRowIsEmptyWhileThePropertyHoldsNoRange) {
  target->span = QVariant();
  auto* row = TKxPropertyEditRowFrameEditBoxDualDownUp::CreateControl(Prop("Span"), &parent, false);
  EXPECT_EQ(row->edtPropertyValueFirst->text(), "");
  EXPECT_EQ(row->edtPropertyValueSecond->text(), "");
  // With no range there is no value to step from, so the click must not write an invented one;
  // spanWrites counts the writes.
  row->btnFirstUp->click();
  EXPECT_EQ(target->spanWrites, 0);
}

TEST_F(EditRowsTest, TypedBoundsAreWrittenTogether) {
  auto* row = TKxPropertyEditRowFrameEditBoxDualDownUp::CreateControl(Prop("Span"), &parent, false);
  row->edtPropertyValueFirst->setText("8");
  QTest::keyClick(row->edtPropertyValueFirst, Qt::Key_Return);
  // Only the high edit was committed, yet the row writes a whole range, so it has to carry the
  // untouched -2 along.
  EXPECT_EQ(Low(*target), -2);
  EXPECT_EQ(High(*target), 8);
}

TEST_F(EditRowsTest, TheLeftRightRowShowsTheLowBoundFirstAndStepsIt) {
  TKxPropertyObject* item = Prop("Span");
  item->AddAttributeControlStepAlgorithm(csaFixed);
  auto* row = TKxPropertyEditRowFrameEditBoxDualLeftRight::CreateControl(item, &parent);
  EXPECT_EQ(row->lblFirst->text(), TextOfIDs({KXID_LEFT}));
  EXPECT_EQ(row->edtPropertyValueFirst->text().trimmed(), "-2");
  EXPECT_EQ(row->edtPropertyValueSecond->text().trimmed(), "5");
  row->btnFirstUp->click();
  EXPECT_EQ(Low(*target), -1);
  EXPECT_EQ(High(*target), 5);
  row->edtPropertyValueSecond->setText("6");
  QTest::keyClick(row->edtPropertyValueSecond, Qt::Key_Return);
  EXPECT_EQ(Low(*target), -1);
  EXPECT_EQ(High(*target), 6);
}

TEST_F(EditRowsTest, ASymmetricalRangeStaysCentredOnZero) {
  TKxPropertyObject* item = Prop("Span");
  item->AddAttributeControlStepAlgorithm(csaSequence125);
  auto* row = TKxPropertyEditRowFrameEditBoxDualDownUpSym::CreateControl(item, &parent, false);
  EXPECT_EQ(row->height(), 68);
  row->cbSymmetrical->click();
  // Ticking the box turns -2 to 5 into -5 to 5: the low bound becomes the mirror image of the high
  // one.
  EXPECT_EQ(Low(*target), -5);
  EXPECT_EQ(High(*target), 5);
  row->btnFirstUp->click();
  EXPECT_EQ(Low(*target), -10);
  EXPECT_EQ(High(*target), 10);
  // Down on the low bound takes -10 to -20, the next 1-2-5 value away from zero, and the high
  // bound mirrors it to 20. Stepping either bound therefore widens or narrows both.
  row->btnSecondDown->click();
  EXPECT_EQ(Low(*target), -20);
  EXPECT_EQ(High(*target), 20);
}

TEST_F(EditRowsTest, ABoundStepsByDigitWithoutAnAlgorithmAttribute) {
  target->span = VarRangeCreate(-2, 1.3);
  auto* row = TKxPropertyEditRowFrameEditBoxDualDownUp::CreateControl(Prop("Span"), &parent, false);
  row->btnFirstUp->click();
  // 1.3 steps to the next leading digit, 2. The step is computed in floating point, hence the
  // tolerance, while the untouched low bound is compared exactly.
  EXPECT_NEAR(High(*target), 2, 1e-6);
  EXPECT_EQ(Low(*target), -2);
}

TEST_F(EditRowsTest, TheWheelStepsTheBoundUnderIt) {
  TKxPropertyObject* item = Prop("Span");
  item->AddAttributeControlStepAlgorithm(csaFixed);
  auto* row = TKxPropertyEditRowFrameEditBoxDualDownUp::CreateControl(item, &parent, false);
  const auto wheel = [row](QWidget* over, int delta) { WheelOver(row, over, delta); };
  wheel(row->edtPropertyValueSecond, -120);
  EXPECT_EQ(Low(*target), -3);
  wheel(row->edtPropertyValueFirst, 120);
  EXPECT_EQ(High(*target), 6);
  // The wheel acts over the edits only: over a button the high bound stays at the 6 set just
  // before.
  wheel(row->btnFirstUp, 120);
  EXPECT_EQ(High(*target), 6);
}

TEST_F(EditRowsTest, BoundEditsShareTheWidthLeftOfTheButtons) {
  auto* row = TKxPropertyEditRowFrameEditBoxDualDownUp::CreateControl(Prop("Span"), &parent, false);
  row->SetLeftWidth(80);
  // The wider caption sets the left edge of both edits, which keeps them aligned whatever the
  // captions say.
  const int captions = std::max(row->lblFirst->width(), row->lblSecond->width());
  EXPECT_EQ(row->edtPropertyValueFirst->x(), captions + 80 + 4);
  EXPECT_EQ(row->edtPropertyValueSecond->geometry().left(), row->edtPropertyValueFirst->x());
  EXPECT_EQ(row->edtPropertyValueFirst->width(), 320 - row->edtPropertyValueFirst->x() - 23 - 23 - 6);
  EXPECT_EQ(row->btnSecondUp->geometry(), QRect(290, 27, 23, 23));
}

}  // namespace
