/*
 * Binds edit rows to properties of a test target and drives them as a user would: typing,
 * clicking, turning the wheel, leaving a control. The fixture supplies the target, the parent
 * widget and a presenter that takes the place of real message boxes and dialogs. Data is checked
 * both ways: an edit has to reach the target's field, and a changed field has to reach the row.
 * Where a test writes a target field directly, it calls Changed afterwards so that the row reads
 * the new value. Attributes such as limits, presets or a default are added to the item before the
 * row is created.
 */
#include "ui/editrows/combo_box_rows.h"
#include "ui/editrows/edit_box_rows.h"
#include "ui/editrows/edit_row_factory.h"
#include "ui/editrows/tests/edit_rows_fixture.h"

#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/items/attributes.h"
#include "objectmodel/items/merged_properties.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Delivers the event synchronously and straight to the control, so the commit on leaving can be
// tested without a window that really holds the keyboard focus.
void Leave(QWidget* control) {
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(control, &out);
}

// setText alone commits nothing; the Return key is what makes the row write the text to its
// property.
void TypeAndEnter(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  QTest::keyClick(edit, Qt::Key_Return);
}

// A combo-box row that counts its refills.
class TCountingComboRow : public TKxPropertyEditRowFrameComboBox {
 public:
  using TKxPropertyEditRowFrameComboBox::TKxPropertyEditRowFrameComboBox;
  int refills = 0;

 protected:
  bool UpdatePresets() override {
    // Counts the call before the base class does the work, so a refill is counted whatever the
    // base returns.
    ++refills;
    return TKxPropertyEditRowFrameComboBox::UpdatePresets();
  }
};

// Checks which row class the factory chose for a property: any other class is recorded as a test
// failure and gives null.
template <class Row>
Row* RowOf(TCustomEditRowFrame* row) {
  auto* typed = dynamic_cast<Row*>(row);
  EXPECT_NE(typed, nullptr);
  return typed;
}

TEST_F(EditRowsTest, ALabelRowShowsTheValueAndNothingForAnEmptyValue) {
  auto* row = TKxPropertyLabelRowFrame::CreateControl(Prop("Serial"), &parent);
  EXPECT_EQ(row->lblPropertyValue->text(), "7");
  row->SetLeftWidth(90);
  // The value starts at the left width and ends 8 pixels before the row's right edge: 320 - 90 - 8
  // = 222.
  EXPECT_EQ(row->lblPropertyValue->geometry(), QRect(90, 5, 320 - 90 - 8, 15));

  row->resize(150, row->height());
  EXPECT_EQ(row->lblPropertyValue->width(), 150 - 90 - 8) << "the value follows the row's width";
  row->lblPropertyValue->setText(QString(200, QLatin1Char('x')));
  // ShownText is the shortened text as painted; text() keeps the full value.
  const QString shown = row->lblPropertyValue->ShownText();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << "a long value ends with an ellipsis";
  EXPECT_LE(row->lblPropertyValue->fontMetrics().horizontalAdvance(shown), row->lblPropertyValue->width());
  row->lblPropertyValue->setText("7");
  EXPECT_EQ(row->lblPropertyValue->ShownText(), "7");

  target->any = QVariant();
  auto* empty = TKxPropertyLabelRowFrame::CreateControl(Prop("Any"), &parent);
  EXPECT_EQ(empty->lblPropertyValue->text(), "");
  // The caption needs its own width plus 8 pixels on either side, and nothing at all once it is
  // hidden.
  EXPECT_EQ(empty->GetLeftWidthNeeded(), 8 + empty->lblName->width() + 8);
  empty->lblName->hide();
  EXPECT_EQ(empty->GetLeftWidthNeeded(), 0);
}

TEST_F(EditRowsTest, TypedTextIsWrittenOnEnterAndOnLeavingAndTheRowReadsBack) {
  auto* row = RowOf<TKxPropertyEditRowFrameEditBox>(CreateInterfaceItemEditRowFrame(Prop("Frequency"), &parent));
  // The suffix k multiplies by a thousand, and a leading equals sign, used below, marks an
  // expression.
  TypeAndEnter(row->edtPropertyValue, "2k");
  EXPECT_EQ(target->frequency, 2000);
  row->edtPropertyValue->setText("=3000");
  Leave(row->edtPropertyValue);
  EXPECT_EQ(target->frequency, 3000);
  // The property's own display replaces the expression.
  EXPECT_NE(row->edtPropertyValue->text(), "=3000");
}

TEST_F(EditRowsTest, AWriteThatSnapsTheValueIsReadBackOnce) {
  auto* row = RowOf<TKxPropertyEditRowFrameEditBox>(CreateInterfaceItemEditRowFrame(Prop("Rounded"), &parent));
  TypeAndEnter(row->edtPropertyValue, "47");
  EXPECT_EQ(target->rounded, 40);
  // One write only: showing the snapped 40 in the box must not count as another edit and write
  // again.
  EXPECT_EQ(target->roundedWrites, 1);
  EXPECT_EQ(row->edtPropertyValue->text(), "40");
}

TEST_F(EditRowsTest, InvalidTextIsReportedAndStaysInTheBox) {
  auto* row = RowOf<TKxPropertyEditRowFrameEditBox>(CreateInterfaceItemEditRowFrame(Prop("Frequency"), &parent));
  TypeAndEnter(row->edtPropertyValue, "1 +* x");
  // The target keeps its starting value of 1000, and the single message shows that the failed text
  // was reported once.
  EXPECT_EQ(target->frequency, 1000);
  EXPECT_EQ(row->edtPropertyValue->text(), "1 +* x");
  EXPECT_EQ(presenter->Messages.size(), 1);
  // The row stays usable.
  TypeAndEnter(row->edtPropertyValue, "5");
  EXPECT_EQ(target->frequency, 5);
}

TEST_F(EditRowsTest, TheRowFollowsThePropertyAndItsState) {
  auto* row = RowOf<TKxPropertyEditRowFrameEditBox>(CreateInterfaceItemEditRowFrame(Prop("Frequency"), &parent));
  target->frequency = 50;
  Changed("Frequency");
  EXPECT_EQ(row->edtPropertyValue->text(), "50");
  // Enabled and visible states reach the row without a call to Changed, unlike the value written
  // directly above.
  target->items->SetEnabled("Frequency", false);
  EXPECT_FALSE(row->isEnabled());
  target->items->SetEnabled("Frequency", true);
  EXPECT_TRUE(row->isEnabled());
  target->items->SetVisible("Frequency", false);
  EXPECT_TRUE(row->isHidden());
}

TEST_F(EditRowsTest, AnAdvancedItemIsShownOnlyInAdvancedMode) {
  TKxPropertyObject* item = Prop("Frequency");
  item->SetAdvanced(true);
  TCustomEditRowFrame* row = CreateInterfaceItemEditRowFrame(item, &parent);
  ASSERT_TRUE(row->GetHasAdvancedMode());
  row->SetAdvanced(false);
  EXPECT_TRUE(row->isHidden());
  row->SetAdvanced(true);
  EXPECT_FALSE(row->isHidden());
}

TEST_F(EditRowsTest, BindingTheSameItemAgainChangesNothingAndUnbindingKeepsTheLook) {
  TKxPropertyObject* item = Prop("Frequency");
  item->SetItemDisplayName(QStringLiteral("Frequency of the test"));
  auto* row = TKxPropertyEditRowFrameEditBox::CreateControl(item, &parent);
  row->edtPropertyValue->setText("typed");
  // Binding the same item again must not read the value back, or text the user is still typing
  // would be lost.
  row->SetItem(item);
  EXPECT_EQ(row->edtPropertyValue->text(), "typed");
  row->SetItem(nullptr);
  EXPECT_EQ(row->Item(), nullptr);
  EXPECT_EQ(row->GetCaption(), "Frequency of the test");
  // After unbinding, a change of the property no longer reaches the row, so the typed text
  // survives.
  target->frequency = 3;
  Changed("Frequency");
  EXPECT_EQ(row->edtPropertyValue->text(), "typed");
}

TEST_F(EditRowsTest, ARowGoesWithTheObjectOfItsItem) {
  QPointer<TCustomEditRowFrame> row = CreateInterfaceItemEditRowFrame(Prop("Frequency"), &parent);
  target->items->Clear();
  // Deferred deletions are delivered explicitly because processEvents does not run them by itself
  // here. The QPointer turns null once the row is destroyed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(row.isNull());
}

TEST_F(EditRowsTest, TheResetButtonShowsWithADefaultAndEnablesWhileTheValueDiffers) {
  TKxPropertyObject* item = Prop("Frequency");
  item->AddAttributeDefault(1000.0);
  auto* row = TKxPropertyEditRowFrameEditBox::CreateControl(item, &parent);
  // The default equals the current value of 1000, so the button is shown but has nothing to reset.
  // Typing 5 makes the two differ and enables it.
  EXPECT_FALSE(row->btnReset->isHidden());
  EXPECT_FALSE(row->btnReset->isEnabled());
  TypeAndEnter(row->edtPropertyValue, "5");
  EXPECT_TRUE(row->btnReset->isEnabled());
  row->btnReset->click();
  EXPECT_EQ(target->frequency, 1000);

  auto* plain = TKxPropertyEditRowFrameEditBox::CreateControl(Prop("Phase"), &parent);
  EXPECT_TRUE(plain->btnReset->isHidden());
}

TEST_F(EditRowsTest, AnIsResettableAttributeDecidesOverTheDefault) {
  TKxPropertyObject* item = Prop("Frequency");
  // A default of 5 against a value of 1000 would enable the button; the attribute set to false
  // overrides that comparison but leaves the button visible.
  item->AddAttributeDefault(5.0);
  item->AddAttributeBool(QStringLiteral("IsResettable"), false);
  auto* row = TKxPropertyEditRowFrameEditBox::CreateControl(item, &parent);
  EXPECT_FALSE(row->btnReset->isHidden());
  EXPECT_FALSE(row->btnReset->isEnabled());
}

TEST_F(EditRowsTest, ASnippetIsAppendedButWrittenOnlyOnEnter) {
  TKxPropertyObject* item = Prop("Text");
  item->AddAttributeSnippetArray({QStringLiteral("%date"), QStringLiteral("%time")});
  auto* row = TKxPropertyEditRowFrameEditBox::CreateControl(item, &parent);
  ASSERT_FALSE(row->btnSnippet->isHidden());
  row->edtPropertyValue->setText("log ");
  row->btnSnippet->click();
  ASSERT_NE(row->SnippetPopupMenu(), nullptr);
  // The menu is closed and its action triggered directly, so the test needs no mouse position. The
  // actions outlive the closing.
  row->SnippetPopupMenu()->close();
  ASSERT_EQ(row->SnippetPopupMenu()->actions().size(), 2);
  row->SnippetPopupMenu()->actions()[1]->trigger();
  EXPECT_EQ(row->edtPropertyValue->text(), "log %time");
  EXPECT_EQ(target->text, "");
  QTest::keyClick(row->edtPropertyValue, Qt::Key_Return);
  EXPECT_EQ(target->text, "log %time");
}

TEST_F(EditRowsTest, APathIsPickedInAFolderDialog) {
  TKxPropertyObject* item = Prop("Text");
  item->AddAttributeIsPath(true);
  auto* row = TKxPropertyEditRowFrameEditBox::CreateControl(item, &parent);
  ASSERT_FALSE(row->btnFileOpen->isHidden());
  QTemporaryDir folder;
  // Plays the user in the folder dialog: it checks the dialog's setup, selects the temporary
  // folder and returns true to accept it.
  presenter->OnDialog = [&](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    EXPECT_EQ(files.fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(files.testOption(QFileDialog::ShowDirsOnly));
    files.setDirectory(folder.path());
    files.selectFile(folder.path());
    return true;
  };
  row->btnFileOpen->click();
  // Comparing QDir objects instead of strings ignores differences in how the same folder is
  // spelled. The picked path is only put in the box; the target's text stays empty until it is
  // committed.
  EXPECT_EQ(QDir(row->edtPropertyValue->text()), QDir(folder.path()));
  EXPECT_EQ(target->text, "");
}

TEST_F(EditRowsTest, APasswordShowsStars) {
  TKxPropertyObject* item = Prop("Text");
  item->AddAttributeIsPassword(true);
  auto* row = TKxPropertyEditRowFrameEditBox::CreateControl(item, &parent);
  EXPECT_EQ(row->edtPropertyValue->echoMode(), QLineEdit::Password);
}

TEST_F(EditRowsTest, TheEditBoxReachesTheButtonsOrTheRightMargin) {
  auto* plain = TKxPropertyEditRowFrameEditBox::CreateControl(Prop("Text"), &parent);
  plain->SetLeftWidth(100);
  EXPECT_EQ(plain->edtPropertyValue->geometry(), QRect(100, 2, 320 - 8 - 100, 23));

  auto* stepped = TKxPropertyEditRowFrameEditBoxDownUp::CreateControl(Prop("Frequency"), &parent, csaFixed);
  stepped->SetLeftWidth(100);
  // The buttons sit 22 pixels apart and the edit box ends where the down button begins: 268 - 100
  // = 168. Widening the row by 80 moves both buttons and adds the same 80 to the box, 248.
  EXPECT_EQ(stepped->btnUp->x(), 290);
  EXPECT_EQ(stepped->btnDown->x(), 268);
  EXPECT_EQ(stepped->edtPropertyValue->geometry(), QRect(100, 2, 168, 23));
  stepped->resize(400, stepped->height());
  EXPECT_EQ(stepped->btnUp->x(), 370);
  EXPECT_EQ(stepped->edtPropertyValue->width(), 248);
}

TEST_F(EditRowsTest, StepsStopAtTheDisplayedLimits) {
  TKxPropertyObject* item = Prop("Frequency");
  item->AddAttributeFloatMin(0);
  item->AddAttributeFloatMax(1000);
  auto* row = TKxPropertyEditRowFrameEditBoxDownUp::CreateControl(item, &parent, csaFixed);
  // Fixed steps go to the next multiple of the step, not by a plain difference: below 1000 that is
  // 142 * 7 = 994, not 993. From 999 the next multiple is 1001, which the maximum cuts to 1000;
  // from 3 the step lands on 0.
  row->Step = 7;
  EXPECT_FALSE(row->btnUp->isEnabled());
  EXPECT_TRUE(row->btnDown->isEnabled());
  row->btnDown->click();
  EXPECT_EQ(target->frequency, 994);
  target->frequency = 999;
  Changed("Frequency");
  row->btnUp->click();
  EXPECT_EQ(target->frequency, 1000);
  target->frequency = 3;
  Changed("Frequency");
  row->btnDown->click();
  Changed("Frequency");
  EXPECT_EQ(target->frequency, 0);
  EXPECT_FALSE(row->btnDown->isEnabled());
}

TEST_F(EditRowsTest, SteppingGoesOnUntilThePropertyTakesADifferentValue) {
  auto* rounded = TKxPropertyEditRowFrameEditBoxDownUp::CreateControl(Prop("Rounded"), &parent, csaFixed);
  rounded->btnUp->click();
  EXPECT_EQ(target->rounded, 30);
  // The property drops a value to the ten below, so nine steps of one fall back and the tenth
  // write, 30, finally sticks.
  EXPECT_EQ(target->roundedWrites, 10);

  auto* sticky = TKxPropertyEditRowFrameEditBoxDownUp::CreateControl(Prop("Sticky"), &parent, csaFixed);
  sticky->btnUp->click();
  // A property that refuses every new value would keep the loop going forever, so stepping gives
  // up after 100 writes.
  EXPECT_EQ(target->stickyWrites, 100);
}

TEST_F(EditRowsTest, TheWheelStepsOnlyOverTheEditBox) {
  auto* row = TKxPropertyEditRowFrameEditBoxDownUp::CreateControl(Prop("Samples"), &parent, csaTwoPower);
  row->SetLeftWidth(100);
  target->samples = 5;
  Changed("Samples");
  // A delta of 120 is one wheel notch. Steps go to the neighbouring power of two: 5 goes up to 8,
  // and 8 goes down to 4.
  WheelOver(row, row->edtPropertyValue, 120);
  EXPECT_EQ(target->samples, 8);
  Changed("Samples");
  WheelOver(row, row->edtPropertyValue, -120);
  EXPECT_EQ(target->samples, 4);
  WheelOver(row, row->btnUp, 120);
  WheelOver(row, row->lblName, 120);
  EXPECT_EQ(target->samples, 4);
}

TEST_F(EditRowsTest, TheLeftRightRowAddsOrSubtractsOneWithoutLimits) {
  TKxPropertyObject* item = Prop("Steps");
  // The maximum of 0 is there to be ignored: the first click still takes the value from 0 to 1.
  item->AddAttributeIntMax(0);
  auto* row = TKxPropertyEditRowFrameEditBoxLeftRight::CreateControl(item, &parent);
  row->btnRight->click();
  EXPECT_EQ(target->steps, 1);
  row->btnLeft->click();
  row->btnLeft->click();
  EXPECT_EQ(target->steps, -1);
}

// ---- combo boxes ----

TKxPropertyObject* Presets(TKxPropertyObject* item, const QList<double>& values, bool userDefined) {
  // The allowed set becomes the list of presets, and the flag decides whether other values may be
  // typed as well. The item is returned so that the call fits inside CreateControl.
  item->AddAttributeAllowedSet(values);
  item->AddAttributeUserDefinedAllowed(userDefined);
  return item;
}

TEST_F(EditRowsTest, AComboBoxIsEditableOnlyWithAUserDefinedEntry) {
  auto* pick = TKxPropertyEditRowFrameComboBox::CreateControl(Presets(Prop("Voltage"), {1, 2, 5}, false), &parent);
  EXPECT_FALSE(pick->cbPropertyValue->isEditable());
  EXPECT_EQ(pick->cbPropertyValue->count(), 3);
  EXPECT_EQ(pick->SelectedIndex(), 0);
  pick->cbPropertyValue->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
  // test emits it itself.
  emit pick->cbPropertyValue->activated(2);
  EXPECT_EQ(target->voltage, 5);

  // A new target gives a Voltage item without the attributes added above.
  target = ComPtr<TRowsTarget>(NewObject<TRowsTarget>());
  auto* typed = TKxPropertyEditRowFrameComboBox::CreateControl(Presets(Prop("Voltage"), {1, 2, 5}, true), &parent);
  EXPECT_TRUE(typed->cbPropertyValue->isEditable());
  EXPECT_EQ(typed->cbPropertyValue->count(), 3);
  typed->cbPropertyValue->setEditText("3.5");
  QTest::keyClick(typed->cbPropertyValue, Qt::Key_Return);
  EXPECT_EQ(target->voltage, 3.5);
}

TEST_F(EditRowsTest, AnEnumerationComboBoxFollowsItsValue) {
  auto* row = TKxPropertyEditRowFrameComboBox::CreateControl(Prop("Kind"), &parent);
  EXPECT_EQ(row->cbPropertyValue->count(), 4);
  EXPECT_EQ(row->SelectedIndex(), 1);
  // SetKind announces the change itself, so no call to Changed is needed.
  target->SetKind(TTestKind::tkFour);
  EXPECT_EQ(row->SelectedIndex(), 3);
  row->cbPropertyValue->setCurrentIndex(0);
  emit row->cbPropertyValue->activated(0);
  EXPECT_EQ(target->kind, TTestKind::tkOne);
}

TEST_F(EditRowsTest, AHighToLowListStepsUpTowardItsStart) {
  target->voltage = 5;
  TKxPropertyObject* item = Presets(Prop("Voltage"), {10, 5, 2, 1}, false);
  auto* row = TKxPropertyEditRowFrameComboBoxDownUp::CreateControl(item, &parent);
  EXPECT_TRUE(row->HighToLow());
  // Each click is followed by a change notice, so that the row updates its selection and the
  // enabled state of its buttons before the next one.
  const auto click = [this](QToolButton* button) {
    button->click();
    Changed("Voltage");
  };
  click(row->btnUp);
  EXPECT_EQ(target->voltage, 10);
  EXPECT_FALSE(row->btnUp->isEnabled());
  EXPECT_TRUE(row->btnDown->isEnabled());
  click(row->btnDown);
  click(row->btnDown);
  click(row->btnDown);
  EXPECT_EQ(target->voltage, 1);
  EXPECT_FALSE(row->btnDown->isEnabled());
}

TEST_F(EditRowsTest, AValueBetweenPresetsStepsToItsNeighbours) {
  // Up has to mean the larger value in either list order: from 3 it goes to 5 and down goes to 2.
  // At 20, above all presets, only down has a neighbour left.
  for (const QList<double>& values : {QList<double>{1, 2, 5, 10}, QList<double>{10, 5, 2, 1}}) {
    target = ComPtr<TRowsTarget>(NewObject<TRowsTarget>());
    target->voltage = 3;
    auto* row = TKxPropertyEditRowFrameComboBoxDownUp::CreateControl(Presets(Prop("Voltage"), values, true), &parent);
    EXPECT_EQ(row->SelectedIndex(), -1);
    EXPECT_EQ(row->DisplayText(), "3");
    row->btnUp->click();
    EXPECT_EQ(target->voltage, 5);
    target->voltage = 3;
    Changed("Voltage");
    row->btnDown->click();
    EXPECT_EQ(target->voltage, 2);
    target->voltage = 20;
    Changed("Voltage");
    EXPECT_FALSE(row->btnUp->isEnabled());
    EXPECT_TRUE(row->btnDown->isEnabled());
  }
}

TEST_F(EditRowsTest, UnitChangesInOneBurstRefillOnceLater) {
  TKxPropertyObject* item = Presets(Prop("Voltage"), {1, 2}, false);
  auto* unit =
      new TKxChangeableAttribute(nullptr, QStringLiteral("Unit"), QStringLiteral("V"), TypeInfoUnicodeString());
  item->AddAttribute(unit);
  // CreateControl would build the plain combo row, so the counting class is bound through
  // NewBoundRow. Binding accounts for the first refill.
  auto* row = NewBoundRow<TCountingComboRow>(item, &parent);
  EXPECT_EQ(row->refills, 1);
  // The last pass, with i = 9, leaves the unit at A, which the single late refill then shows.
  for (int i = 0; i < 10; ++i) unit->SetValue(i % 2 ? QStringLiteral("A") : QStringLiteral("V"));
  EXPECT_EQ(row->refills, 1);
  EXPECT_TRUE(row->UpdatePresetsPending());
  // Leaving the box while the list is about to change writes nothing.
  row->cbPropertyValue->setCurrentIndex(1);
  Leave(row->cbPropertyValue);
  EXPECT_EQ(target->voltage, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(row->refills, 2);
  EXPECT_FALSE(row->UpdatePresetsPending());
  EXPECT_EQ(row->cbPropertyValue->itemText(0), "1 A");
}

TEST_F(EditRowsTest, AComboBoxShowsAMergedValueThatDisagreesAsEmpty) {
  auto other = ComPtr<TRowsTarget>(NewObject<TRowsTarget>());
  other->voltage = 2;
  TKxPropertyObject* mine = Presets(Prop("Voltage"), {1, 2}, true);
  other->items->RegisterInterfaceItem(other.get(), QStringLiteral("Voltage"), QString(), 5000);
  auto* theirs = dynamic_cast<TKxPropertyObject*>(other->items->InterfaceItemObjectOf(QStringLiteral("Voltage")));
  theirs->AddAttributeAllowedSet(QList<double>{1, 2});
  // The two targets hold 1 and 2. Both are presets, yet the merged property has no common value,
  // so the row must show neither.
  ComPtr<TKxPropertyMerged> merged(NewObject<TKxPropertyMerged>());
  ASSERT_TRUE(merged->Add(P(mine)));
  ASSERT_TRUE(merged->Add(P(theirs)));
  auto* row = TKxPropertyEditRowFrameComboBox::CreateControl(merged.get(), &parent);
  EXPECT_EQ(row->DisplayText(), "");
}

}  // namespace
