/*
 * Drives check boxes, button groups and the colour swatch, mostly by clicks, and compares the
 * bound target's fields with the widgets. The traffic runs both ways: a click writes the property,
 * and the row then shows what the property holds. Warnings and user-defined entry go through
 * replaceable hooks, so the tests answer them without a dialog; a replaced editor has to be put
 * back before its test ends.
 */
#include "ui/editrows/button_group_rows.h"
#include "ui/editrows/check_box_rows.h"
#include "ui/editrows/color_tray.h"
#include "ui/editrows/tests/edit_rows_fixture.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/property_user_value.h"
#include "objectmodel/items/enum_texts.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>

namespace {

TEST_F(EditRowsTest, ACheckBoxWritesItsStateAndAGreyBoxWritesNothing) {
  auto* row = TKxPropertyEditRowFrameCheckBox::CreateControl(Prop("Flag"), &parent, false);
  EXPECT_EQ(row->height(), 20);
  row->chkPropertyValue->click();
  EXPECT_TRUE(target->flag);
  EXPECT_TRUE(row->chkPropertyValue->isChecked());

  // An invalid variant is neither on nor off, which the box shows as partially checked.
  target->any = QVariant();
  TKxPropertyObject* any = Prop("Any");
  any->AddAttributeControlId(cidCheckbox);
  auto* grey = TKxPropertyEditRowFrameCheckBox::CreateControl(any, &parent, false);
  EXPECT_EQ(grey->chkPropertyValue->checkState(), Qt::PartiallyChecked);
  // The handler is called directly because a click would first move the box out of its grey state.
  grey->ControlValueChanged(grey->chkPropertyValue);
  EXPECT_FALSE(target->any.isValid());
}

TEST_F(EditRowsTest, ASubCheckBoxCarriesItsCaption) {
  TKxPropertyObject* item = Prop("Flag");
  item->SetItemDisplayName(QStringLiteral("Invert"));
  auto* row = TKxPropertyEditRowFrameCheckBox::CreateControl(item, &parent, true);
  EXPECT_TRUE(row->lblName->isHidden());
  EXPECT_EQ(row->chkPropertyValue->text(), "Invert");
  EXPECT_EQ(row->GetLeftWidthNeeded(), 0);
  row->SetIsSub(false);
  EXPECT_FALSE(row->lblName->isHidden());
  EXPECT_EQ(row->chkPropertyValue->text(), "");
}

TEST_F(EditRowsTest, SetMembersFollowTheDisplayOrder) {
  // Shown as tcC, tcA, tcB.
  AddEnumItemsUIOrder(TypeInfoTestChannel(), {2, 0, 1});
  target->channels = 1u << 2;
  auto* row = TKxPropertyEditRowFrameSetCheckBox::CreateControl(Prop("Channels"), &parent);
  ASSERT_EQ(row->CheckBoxes().size(), 3);
  // QRect::bottom() is the last pixel row inside the box, so + 1 gives its lower edge; 2 more is
  // the margin.
  EXPECT_EQ(row->height(), row->CheckBoxes().last()->geometry().bottom() + 1 + 2);
  const auto checks = [row] {
    QList<bool> states;
    for (QCheckBox* box : row->CheckBoxes()) states << box->isChecked();
    return states;
  };
  EXPECT_EQ(checks(), (QList<bool>{true, false, false}));
  // Box 2 stands for tcB, enum value 1, so the click adds bit 1: 4 becomes 6.
  row->CheckBoxes()[2]->click();
  EXPECT_EQ(target->channels, (1u << 2) | (1u << 1));
  EXPECT_EQ(checks(), (QList<bool>{true, false, true}));
  target->channels = 0;
  // The field was written directly, not through the property, so the row has to be told of the
  // change.
  Changed("Channels");
  EXPECT_EQ(checks(), (QList<bool>{false, false, false}));
}

TEST_F(EditRowsTest, ASetOfMoreThan32MembersIsShownAs32Bits) {
  auto* row = TKxPropertyEditRowFrameSetCheckBox::CreateControl(Prop("Wide"), &parent);
  ASSERT_GE(row->CheckBoxes().size(), 32);
  EXPECT_TRUE(row->CheckBoxes()[0]->isChecked());
  EXPECT_TRUE(row->CheckBoxes()[31]->isChecked());
  for (int i = 32; i < row->CheckBoxes().size(); ++i) EXPECT_FALSE(row->CheckBoxes()[i]->isChecked());
  // A box past the 32nd has no bit to set. The final 0x80000003 is bits 0 and 31 from the start
  // plus bit 1 from the next click.
  if (row->CheckBoxes().size() > 35) row->CheckBoxes()[35]->click();
  row->CheckBoxes()[1]->click();
  EXPECT_EQ(target->wide, 0x80000003u);
}

TEST_F(EditRowsTest, ABooleanButtonGroupHasOnAndOff) {
  TKxPropertyObject* item = Prop("Flag");
  item->AddAttributeControlId(cidButtonGroup);
  auto* row = TKxPropertyEditRowFrameButtonGroup::CreateControl(item, &parent, 0);
  ASSERT_EQ(row->Buttons().size(), 2);
  EXPECT_EQ(row->Buttons()[0]->text(), TextOfIDs({KXID_ON}));
  EXPECT_EQ(row->Buttons()[1]->text(), TextOfIDs({KXID_OFF}));
  EXPECT_TRUE(row->Buttons()[1]->isChecked());
  row->Buttons()[0]->click();
  EXPECT_TRUE(target->flag);
  row->Buttons()[1]->click();
  EXPECT_FALSE(target->flag);
  EXPECT_TRUE(row->Buttons()[1]->isChecked());
}

TEST_F(EditRowsTest, FourButtonsOfThreePerRowMakeTwoRowsOfTwo) {
  TKxPropertyObject* item = Prop("Kind");
  item->AddAttributeControlId(cidButtonGroup);
  auto* row = TKxPropertyEditRowFrameButtonGroup::CreateControl(item, &parent, 3);
  ASSERT_EQ(row->Buttons().size(), 4);
  row->SetLeftWidth(100);
  EXPECT_EQ(row->height(), 2 * 21 + 4);
  // Four buttons split evenly instead of three and one. w is (320 - 108) / 2 = 106, so the second
  // button starts at 205 and is 320 - 205 - 7 = 108 wide, taking up the slack on the right.
  const int w = (320 - 100 - 8) / 2;
  EXPECT_EQ(row->Buttons()[0]->geometry(), QRect(99, 2, w, 21));
  EXPECT_EQ(row->Buttons()[1]->geometry(), QRect(99 + w, 2, 320 - (99 + w) - 7, 21));
  EXPECT_EQ(row->Buttons()[2]->geometry(), QRect(99, 23, w, 21));
  EXPECT_TRUE(row->Buttons()[1]->isChecked());
}

TEST_F(EditRowsTest, AWarningAnsweredNoKeepsTheOldButton) {
  target->modes = 0b111;  // "Modes" is the allowed set of "Mode"
  TKxPropertyObject* item = Prop("Mode");
  // The entries go by button position, so the third button carries the warning.
  item->AddAttributeWarningIDArray({0, 0, KXID_ON});
  auto* row = TKxPropertyEditRowFrameButtonGroup::CreateControl(item, &parent, 3);
  ASSERT_EQ(row->Buttons().size(), 3);
  EXPECT_EQ(row->Buttons()[2]->WarningID, KXID_ON);
  // After No, nothing is written and the click must be undone on screen too: the button of tmOff
  // is pressed again.
  presenter->Answer = mrNo;
  row->Buttons()[2]->click();
  EXPECT_EQ(presenter->Messages.size(), 1);
  EXPECT_EQ(target->mode, TTestMode::tmOff);
  EXPECT_TRUE(row->Buttons()[0]->isChecked());
  presenter->Answer = mrYes;
  row->Buttons()[2]->click();
  EXPECT_EQ(target->mode, TTestMode::tmContinuous);
}

TEST_F(EditRowsTest, AValueOfNoPresetPressesTheUserDefinedButton) {
  TKxPropertyObject* item = Prop("Voltage");
  item->AddAttributeAllowedSet(QList<double>{1, 2});
  item->AddAttributeControlId(cidButtonGroup);
  // 1.5 is neither preset, so the extra button behind the two preset ones is the pressed one.
  target->voltage = 1.5;
  auto* row = TKxPropertyEditRowFrameButtonGroup::CreateControl(item, &parent, 3);
  ASSERT_EQ(row->Buttons().size(), 3);
  EXPECT_TRUE(row->Buttons()[2]->IsUserDefined());
  EXPECT_TRUE(row->Buttons()[2]->isChecked());

  int asked = 0;
  // Takes the place of the entry dialog: counts the calls and writes 7 as if it had been typed.
  const TUserDefinedValueEditor previous = SetUserDefinedValueEditor([&](IKxProperty* property, QWidget*) {
    ++asked;
    property->SetValue(7.0);
    return true;
  });
  row->Buttons()[0]->click();
  EXPECT_EQ(target->voltage, 1);
  row->Buttons()[2]->click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(target->voltage, 7);
  // The lambda refers to the local counter, so it must be taken out before the test returns.
  SetUserDefinedValueEditor(previous);
}

class ColourRow : public EditRowsTest {
 protected:
  // Two presets and the user-defined button make three; with two per row the last one lands on a
  // second line.
  TKxPropertyEditRowFrameButtonGroupColor* Make() {
    TKxPropertyObject* item = Prop("Colour");
    item->AddAttributeAllowedSet(QList<int32_t>{RGBColor(255, 0, 0), RGBColor(0, 0, 255)});
    auto* row = TKxPropertyEditRowFrameButtonGroupColor::CreateControl(item, &parent, 2);
    row->SetLeftWidth(100);
    return row;
  }
};

TEST_F(ColourRow, InNormalModeOnlyTheSwatchShows) {
  TKxPropertyEditRowFrameButtonGroupColor* row = Make();
  ASSERT_EQ(row->Buttons().size(), 3);
  ASSERT_TRUE(row->Buttons()[2]->IsUserDefined());
  EXPECT_TRUE(row->GetHasAdvancedMode());
  row->SetAdvanced(false);
  // The height is the 19 pixel swatch with 3 above and below.
  EXPECT_EQ(row->height(), 25);
  for (auto* button : row->Buttons()) EXPECT_TRUE(button->isHidden());
  EXPECT_EQ(row->ColorTray()->geometry(), QRect(100, 3, 19, 19));
  EXPECT_EQ(row->ColorTray()->Color(), RGBColor(255, 0, 0));
}

TEST_F(ColourRow, InAdvancedModeTheButtonsFollowTheSwatchInTwoColumns) {
  TKxPropertyEditRowFrameButtonGroupColor* row = Make();
  row->SetAdvanced(true);
  EXPECT_EQ(row->height(), 2 * 21 + 4);
  // The swatch takes the first of three columns: w is (320 - 108) / 3 = 70, so the buttons start
  // at 169 and 239, and the second is 320 - 239 - 7 = 74 wide.
  const int w = (320 - 100 - 8) / 3;
  EXPECT_EQ(row->Buttons()[0]->geometry(), QRect(w + 99, 2, w, 21));
  EXPECT_EQ(row->Buttons()[1]->geometry(), QRect(2 * w + 99, 2, 320 - (2 * w + 99) - 7, 21));
  EXPECT_EQ(row->Buttons()[2]->geometry(), QRect(w + 99, 23, w, 21));
  row->Buttons()[1]->click();
  EXPECT_EQ(target->colour, RGBColor(0, 0, 255));
  EXPECT_EQ(row->ColorTray()->Color(), RGBColor(0, 0, 255));
}

TEST_F(ColourRow, ASystemColourShowsAQuestionMark) {
  TColorTray tray(nullptr);
  tray.resize(19, 19);
  tray.SetColor(RGBColor(0, 128, 0));
  QImage plain(19, 19, QImage::Format_ARGB32);
  tray.render(&plain);
  EXPECT_EQ(plain.pixelColor(9, 9), QColor(0, 128, 0));
  EXPECT_EQ(plain.pixelColor(1, 1), QColor(Qt::white));
  tray.SetColor(TColor(0x8000000F));
  QImage system(19, 19, QImage::Format_ARGB32);
  tray.render(&system);
  EXPECT_EQ(system.pixelColor(1, 1), tray.palette().color(QPalette::Button));
  // One pixel that differs from the background is enough, so the check does not depend on the
  // exact shape of the font.
  bool anyText = false;
  for (int y = 2; y < 17; ++y)
    for (int x = 2; x < 17; ++x) anyText = anyText || system.pixelColor(x, y) != tray.palette().color(QPalette::Button);
  EXPECT_TRUE(anyText);
}

TEST_F(ColourRow, TheSwatchOpensTheUserDefinedEntry) {
  TKxPropertyEditRowFrameButtonGroupColor* row = Make();
  const TUserDefinedValueEditor previous = SetUserDefinedValueEditor([](IKxProperty* property, QWidget*) {
    property->SetValue(RGBColor(1, 2, 3));
    return true;
  });
  row->ColorTray()->OnClick();
  EXPECT_EQ(target->colour, RGBColor(1, 2, 3));
  SetUserDefinedValueEditor(previous);
}

}  // namespace
