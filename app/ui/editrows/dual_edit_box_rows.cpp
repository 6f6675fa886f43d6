/*
 * Shows a range property as two text boxes and writes both bounds back together, whichever box was
 * edited. Typed text is parsed in ApplyValue, while the buttons, the wheel and the check box
 * compute new bounds from the property's current value and write them directly. FSwapValues
 * decides which box holds the low bound and FSymmetrical ties one bound to the negative of the
 * other; derived rows set these flags and the shared methods act on them.
 */
#include "ui/editrows/dual_edit_box_rows.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_input.h"
#include "objectmodel/items/property_texts.h"
#include "objectmodel/items/range_variant.h"
#include "ui/editrows/control_events.h"
#include "ui/editrows/edit_box_rows.h"
#include "coregui/resources/speed_button_glyphs.h"
#include "ui/editrows/step_algorithms.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWheelEvent>

namespace {

QLabel* NewCaption(QWidget* row, int left, int top) {
  auto* label = new QLabel(row);
  label->move(left, top);
  return label;
}

QLineEdit* NewBoundEdit(QWidget* row, int top) {
  auto* edit = new QLineEdit(row);
  edit->setGeometry(108, top, 205, 21);
  return edit;
}

}  // namespace

TKxPropertyEditRowFrameEditBoxDual::TKxPropertyEditRowFrameEditBoxDual(QWidget* owner)
    : TCustomKxPropertyEditRowFrameLabel(owner),
      lblFirst(NewCaption(this, 72, 5)),
      lblSecond(NewCaption(this, 72, 30)),
      edtPropertyValueFirst(NewBoundEdit(this, 2)),
      edtPropertyValueSecond(NewBoundEdit(this, 27)) {
  resize(width(), 50);
  lblName->move(8, 5);
  setTabOrder(edtPropertyValueFirst, edtPropertyValueSecond);
  for (QLineEdit* edit : {edtPropertyValueFirst, edtPropertyValueSecond}) {
    // The row and the box are captured by value because the callbacks outlive this loop.
    const auto changed = [this, edit] { RunControlEvent([this, edit] { ControlValueChanged(edit); }); };
    WatchEnterAndExit(edit, changed, changed);
  }
  UpdateLabels();
}

void TKxPropertyEditRowFrameEditBoxDual::SetIsHighLow(bool value) {
  if (value == FIsHighLow) return;
  FIsHighLow = value;
  UpdateLabels();
}

// Plain child labels do not grow with their text, so they are resized here; SetLeftWidth measures
// them to place the boxes and has to run after a caption change to take it into account.
void TKxPropertyEditRowFrameEditBoxDual::UpdateLabels() {
  lblFirst->setText(TextOfIDs({FIsHighLow ? KXID_HIGH : KXID_MAXIMUM}));
  lblSecond->setText(TextOfIDs({FIsHighLow ? KXID_LOW : KXID_MINIMUM}));
  lblFirst->adjustSize();
  lblSecond->adjustSize();
}

void TKxPropertyEditRowFrameEditBoxDual::SetLeftWidth(int value) {
  TCustomKxPropertyEditRowFrameLabel::SetLeftWidth(value);
  lblFirst->move(value, lblFirst->y());
  lblSecond->move(value, lblSecond->y());
  // Both boxes start behind the wider caption so that they line up. With captions 40 and 52 wide,
  // a LeftWidth() of 100 and a row 320 wide, x is 156 and the width 156, which leaves 8 free at
  // the right.
  const int w = std::max(lblFirst->width(), lblSecond->width());
  for (QLineEdit* edit : {edtPropertyValueFirst, edtPropertyValueSecond})
    edit->setGeometry(w + LeftWidth() + 4, edit->y(), width() - w - LeftWidth() - 12, edit->height());
}

void TKxPropertyEditRowFrameEditBoxDual::ItemChanged() {
  TCustomKxPropertyEditRowFrameLabel::ItemChanged();
  ConnectControlStates({QStringLiteral("UserInputLow"), QStringLiteral("UserInputHigh")});
}

void TKxPropertyEditRowFrameEditBoxDual::UpdateValue() {
  const ComPtr<IKxProperty> property = KxProperty();
  // Without a range the boxes are emptied, so the bounds of an earlier value do not stay on
  // display.
  if (!PropertyIsRange(property.get())) {
    edtPropertyValueFirst->clear();
    edtPropertyValueSecond->clear();
    return;
  }
  QString low, high;
  PropertyRangeToTexts(property.get(), low, high);
  // The first box normally shows the high bound. With FSwapValues a range from -3 to 5 puts -3 in
  // the first box and 5 in the second.
  if (FSwapValues) std::swap(low, high);
  const QString unit = PropertyUnit(property.get());
  edtPropertyValueFirst->setText(high + unit);
  edtPropertyValueSecond->setText(low + unit);
}

// Reads both boxes regardless of the sender, since a range is written as a whole. The swap made in
// UpdateValue is undone before the write, so second is the low text and first the high one; both
// places must agree on FSwapValues or the bounds would change sides.
void TKxPropertyEditRowFrameEditBoxDual::ApplyValue(QObject*) {
  const ComPtr<IKxProperty> property = KxProperty();
  QString first = StripPropertyDecorations(property.get(), edtPropertyValueFirst->text());
  QString second = StripPropertyDecorations(property.get(), edtPropertyValueSecond->text());
  if (FSwapValues) std::swap(first, second);
  bool changed = false;
  SetPropertyRangeFromTexts(property.get(), second, first, changed, true, FSymmetrical);
  if (changed) FReadBackOnce = true;
}

TKxPropertyEditRowFrameEditBoxDualDownUp::TKxPropertyEditRowFrameEditBoxDualDownUp(QWidget* owner)
    : TKxPropertyEditRowFrameEditBoxDual(owner),
      btnFirstDown(NewSpeedButton(this, GlyphDown(), 268, 2)),
      btnFirstUp(NewSpeedButton(this, GlyphUp(), 290, 2)),
      btnSecondDown(NewSpeedButton(this, GlyphDown(), 268, 27)),
      btnSecondUp(NewSpeedButton(this, GlyphUp(), 290, 27)) {
  for (QLineEdit* edit : {edtPropertyValueFirst, edtPropertyValueSecond}) edit->resize(160, edit->height());
  // The flag first names the edit box, not the bound; StepBound works out which bound that box
  // holds.
  const auto connectStep = [this](QToolButton* button, bool first, bool up) {
    connect(button, &QToolButton::clicked, this,
            [this, first, up] { RunControlEvent([this, first, up] { StepBound(first, up); }); });
  };
  connectStep(btnFirstDown, true, false);
  connectStep(btnFirstUp, true, true);
  connectStep(btnSecondDown, false, false);
  connectStep(btnSecondUp, false, true);
}

TKxPropertyEditRowFrameEditBoxDualDownUp* TKxPropertyEditRowFrameEditBoxDualDownUp::CreateControl(
    IKxInterfaceItem* item, QWidget* parent, bool isHighLow) {
  return NewBoundRow<TKxPropertyEditRowFrameEditBoxDualDownUp>(
      item, parent, [isHighLow](TKxPropertyEditRowFrameEditBoxDualDownUp* row) { row->SetIsHighLow(isHighLow); });
}

void TKxPropertyEditRowFrameEditBoxDualDownUp::SetLeftWidth(int value) {
  TKxPropertyEditRowFrameEditBoxDual::SetLeftWidth(value);
  AlignControlsRight({btnFirstDown, btnFirstUp});
  AlignControlsRight({btnSecondDown, btnSecondUp});
  // The inherited layout stretched the boxes almost to the edge of the row, so they are cut back
  // to make room for the buttons: a box at x 156 in a row 320 wide with two buttons of 23 becomes
  // 112 wide.
  for (QLineEdit* edit : {edtPropertyValueFirst, edtPropertyValueSecond})
    edit->resize(width() - edit->x() - btnFirstDown->width() - btnFirstUp->width() - 6, edit->height());
}

double TKxPropertyEditRowFrameEditBoxDualDownUp::StepOneBound(double value, bool up) {
  const ComPtr<IKxProperty> property = KxProperty();
  bool numeric = false;
  double step = PropertyControlStep(property.get(), 1).toDouble(&numeric);
  // A step that does not convert to a number falls back to 1.
  if (!numeric) step = 1;
  return StepByAlgorithm(value, up, PropertyControlStepAlgorithm(property.get()), step,
                         PropertyDecimalCountDef(property.get()), TStepIntegerConversion::Round);
}

void TKxPropertyEditRowFrameEditBoxDualDownUp::StepBound(bool first, bool up) {
  const ComPtr<IKxProperty> property = KxProperty();
  const QVariant range = property->GetValue();
  // A value that is no range at the moment has no bounds to step, so the click or wheel turn does
  // nothing.
  if (!VarIsRange(range)) return;
  double low = VarRangeLow(range);
  double high = VarRangeHigh(range);
  // Equality means the low bound: the second box of a normal row (false, false) or the first box
  // of a swapped one (true, true). With FSymmetrical the other bound is mirrored, so a low bound
  // stepped from -5 to -4 gives the range -4 to 4.
  if (first == FSwapValues) {
    low = StepOneBound(low, up);
    if (FSymmetrical) high = -low;
  } else {
    high = StepOneBound(high, up);
    if (FSymmetrical) low = -high;
  }
  property->SetValue(VarRangeCreate(low, high));
}

void TKxPropertyEditRowFrameEditBoxDualDownUp::wheelEvent(QWheelEvent* event) {
  QWidget* under = childAt(event->position().toPoint());
  const bool overFirst = under == edtPropertyValueFirst, overSecond = under == edtPropertyValueSecond;
  // Only the sign of the vertical movement counts, so one event makes one step however large its
  // delta. Purely horizontal scrolling and a disabled box are left to the base class.
  if ((overFirst || overSecond) && under->isEnabled() && event->angleDelta().y() != 0) {
    const bool up = event->angleDelta().y() > 0;
    RunControlEvent([this, overFirst, up] { StepBound(overFirst, up); });
    event->accept();
    return;
  }
  TKxPropertyEditRowFrameEditBoxDual::wheelEvent(event);
}

TKxPropertyEditRowFrameEditBoxDualDownUpSym::TKxPropertyEditRowFrameEditBoxDualDownUpSym(QWidget* owner)
    : TKxPropertyEditRowFrameEditBoxDualDownUp(owner), cbSymmetrical(new QCheckBox(this)) {
  resize(width(), 68);
  cbSymmetrical->setGeometry(72, 50, 97, 17);
  cbSymmetrical->setText(TextOfIDs({KXID_SYMMETRICAL}));
  setTabOrder(edtPropertyValueSecond, cbSymmetrical);
  // clicked comes from the user's action and not from setChecked, so code that checks the box has
  // to call cbSymmetricalClick itself for FSymmetrical to follow.
  connect(cbSymmetrical, &QCheckBox::clicked, this, [this] { RunControlEvent([this] { cbSymmetricalClick(); }); });
}

TKxPropertyEditRowFrameEditBoxDualDownUpSym* TKxPropertyEditRowFrameEditBoxDualDownUpSym::CreateControl(
    IKxInterfaceItem* item, QWidget* parent, bool isHighLow) {
  return NewBoundRow<TKxPropertyEditRowFrameEditBoxDualDownUpSym>(
      item, parent, [isHighLow](TKxPropertyEditRowFrameEditBoxDualDownUpSym* row) { row->SetIsHighLow(isHighLow); });
}

void TKxPropertyEditRowFrameEditBoxDualDownUpSym::SetLeftWidth(int value) {
  TKxPropertyEditRowFrameEditBoxDualDownUp::SetLeftWidth(value);
  cbSymmetrical->setGeometry(LeftWidth(), cbSymmetrical->y(), width() - LeftWidth() - 8, cbSymmetrical->height());
}

void TKxPropertyEditRowFrameEditBoxDualDownUpSym::cbSymmetricalClick() {
  FSymmetrical = cbSymmetrical->isChecked();
  // Unchecking leaves the range as it is and merely lets the bounds move independently again.
  if (FSymmetrical) MakeSymmetrical();
}

void TKxPropertyEditRowFrameEditBoxDualDownUpSym::MakeSymmetrical() {
  const ComPtr<IKxProperty> property = KxProperty();
  const QVariant range = property->GetValue();
  if (!VarIsRange(range)) return;
  // The high bound decides and the low one is replaced: -2 to 5 becomes -5 to 5.
  const double high = VarRangeHigh(range);
  property->SetValue(VarRangeCreate(-high, high));
}

TKxPropertyEditRowFrameEditBoxDualLeftRight::TKxPropertyEditRowFrameEditBoxDualLeftRight(QWidget* owner)
    : TKxPropertyEditRowFrameEditBoxDualDownUp(owner) {
  // Puts the low bound in the first box, captioned as the left one. The captions set below replace
  // those from the base constructor; a later UpdateLabels, as from SetIsHighLow, would overwrite
  // them, and CreateControl therefore passes no such choice.
  FSwapValues = true;
  lblFirst->setText(TextOfIDs({KXID_LEFT}));
  lblSecond->setText(TextOfIDs({KXID_RIGHT}));
  lblFirst->adjustSize();
  lblSecond->adjustSize();
}

TKxPropertyEditRowFrameEditBoxDualLeftRight* TKxPropertyEditRowFrameEditBoxDualLeftRight::CreateControl(
    IKxInterfaceItem* item, QWidget* parent) {
  return NewBoundRow<TKxPropertyEditRowFrameEditBoxDualLeftRight>(item, parent);
}
