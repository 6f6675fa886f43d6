/*
 * Shows a property as a group of buttons and writes the clicked button's value to it.
 * UpdatePresets sets the number of buttons and their captions, warnings and values, then lays them
 * out and checks the matching one. ButtonClick may ask for confirmation first; a refusal ends in
 * UpdateValue, which restores the checked button. The colour row builds on this and adds a swatch
 * that follows the CurrentColor attribute or, without one, the property's value. PlaceButtons does
 * the geometry for both rows, which differ in the slots they pass to it.
 */
#include "ui/editrows/button_group_rows.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/property_user_value.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_presets.h"
#include "objectmodel/items/property_values.h"
#include "ui/editrows/color_tray.h"

#include <QButtonGroup>
#include <QLabel>
#include <QResizeEvent>

namespace {

// Unscaled height. PlaceButtons multiplies it by the row number before scaling, so that rounding
// errors do not add up from row to row.
constexpr int kButtonHeight = 21;

}  // namespace

TKxPropertyEditRowFrameButtonGroup::TKxPropertyEditRowFrameButtonGroup(QWidget* owner)
    : TCustomKxPropertyEditRowFrameLabel(owner), FGroup(new QButtonGroup(this)) {
  lblName->move(8, 5);
  FGroup->setExclusive(true);
}

TKxPropertyEditRowFrameButtonGroup* TKxPropertyEditRowFrameButtonGroup::CreateControl(IKxInterfaceItem* item,
                                                                                      QWidget* parent,
                                                                                      int32_t buttonsPerRow) {
  return CreateGroupControl<TKxPropertyEditRowFrameButtonGroup>(item, parent, buttonsPerRow);
}

// The layout divides by the column count, so 0 must not get in; a CreateControl call with 0 leaves
// the default of 3 in force.
void TKxPropertyEditRowFrameButtonGroup::SetButtonsPerRow(int32_t value) {
  if (value == FButtonsPerRow || value <= 0) return;
  FButtonsPerRow = value;
  ArrangeButtons();
}

void TKxPropertyEditRowFrameButtonGroup::SetLeftWidth(int value) {
  TCustomKxPropertyEditRowFrameLabel::SetLeftWidth(value);
  RightWidthNeededChanged();
  ArrangeButtons();
}

// Existing buttons are reused and surplus ones go from the end, so a kept button still carries the
// caption, warning and value of an earlier fill until UpdatePresets sets them afresh.
void TKxPropertyEditRowFrameButtonGroup::SetButtonCount(int count) {
  const ComPtr<IKxProperty> property = KxProperty();
  while (FButtons.size() < count) {
    auto* button = new TSpeedButtonWarning(this);
    button->setGeometry(0, 2, 23, kButtonHeight);
    button->setCheckable(true);
    button->setEnabled(property->GetEnabled());
    FGroup->addButton(button);
    connect(button, &QToolButton::clicked, this,
            [this, button] { RunControlEvent([this, button] { ButtonClick(button); }); });
    button->show();
    FButtons << button;
  }
  while (FButtons.size() > count) delete FButtons.takeLast();
}

bool TKxPropertyEditRowFrameButtonGroup::UpdatePresets() {
  const ComPtr<IKxProperty> property = KxProperty();
  if (PropertyIsBoolean(property.get())) {
    SetButtonCount(2);
    FButtons[0]->setText(TextOfIDs({KXID_ON}));
    FButtons[0]->Value = true;
    FButtons[1]->setText(TextOfIDs({KXID_OFF}));
    FButtons[1]->Value = false;
    for (TSpeedButtonWarning* button : FButtons) button->WarningID = 0;
  } else {
    const TKxPropertyUIValues presets(property.get());
    SetButtonCount(presets.Count());
    for (int32_t i = 0; i < presets.Count(); ++i) {
      FButtons[i]->setText(presets.Items(i).Caption());
      FButtons[i]->WarningID = presets.Items(i).WarningID();
      FButtons[i]->Value = presets.Items(i).Value();
    }
  }
  RightWidthNeededChanged();
  ArrangeButtons();
  UpdateValue();
  return true;
}

TSpeedButtonWarning* TKxPropertyEditRowFrameButtonGroup::FindUserDefinedButton() const {
  for (TSpeedButtonWarning* button : FButtons)
    if (button->IsUserDefined()) return button;
  return nullptr;
}

// Gives at least 1, since PlaceButtons divides by it. Four buttons at 3 per row become two rows of
// 2 instead of a full row and a lone button.
int TKxPropertyEditRowFrameButtonGroup::GetColumnCount() {
  const int count = int(FButtons.size());
  if (FButtonsPerRow >= count) return std::max(count, 1);
  if (FButtonsPerRow == 3 && count == 4) return 2;
  return FButtonsPerRow;
}

void TKxPropertyEditRowFrameButtonGroup::PlaceButtons(int columns, int slotCount, int firstSlot) {
  const int count = int(FButtons.size());
  // Rounds up: 5 buttons in 3 columns give (5 + 2) / 3 = 2 rows and an unscaled height of 2 * 21 +
  // 4 = 46.
  const int rows = (count + columns - 1) / columns;
  resize(width(), ScaleForDpi(rows * kButtonHeight + 4));
  // With width 321, LeftWidth 80 and 3 slots, w is 233 / 3 = 77. From slot 0 the buttons start at
  // 79, 156 and 233, and the last is 321 - 233 - 7 = 81 wide, which takes up the remainder of the
  // division.
  const int w = (width() - LeftWidth() - 8) / slotCount;
  for (int i = 0; i < count; ++i) {
    TSpeedButtonWarning* button = FButtons[i];
    const int column = i % columns;
    // Reads the position just given to the button before it, so the buttons must be placed in list
    // order.
    const int left = column == 0 ? firstSlot * w + LeftWidth() - 1 : FButtons[i - 1]->x() + w;
    const int buttonWidth = column == columns - 1 ? width() - left - 7 : w;
    button->setGeometry(left, ScaleForDpi((i / columns) * kButtonHeight + 2), buttonWidth, ScaleForDpi(kButtonHeight));
  }
}

void TKxPropertyEditRowFrameButtonGroup::ArrangeButtons() {
  if (FButtons.isEmpty()) return;
  const int columns = GetColumnCount();
  PlaceButtons(columns, columns, 0);
}

int TKxPropertyEditRowFrameButtonGroup::WidestCaption() const {
  int widest = 0;
  for (TSpeedButtonWarning* button : FButtons)
    widest = std::max(widest, button->fontMetrics().horizontalAdvance(button->text()));
  return widest;
}

int TKxPropertyEditRowFrameButtonGroup::GetRightWidthNeeded() { return (WidestCaption() + 8) * FButtonsPerRow + 2; }

void TKxPropertyEditRowFrameButtonGroup::UpdateValue() {
  const QVariant value = KxProperty()->GetValue();
  for (TSpeedButtonWarning* button : FButtons) {
    // Checked provisionally: the exclusive group releases this button again when a later one
    // matches, and it stays down when none does. A match found earlier returns before reaching it.
    if (button->IsUserDefined()) {
      button->setChecked(true);
      continue;
    }
    if (value.isValid() && PropertyValuesEqual(button->Value, value, 0)) {
      button->setChecked(true);
      return;
    }
  }
}

void TKxPropertyEditRowFrameButtonGroup::ButtonClick(TSpeedButtonWarning* button) {
  const ComPtr<IKxProperty> property = KxProperty();
  // The click has already moved the check to this button, so a refusal needs UpdateValue to move
  // it back.
  if (button->WarningID != 0 &&
      MessageDlgIDs({button->WarningID}, TMessageKind::Warning, ::Buttons({mbYes, mbNo}), 0, {}, true) != mrYes) {
    UpdateValue();
    return;
  }
  // Written directly: the property's change event brings the row up to date.
  if (!button->IsUserDefined())
    property->SetValue(button->Value);
  else if (!EditPropertyUserDefinedValue(property.get(), this))
    UpdateValue();
}

TKxPropertyEditRowFrameButtonGroupColor::TKxPropertyEditRowFrameButtonGroupColor(QWidget* owner)
    : TKxPropertyEditRowFrameButtonGroup(owner),
      FColorTray(new TColorTray(this)),
      FChangedEventCurrentColor(std::make_unique<TKxChangedEventSinkSingle>()) {
  FColorTray->OnClick = [this] { RunControlEvent([this] { ColorTrayClick(); }); };
  FChangedEventCurrentColor->OnChangedHandler = [this](auto*) { CurrentColorChanged(); };
}

TKxPropertyEditRowFrameButtonGroupColor::~TKxPropertyEditRowFrameButtonGroupColor() {
  FChangedEventCurrentColor->Disconnect();
}

TKxPropertyEditRowFrameButtonGroupColor* TKxPropertyEditRowFrameButtonGroupColor::CreateControl(IKxInterfaceItem* item,
                                                                                                QWidget* parent,
                                                                                                int32_t buttonsPerRow) {
  return CreateGroupControl<TKxPropertyEditRowFrameButtonGroupColor>(item, parent, buttonsPerRow);
}

// Drops the link to the current item's attribute; ItemChanged makes a new one for the item that
// follows.
void TKxPropertyEditRowFrameButtonGroupColor::ItemChanging() {
  TKxPropertyEditRowFrameButtonGroup::ItemChanging();
  FChangedEventCurrentColor->Disconnect();
}

void TKxPropertyEditRowFrameButtonGroupColor::ItemChanged() {
  TKxPropertyEditRowFrameButtonGroup::ItemChanged();
  FChangedEventCurrentColor->Disconnect();
  if (ComPtr<IKxAttribute> current = GetAttributeByName(KxProperty().get(), QStringLiteral("CurrentColor")))
    FChangedEventCurrentColor->TryConnect(current.get());
  CurrentColorChanged();
}

void TKxPropertyEditRowFrameButtonGroupColor::CurrentColorChanged() {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property) return;
  QVariant color;
  if (!TryGetItemAttributeValue(property.get(), QStringLiteral("CurrentColor"), color)) color = property->GetValue();
  // Reading 64 bits takes in a colour with the top bit set, whether it is stored as signed or
  // unsigned.
  FColorTray->SetColor(TColor(color.toLongLong()));
}

void TKxPropertyEditRowFrameButtonGroupColor::UpdateValue() {
  TKxPropertyEditRowFrameButtonGroup::UpdateValue();
  CurrentColorChanged();
}

int TKxPropertyEditRowFrameButtonGroupColor::GetRightWidthNeeded() {
  return (std::max(21, WidestCaption() + 8)) * FButtonsPerRow + 2;
}

// False just for a lone user-defined button: advanced mode would add nothing but that button,
// which a click on the swatch already triggers.
bool TKxPropertyEditRowFrameButtonGroupColor::GetHasAdvancedMode() {
  return !(FButtons.size() < 2 && FindUserDefinedButton());
}

void TKxPropertyEditRowFrameButtonGroupColor::SetAdvanced(bool value) {
  TKxPropertyEditRowFrameButtonGroup::SetAdvanced(value);
  ArrangeButtons();
}

void TKxPropertyEditRowFrameButtonGroupColor::ArrangeButtons() {
  if (FButtons.isEmpty()) return;
  FColorTray->setGeometry(LeftWidth(), ScaleForDpi(3), ScaleForDpi(19), ScaleForDpi(19));
  const bool trayAlone = !GetAdvanced() && FindUserDefinedButton();
  for (TSpeedButtonWarning* button : FButtons) button->setVisible(!trayAlone);
  if (trayAlone) {
    resize(width(), ScaleForDpi(25));
    return;
  }
  const int columns = GetColumnCount();
  // One slot more than there are columns keeps the first free for the swatch: with width 321 and
  // LeftWidth 80, the two columns start at 156 and 233.
  PlaceButtons(columns, columns + 1, 1);
}

void TKxPropertyEditRowFrameButtonGroupColor::ColorTrayClick() {
  // A hidden button can still be clicked from code, so this reaches ButtonClick in normal mode
  // too; a disabled button ignores it.
  if (TSpeedButtonWarning* button = FindUserDefinedButton()) button->click();
}
