/*
 * Edits a Boolean with one check box and a set with a column of them. In both rows ApplyValue
 * writes the state of the boxes to the property, and UpdateValue brings the boxes back in line
 * with it. The set row builds its boxes from the presets in ItemChanged and drops them in
 * ItemChanging. In between, a box's index stands for a member in display order, which UpdateValue
 * and ApplyValue turn into a bit of the mask.
 */
#include "ui/editrows/check_box_rows.h"

#include "coregui/uibase/dpi_scaling.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/property_presets.h"

#include <QCheckBox>
#include <QLabel>

namespace {

// Sets travel as 32-bit masks: members beyond bit 31 have no place in them.
bool MaskHasBit(uint32_t mask, uint32_t bit) { return bit < 32 && (mask >> bit) & 1u; }
// Shifting a 32-bit value by 32 or more is undefined, so the range is tested first: bit 3 gives 8,
// while bit 40 gives 0 and leaves a mask unchanged.
uint32_t MaskBit(uint32_t bit) { return bit < 32 ? 1u << bit : 0; }

}  // namespace

TKxPropertyEditRowFrameCheckBox::TKxPropertyEditRowFrameCheckBox(QWidget* owner)
    : TCustomKxPropertyEditRowFrameLabel(owner), chkPropertyValue(new QCheckBox(this)) {
  resize(width(), 20);
  lblName->move(8, 3);
  chkPropertyValue->setGeometry(80, 2, 233, 17);
  connect(chkPropertyValue, &QCheckBox::clicked, this,
          [this] { RunControlEvent([this] { ControlValueChanged(chkPropertyValue); }); });
}

TKxPropertyEditRowFrameCheckBox* TKxPropertyEditRowFrameCheckBox::CreateControl(IKxInterfaceItem* item, QWidget* parent,
                                                                                bool isSub) {
  return NewBoundRow<TKxPropertyEditRowFrameCheckBox>(
      item, parent, [isSub](TKxPropertyEditRowFrameCheckBox* row) { row->SetIsSub(isSub); });
}

void TKxPropertyEditRowFrameCheckBox::SetLeftWidth(int value) {
  TCustomKxPropertyEditRowFrameLabel::SetLeftWidth(value);
  chkPropertyValue->setGeometry(value, chkPropertyValue->y(), width() - LeftWidth() - 8, chkPropertyValue->height());
}

void TKxPropertyEditRowFrameCheckBox::SetIsSub(bool value) {
  if (value == FIsSub) return;
  FIsSub = value;
  // Moves the caption between the label and the check box. SetCaption chooses by FIsSub, so the
  // flag must be set first.
  SetCaption(GetCaption());
  LeftWidthNeededChanged();
}

void TKxPropertyEditRowFrameCheckBox::SetCaption(const QString& text) {
  TCustomKxPropertyEditRowFrameLabel::SetCaption(text);
  lblName->setVisible(!FIsSub);
  chkPropertyValue->setText(FIsSub ? text : QString());
}

void TKxPropertyEditRowFrameCheckBox::UpdateValue() {
  const QVariant value = KxProperty()->GetValue();
  if (!value.isValid()) {
    // The grey state needs tristate mode. It is turned off again for a definite value, so that
    // clicks then alternate between on and off.
    chkPropertyValue->setTristate(true);
    chkPropertyValue->setCheckState(Qt::PartiallyChecked);
    return;
  }
  chkPropertyValue->setTristate(false);
  chkPropertyValue->setChecked(value.toBool());
}

void TKxPropertyEditRowFrameCheckBox::ApplyValue(QObject*) {
  // A box that is still grey holds no answer to write. The first click on a grey box makes it
  // checked, which does get written.
  if (chkPropertyValue->checkState() == Qt::PartiallyChecked) return;
  const ComPtr<IKxProperty> property = KxProperty();
  const bool checked = chkPropertyValue->isChecked();
  chkPropertyValue->setTristate(false);
  property->SetValue(checked);
  // Compares what the property now holds with what was written: a property that stays false after
  // true was written sets the flag.
  if (property->GetValue().toBool() != checked) FReadBackOnce = true;
}

TKxPropertyEditRowFrameSetCheckBox::TKxPropertyEditRowFrameSetCheckBox(QWidget* owner)
    : TCustomKxPropertyEditRowFrameLabel(owner) {
  lblName->move(8, 3);
  FReadBack = true;
}

TKxPropertyEditRowFrameSetCheckBox* TKxPropertyEditRowFrameSetCheckBox::CreateControl(IKxInterfaceItem* item,
                                                                                      QWidget* parent) {
  return NewBoundRow<TKxPropertyEditRowFrameSetCheckBox>(item, parent);
}

PTypeInfo TKxPropertyEditRowFrameSetCheckBox::ElementType() const {
  const PTypeInfo kind = KxProperty()->GetKind();
  return kind ? kind->ElementType : nullptr;
}

void TKxPropertyEditRowFrameSetCheckBox::SetLeftWidth(int value) {
  TCustomKxPropertyEditRowFrameLabel::SetLeftWidth(value);
  for (QCheckBox* box : FCheckBoxes) box->setGeometry(value, box->y(), width() - LeftWidth() - 8, box->height());
}

void TKxPropertyEditRowFrameSetCheckBox::ItemChanging() {
  TCustomKxPropertyEditRowFrameLabel::ItemChanging();
  qDeleteAll(FCheckBoxes);
  // The list must not keep pointers to deleted boxes, since SetLeftWidth and UpdateValue walk it.
  FCheckBoxes.clear();
}

void TKxPropertyEditRowFrameSetCheckBox::ItemChanged() {
  const TKxPropertyUIValues presets(KxProperty().get());
  for (int32_t i = 0; i < presets.Count(); ++i) {
    const TKxPropertyUISubValue& preset = presets.Items(i);
    auto* box = new QCheckBox(preset.Caption(), this);
    box->setGeometry(LeftWidth(), 0, std::max(width() - LeftWidth() - 8, 0), box->sizeHint().height());
    // Boxes 20 high land at 2, 22 and 42. The row then ends at 42 + 20 = 62 plus the scaled
    // margin; the + 1 below is there because bottom() is the last pixel row inside the box.
    box->move(box->x(), i * box->height() + 2);
    box->setEnabled(preset.Enabled());
    box->setChecked(preset.Checked());
    box->show();
    connect(box, &QCheckBox::clicked, this,
            [this, box] { RunControlEvent([this, box] { ControlValueChanged(box); }); });
    FCheckBoxes << box;
  }
  if (!FCheckBoxes.isEmpty()) resize(width(), FCheckBoxes.last()->geometry().bottom() + 1 + ScaleForDpi(2));
  // Called last, so that the boxes already exist for an UpdatePresets or UpdateValue that it may
  // run.
  TCustomKxPropertyEditRowFrameLabel::ItemChanged();
}

bool TKxPropertyEditRowFrameSetCheckBox::UpdatePresets() {
  const TKxPropertyUIValues presets(KxProperty().get());
  for (int32_t i = 0; i < presets.Count() && i < FCheckBoxes.size(); ++i) {
    FCheckBoxes[i]->setEnabled(presets.Items(i).Enabled());
    FCheckBoxes[i]->setChecked(presets.Items(i).Checked());
  }
  return true;
}

void TKxPropertyEditRowFrameSetCheckBox::UpdateValue() {
  const QVariant value = KxProperty()->GetValue();
  const uint32_t mask = value.isValid() ? value.toUInt() : 0;
  const PTypeInfo element = ElementType();
  for (int i = 0; i < FCheckBoxes.size(); ++i)
    FCheckBoxes[i]->setChecked(MaskHasBit(mask, EnumItemsUIOrderValue(element, uint32_t(i))));
}

void TKxPropertyEditRowFrameSetCheckBox::ApplyValue(QObject*) {
  const PTypeInfo element = ElementType();
  // Builds the whole set anew from the boxes instead of flipping one bit: checked members with the
  // values 0 and 3 give 1 | 8 = 9.
  uint32_t mask = 0;
  for (int i = 0; i < FCheckBoxes.size(); ++i)
    if (FCheckBoxes[i]->isChecked()) mask |= MaskBit(EnumItemsUIOrderValue(element, uint32_t(i)));
  // Unsigned, so that a mask with bit 31 set is no negative number to the setter.
  KxProperty()->SetValue(mask);
}
