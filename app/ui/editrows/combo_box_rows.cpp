/*
 * Shows a property's presets in a combo box, which accepts typed text when one of the presets has
 * no value. UpdatePresets refills the list, decides whether it is editable and records in
 * FHighToLow whether its numbers fall. UpdateValue selects the item that matches the property or
 * shows the value as text, and ApplyValue goes the other way, from the selected item or the typed
 * text to the property. The second row adds two buttons that step through the presets; it updates
 * them after the base class has run, because they depend on the list, the selection and
 * FHighToLow.
 */
#include "ui/editrows/combo_box_rows.h"

#include "coregui/objects/global_image_lists.h"
#include "coregui/uibase/dpi_scaling.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_input.h"
#include "objectmodel/items/property_presets.h"
#include "objectmodel/items/property_texts.h"
#include "ui/editrows/control_events.h"
#include "ui/editrows/edit_box_rows.h"
#include "coregui/resources/speed_button_glyphs.h"

#include <QComboBox>
#include <QLabel>
#include <QIcon>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The common icons at the combo boxes' item size, shared by every row.
QIcon ComboItemImage(int32_t index) {
  const int size = ScaleImageSize(16);
  TPNGImageList* images = TGlobalImageLists::GetImageList(size, size);
  if (!images || index < 0 || index >= images->Count()) return {};
  return QIcon(QPixmap::fromImage(images->Image(index)));
}

}  // namespace

TKxPropertyEditRowFrameComboBox::TKxPropertyEditRowFrameComboBox(QWidget* owner)
    : TCustomKxPropertyEditRowFrameLabel(owner), cbPropertyValue(new QComboBox(this)) {
  lblName->move(8, 5);
  cbPropertyValue->setGeometry(72, 2, 241, 21);
  // Otherwise Enter would add the typed text as an item without a value, and the step buttons
  // would count it as one of the presets.
  cbPropertyValue->setInsertPolicy(QComboBox::NoInsert);
  connect(cbPropertyValue, &QComboBox::activated, this,
          [this] { RunControlEvent([this] { ControlValueChanged(cbPropertyValue); }); });
  WatchEnterAndExit(
      cbPropertyValue, [this] { RunControlEvent([this] { ControlValueChanged(cbPropertyValue); }); },
      [this] {
        // A pending refill would write back a list that is about to change.
        if (!UpdatePresetsPending()) RunControlEvent([this] { ControlValueChanged(cbPropertyValue); });
      });
}

TKxPropertyEditRowFrameComboBox* TKxPropertyEditRowFrameComboBox::CreateControl(IKxInterfaceItem* item,
                                                                                QWidget* parent) {
  return NewBoundRow<TKxPropertyEditRowFrameComboBox>(item, parent);
}

void TKxPropertyEditRowFrameComboBox::SetLeftWidth(int value) {
  TCustomKxPropertyEditRowFrameLabel::SetLeftWidth(value);
  cbPropertyValue->setGeometry(value, cbPropertyValue->y(), width() - LeftWidth() - 8, cbPropertyValue->height());
}

void TKxPropertyEditRowFrameComboBox::ItemChanged() {
  TCustomKxPropertyEditRowFrameLabel::ItemChanged();
  ConnectControlStates({QStringLiteral("UserInput"), QStringLiteral("UserInputUnit")});
}

// A result of -1 stands for a value outside the list: ApplyValue then parses the text, and
// UpDownClick searches by number.
int TKxPropertyEditRowFrameComboBox::SelectedIndex() const {
  const int index = cbPropertyValue->currentIndex();
  if (index < 0) return -1;
  // Typing over the selected item leaves no item selected.
  if (cbPropertyValue->isEditable() && cbPropertyValue->itemText(index) != cbPropertyValue->currentText()) return -1;
  return index;
}

QString TKxPropertyEditRowFrameComboBox::DisplayText() const {
  if (cbPropertyValue->isEditable() || cbPropertyValue->currentIndex() >= 0) return cbPropertyValue->currentText();
  return cbPropertyValue->placeholderText();
}

QVariant TKxPropertyEditRowFrameComboBox::ItemValue(int index) const { return cbPropertyValue->itemData(index); }

void TKxPropertyEditRowFrameComboBox::ShowText(const QString& text) {
  // Clearing the selection also empties the edit field, so it has to come before the text is set.
  // A box that is not editable can show free text only as its placeholder, which appears while
  // nothing is selected.
  cbPropertyValue->setCurrentIndex(-1);
  if (cbPropertyValue->isEditable())
    cbPropertyValue->setEditText(text);
  else
    cbPropertyValue->setPlaceholderText(text);
}

bool TKxPropertyEditRowFrameComboBox::UpdatePresets() {
  const QSignalBlocker block(cbPropertyValue);
  cbPropertyValue->clear();
  cbPropertyValue->setPlaceholderText(QString());
  const ComPtr<IKxProperty> property = KxProperty();
  const TKxPropertyUIValues presets(property.get());
  // Set by comparing the first and last presets that have a value: 30, 20, 10 gives true and 10,
  // 20, 30 gives false. The order in between is not checked, so numeric presets are taken to run
  // in one direction.
  FHighToLow = false;
  if (PropertyIsNumeric(property.get()) && presets.Count() > 1) {
    QVariant first, last;
    for (int32_t i = 0; i < presets.Count(); ++i) {
      const QVariant& v = presets.Items(i).Value();
      if (!v.isValid()) continue;
      if (!first.isValid()) first = v;
      last = v;
    }
    FHighToLow = first.isValid() && first.toDouble() > last.toDouble();
  }
  bool editable = false;
  for (int32_t i = 0; i < presets.Count(); ++i)
    if (!presets.Items(i).Value().isValid()) editable = true;
  // Must precede ShowText, which picks the edit field or the placeholder by this mode.
  cbPropertyValue->setEditable(editable);
  FItemImageIndexes.clear();
  int selected = -1;
  for (int32_t i = 0; i < presets.Count(); ++i) {
    const TKxPropertyUISubValue& preset = presets.Items(i);
    FItemImageIndexes << preset.ImageIndex();
    // A preset without a value gets no item, so item and preset indexes can differ: if preset 0
    // has none, preset 1 becomes item 0. Hence count() - 1 below instead of i, while
    // FItemImageIndexes goes by preset.
    if (!preset.Value().isValid()) continue;
    cbPropertyValue->addItem(preset.Caption(), preset.Value());
    if (preset.ImageIndex() != -1)
      cbPropertyValue->setItemIcon(cbPropertyValue->count() - 1, ComboItemImage(preset.ImageIndex()));
    if (preset.Checked()) selected = cbPropertyValue->count() - 1;
  }
  cbPropertyValue->setMaxVisibleItems(std::max(presets.Count(), 1));
  FPossibleValuesDenyEditing = !presets.Enabled();
  setEnabled(property->GetEnabled() && !FPossibleValuesDenyEditing);
  // The first item added to an empty box becomes current by itself, so when no preset is checked
  // ShowText must take the selection away again.
  if (selected >= 0)
    cbPropertyValue->setCurrentIndex(selected);
  else
    // A merged property whose values differ shows no value.
    ShowText(property->GetValue().isValid() ? PropertyToUIString(property.get(), 0) : QString());
  return true;
}

void TKxPropertyEditRowFrameComboBox::UpdateValue() {
  const QSignalBlocker block(cbPropertyValue);
  const ComPtr<IKxProperty> property = KxProperty();
  const QVariant value = property->GetValue();
  if (!value.isValid()) {
    ShowText(QString());
    return;
  }
  for (int i = 0; i < cbPropertyValue->count(); ++i)
    if (ItemValue(i) == value) {
      cbPropertyValue->setCurrentIndex(i);
      return;
    }
  ShowText(PropertyToUIString(property.get(), 0));
}

void TKxPropertyEditRowFrameComboBox::ApplyValue(QObject*) {
  const ComPtr<IKxProperty> property = KxProperty();
  const int index = SelectedIndex();
  // Writes the item's stored value, so that the result does not depend on how its caption would
  // parse.
  if (index >= 0) {
    property->SetValue(ItemValue(index));
    return;
  }
  bool changed = false;
  SetPropertyFromUIString(property.get(), cbPropertyValue->currentText(), changed);
  if (changed) FReadBackOnce = true;
}

TKxPropertyEditRowFrameComboBoxDownUp::TKxPropertyEditRowFrameComboBoxDownUp(QWidget* owner)
    : TKxPropertyEditRowFrameComboBox(owner),
      btnDown(NewSpeedButton(this, GlyphDown(), 268)),
      btnUp(NewSpeedButton(this, GlyphUp(), 290)) {
  cbPropertyValue->resize(198, cbPropertyValue->height());
  connect(btnDown, &QToolButton::clicked, this, [this] { RunControlEvent([this] { UpDownClick(false); }); });
  connect(btnUp, &QToolButton::clicked, this, [this] { RunControlEvent([this] { UpDownClick(true); }); });
}

TKxPropertyEditRowFrameComboBoxDownUp* TKxPropertyEditRowFrameComboBoxDownUp::CreateControl(IKxInterfaceItem* item,
                                                                                            QWidget* parent) {
  return NewBoundRow<TKxPropertyEditRowFrameComboBoxDownUp>(item, parent);
}

void TKxPropertyEditRowFrameComboBoxDownUp::SetLeftWidth(int value) {
  TCustomEditRowFrame::SetLeftWidth(value);
  // The buttons are placed first, because the combo box fills the width from value up to the
  // position returned.
  const int right = AlignControlsRight({btnDown, btnUp});
  cbPropertyValue->setGeometry(value, cbPropertyValue->y(), right - value, cbPropertyValue->height());
}

bool TKxPropertyEditRowFrameComboBoxDownUp::UpdatePresets() {
  TKxPropertyEditRowFrameComboBox::UpdatePresets();
  UpdateButtons();
  return true;
}

void TKxPropertyEditRowFrameComboBoxDownUp::UpdateValue() {
  TKxPropertyEditRowFrameComboBox::UpdateValue();
  UpdateButtons();
}

void TKxPropertyEditRowFrameComboBoxDownUp::ApplyValue(QObject* sender) {
  TKxPropertyEditRowFrameComboBox::ApplyValue(sender);
  UpdateButtons();
}

// Up means the next larger number, whichever way the list runs. For a value of 14 outside the
// list, Up picks 20 and Down picks 10, both in 10, 20, 30 and in 30, 20, 10. The scans start at
// the end from which the first hit is the nearest preset.
void TKxPropertyEditRowFrameComboBoxDownUp::UpDownClick(bool up) {
  const ComPtr<IKxProperty> property = KxProperty();
  const int count = cbPropertyValue->count();
  const int selected = SelectedIndex();
  int target = -1;
  if (selected >= 0) {
    // Up goes forward in a rising list and backward in a falling one. From index 0 of 30, 20, 10,
    // Up gives -1, which the range test drops, and Down gives 1.
    const int next = selected + (up != FHighToLow ? 1 : -1);
    if (next >= 0 && next < count) target = next;
  } else {
    const double value = property->GetValue().toDouble();
    const auto at = [this](int i) { return ItemValue(i).toDouble(); };
    if (up && !FHighToLow) {
      for (int i = 0; i < count && target < 0; ++i)
        if (at(i) > value) target = i;
    } else if (up) {
      for (int i = count - 1; i >= 0 && target < 0; --i)
        if (at(i) >= value) target = i;
    } else if (!FHighToLow) {
      for (int i = count - 1; i >= 0 && target < 0; --i)
        if (at(i) < value) target = i;
    } else {
      for (int i = 0; i < count && target < 0; ++i)
        if (at(i) <= value) target = i;
    }
  }
  if (target >= 0) property->SetValue(ItemValue(target));
  UpdateButtons();
}

void TKxPropertyEditRowFrameComboBoxDownUp::UpdateButtons() {
  const ComPtr<IKxProperty> property = KxProperty();
  const int count = cbPropertyValue->count();
  // Leaving here for an empty list also keeps ItemValue below from being asked for index -1.
  if (!property || !property->GetEnabled() || count == 0) {
    btnDown->setEnabled(false);
    btnUp->setEnabled(false);
    return;
  }
  const int selected = SelectedIndex();
  // In a falling list the larger numbers lie toward the start, so the two buttons swap ends.
  QToolButton* towardStart = FHighToLow ? btnUp : btnDown;
  QToolButton* towardEnd = FHighToLow ? btnDown : btnUp;
  if (selected >= 0) {
    towardStart->setEnabled(selected > 0);
    towardEnd->setEnabled(selected < count - 1);
    return;
  }
  // With the presets 10, 20, 30, a value of 14 enables both buttons, while 40 lies above the
  // highest and enables just Down.
  const double value = property->GetValue().toDouble();
  const double highest = ItemValue(FHighToLow ? 0 : count - 1).toDouble();
  const double lowest = ItemValue(FHighToLow ? count - 1 : 0).toDouble();
  btnUp->setEnabled(value < highest);
  btnDown->setEnabled(value > lowest);
}
