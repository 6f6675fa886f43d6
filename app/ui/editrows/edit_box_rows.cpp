/*
 * Shows one property as editable text, with buttons that depend on what the property supports.
 * Text from the keyboard, the snippet menu or the folder dialog waits in the edit box until Enter
 * is pressed or the box is left, whereas resets and steps write the property at once. Binding an
 * item decides which buttons are visible, and SetLeftWidth then places them through the virtual
 * RightButtons, which derived rows extend. Stepping works on scaled values, the same ones the
 * limits are compared with.
 */
#include "ui/editrows/edit_box_rows.h"

#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/password_char.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_input.h"
#include "objectmodel/items/property_scaling.h"
#include "objectmodel/items/property_texts.h"
#include "objectmodel/items/property_values.h"
#include "ui/editrows/control_events.h"
#include "coregui/resources/speed_button_glyphs.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWheelEvent>

#include <cfloat>

namespace {

// Ends the loop in DoStep for a property that keeps reading back its starting value.
constexpr int kMaxStepWrites = 100;

// A missing limit becomes the extreme passed as none, so callers can compare without a special
// case.
double ScaledLimit(const QVariant& limit, double none) { return limit.isValid() ? limit.toDouble() : none; }

}  // namespace

QToolButton* NewSpeedButton(QWidget* row, const QIcon& glyph, int left, int top) {
  auto* button = new QToolButton(row);
  button->setIcon(glyph);
  button->setAutoRaise(true);
  button->setGeometry(left, top, 23, 23);
  return button;
}

TKxPropertyEditRowFrameEditBox::TKxPropertyEditRowFrameEditBox(QWidget* owner)
    : TCustomKxPropertyEditRowFrameLabel(owner),
      edtPropertyValue(new QLineEdit(this)),
      btnReset(NewSpeedButton(this, GlyphClear(), 289)),
      btnSnippet(NewSpeedButton(this, GlyphDown(), 267)),
      btnFileOpen(NewSpeedButton(this, GlyphOpen(), 238)),
      FChangedEventIsResettable(std::make_unique<TKxChangedEventSinkSingle>()) {
  lblName->move(8, 5);
  edtPropertyValue->setGeometry(112, 2, 176, 23);
  const auto changed = [this] { RunControlEvent([this] { ControlValueChanged(edtPropertyValue); }); };
  WatchEnterAndExit(edtPropertyValue, changed, changed);
  connect(btnReset, &QToolButton::clicked, this, [this] { RunControlEvent([this] { btnResetClick(); }); });
  connect(btnSnippet, &QToolButton::clicked, this, [this] { RunControlEvent([this] { btnSnippetClick(); }); });
  connect(btnFileOpen, &QToolButton::clicked, this, [this] { RunControlEvent([this] { btnFileOpenClick(); }); });
  FChangedEventIsResettable->OnChangedHandler = [this](auto*) { UpdateResetButton(); };
}

// The sink's handler captures this row, so it is disconnected before the members it uses are
// destroyed.
TKxPropertyEditRowFrameEditBox::~TKxPropertyEditRowFrameEditBox() { FChangedEventIsResettable->Disconnect(); }

TKxPropertyEditRowFrameEditBox* TKxPropertyEditRowFrameEditBox::CreateControl(IKxInterfaceItem* item, QWidget* parent) {
  return NewBoundRow<TKxPropertyEditRowFrameEditBox>(item, parent);
}

QList<QWidget*> TKxPropertyEditRowFrameEditBox::RightButtons() const { return {btnFileOpen, btnSnippet, btnReset}; }

void TKxPropertyEditRowFrameEditBox::SetLeftWidth(int value) {
  TCustomKxPropertyEditRowFrameLabel::SetLeftWidth(value);
  edtPropertyValue->move(LeftWidth(), edtPropertyValue->y());
  // The returned position is where the button group begins and thus where the edit box has to end:
  // for a box at x 112 and a result of 242 the box becomes 130 wide.
  const int right = AlignControlsRight(RightButtons());
  edtPropertyValue->resize(right - edtPropertyValue->x(), edtPropertyValue->height());
}

// Lets go of the old property's IsResettable attribute, whose events would otherwise go on
// refreshing the button of a row that shows something else.
void TKxPropertyEditRowFrameEditBox::ItemChanging() {
  TCustomKxPropertyEditRowFrameLabel::ItemChanging();
  FChangedEventIsResettable->Disconnect();
}

void TKxPropertyEditRowFrameEditBox::ItemChanged() {
  TCustomKxPropertyEditRowFrameLabel::ItemChanged();
  ConnectControlStates({QStringLiteral("UserInput"), QStringLiteral("UserInputUnit")});
  const ComPtr<IKxProperty> property = KxProperty();
  FChangedEventIsResettable->Disconnect();
  // The attribute is optional. Without it the reset button is refreshed just when the item changes
  // or a value is shown or applied.
  if (ComPtr<IKxAttribute> resettable = GetAttributeByName(property.get(), QStringLiteral("IsResettable")))
    FChangedEventIsResettable->TryConnect(resettable.get());
  if (PropertyIsPassword(property.get())) SetPasswordChar(edtPropertyValue);
  btnReset->setVisible(PropertyHasDefault(property.get()));
  btnSnippet->setVisible(PropertyHasSnippets(property.get()));
  btnFileOpen->setVisible(PropertyIsPath(property.get()));
  // The menu holds the snippets of the previous property; clearing the pointer makes the next
  // click of the snippet button build a new one.
  delete FSnippetPopupMenu;
  FSnippetPopupMenu = nullptr;
  UpdateResetButton();
  // The visibility of the buttons has just been decided anew, so the row is laid out again with an
  // unchanged left width.
  SetLeftWidth(LeftWidth());
}

void TKxPropertyEditRowFrameEditBox::UpdateResetButton() {
  const ComPtr<IKxProperty> property = KxProperty();
  // isHidden tells whether the button itself was hidden. isVisible would also be false while the
  // row's window is not yet shown and would leave the button disabled.
  btnReset->setEnabled(!btnReset->isHidden() && property && PropertyCanReset(property.get()));
}

void TKxPropertyEditRowFrameEditBox::UpdateValue() {
  const ComPtr<IKxProperty> property = KxProperty();
  // An invalid value is shown as empty text and is not passed to the conversion.
  edtPropertyValue->setText(property->GetValue().isValid() ? PropertyToUIString(property.get(), 0) : QString());
  UpdateResetButton();
}

void TKxPropertyEditRowFrameEditBox::ApplyValue(QObject*) {
  bool changed = false;
  SetPropertyFromUIString(KxProperty().get(), edtPropertyValue->text(), changed);
  if (changed) FReadBackOnce = true;
  UpdateResetButton();
}

void TKxPropertyEditRowFrameEditBox::btnResetClick() { ResetPropertyToDefault(KxProperty().get()); }

// Expects FSnippetPopupMenu to be null, as btnSnippetClick makes sure; an existing menu would be
// replaced without being deleted and stay until the row goes.
void TKxPropertyEditRowFrameEditBox::BuildSnippetMenu() {
  FSnippetPopupMenu = new QMenu(this);
  for (const QString& text : PropertySnippets(KxProperty().get())) {
    // Each entry is a child of the menu, so deleting the menu also removes the entries and their
    // connections. The snippet is added at the end of the text, wherever the cursor stands.
    auto* entry = new TMenuItemSnippet(text, FSnippetPopupMenu);
    FSnippetPopupMenu->addAction(entry);
    // The property is written on Enter or when the edit box is left, as for typed text.
    connect(entry, &QAction::triggered, this,
            [this, entry] { edtPropertyValue->setText(edtPropertyValue->text() + entry->Snippet); });
  }
}

void TKxPropertyEditRowFrameEditBox::btnSnippetClick() {
  if (!FSnippetPopupMenu) BuildSnippetMenu();
  // popup returns at once, so this handler has ended before an entry is chosen. The menu opens at
  // the lower left corner of the button.
  FSnippetPopupMenu->popup(btnSnippet->mapToGlobal(QPoint(0, btnSnippet->height())));
}

void TKxPropertyEditRowFrameEditBox::btnFileOpenClick() {
  QFileDialog dialog(this, TextOfIDs({KXID_SELECT_FOLDER}), edtPropertyValue->text());
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::Accept, TextOfIDs({KXID_OK}));
  dialog.selectFile(edtPropertyValue->text());
  // Cancelling keeps the text. An accepted folder merely replaces it and is not yet written to the
  // property.
  if (!DialogPresenter().ExecuteDialog(dialog)) return;
  const QStringList chosen = dialog.selectedFiles();
  if (!chosen.isEmpty()) edtPropertyValue->setText(chosen.first());
}

TKxPropertyEditRowFrameEditBoxDownUp::TKxPropertyEditRowFrameEditBoxDownUp(QWidget* owner)
    : TKxPropertyEditRowFrameEditBox(owner),
      btnDown(NewSpeedButton(this, GlyphDown(), 268)),
      btnUp(NewSpeedButton(this, GlyphUp(), 290)) {
  btnReset->move(246, 2);
  edtPropertyValue->resize(128, edtPropertyValue->height());
  connect(btnDown, &QToolButton::clicked, this, [this] { RunControlEvent([this] { DoStep(false); }); });
  connect(btnUp, &QToolButton::clicked, this, [this] { RunControlEvent([this] { DoStep(true); }); });
}

TKxPropertyEditRowFrameEditBoxDownUp* TKxPropertyEditRowFrameEditBoxDownUp::CreateControl(
    IKxInterfaceItem* item, QWidget* parent, TControlStepAlgorithm stepAlgorithm) {
  return NewBoundRow<TKxPropertyEditRowFrameEditBoxDownUp>(
      item, parent, [stepAlgorithm](TKxPropertyEditRowFrameEditBoxDownUp* row) { row->StepAlgorithm = stepAlgorithm; });
}

QList<QWidget*> TKxPropertyEditRowFrameEditBoxDownUp::RightButtons() const {
  return TKxPropertyEditRowFrameEditBox::RightButtons() << btnDown << btnUp;
}

void TKxPropertyEditRowFrameEditBoxDownUp::UpdateValue() {
  TKxPropertyEditRowFrameEditBox::UpdateValue();
  UpdateButtons();
}

void TKxPropertyEditRowFrameEditBoxDownUp::ApplyValue(QObject* sender) {
  TKxPropertyEditRowFrameEditBox::ApplyValue(sender);
  UpdateButtons();
}

void TKxPropertyEditRowFrameEditBoxDownUp::UpdateButtons() {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property || !property->GetEnabled()) {
    btnDown->setEnabled(false);
    btnUp->setEnabled(false);
    return;
  }
  const double shown = GetPropertyValueScaled(property.get()).toDouble();
  // A value at or beyond a limit disables the button leading further that way: with a maximum of
  // 10 and 10 shown, up is disabled. Without a limit the comparison is made against the largest
  // double.
  btnDown->setEnabled(shown > ScaledLimit(PropertyMinScaled(property.get()), -DBL_MAX));
  btnUp->setEnabled(shown < ScaledLimit(PropertyMaxScaled(property.get()), DBL_MAX));
}

void TKxPropertyEditRowFrameEditBoxDownUp::DoStep(bool up) {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property) return;
  const double start = GetPropertyValueScaled(property.get()).toDouble();
  const double min = ScaledLimit(PropertyMinScaled(property.get()), -DBL_MAX);
  const double max = ScaledLimit(PropertyMaxScaled(property.get()), DBL_MAX);
  // An invalid Step counts as 1. Text that is no number would convert to 0 and move nothing, so
  // just numeric values should be assigned to Step.
  const double step = Step.isValid() ? Step.toDouble() : 1;
  const int32_t decimals = PropertyDecimalCountDef(property.get());
  double w = start;
  // Each pass steps w on from the last written value and compares the read-back with start. For a
  // property snapping to multiples of 5 and steps of 1 from 10, the writes 11 and 12 read back as
  // 10, then 13 reads back as 15 and ends the loop.
  for (int writes = 0; writes < kMaxStepWrites; ++writes) {
    w = StepByAlgorithm(w, up, StepAlgorithm, step, decimals, TStepIntegerConversion::Truncate);
    // A step past a limit lands on the limit itself: from 8 in steps of 4 with a maximum of 10, w
    // becomes 12 and 10 is written.
    if (w > max) {
      SetPropertyValueScaled(property.get(), max);
      return;
    }
    if (w < min) {
      SetPropertyValueScaled(property.get(), min);
      return;
    }
    SetPropertyValueScaled(property.get(), w);
    // A property that rounds or snaps the value back is stepped on from the written value.
    if (GetPropertyValueScaled(property.get()).toDouble() != start) return;
  }
}

void TKxPropertyEditRowFrameEditBoxDownUp::wheelEvent(QWheelEvent* event) {
  QWidget* under = childAt(event->position().toPoint());
  // QLineEdit leaves wheel events unhandled, so Qt hands them to the row, even when the box has no
  // focus. Accepting the event keeps a scrolling parent from moving as well.
  if (under == edtPropertyValue && under->isEnabled() && event->angleDelta().y() != 0) {
    const bool up = event->angleDelta().y() > 0;
    RunControlEvent([this, up] { DoStep(up); });
    event->accept();
    return;
  }
  TKxPropertyEditRowFrameEditBox::wheelEvent(event);
}

TKxPropertyEditRowFrameEditBoxLeftRight::TKxPropertyEditRowFrameEditBoxLeftRight(QWidget* owner)
    : TKxPropertyEditRowFrameEditBox(owner),
      btnLeft(NewSpeedButton(this, GlyphLeft(), 80)),
      btnRight(NewSpeedButton(this, GlyphApply(), 290)) {
  edtPropertyValue->setGeometry(104, 3, 191, edtPropertyValue->height());
  connect(btnLeft, &QToolButton::clicked, this, [this] { RunControlEvent([this] { RightLeft1Click(false); }); });
  connect(btnRight, &QToolButton::clicked, this, [this] { RunControlEvent([this] { RightLeft1Click(true); }); });
}

TKxPropertyEditRowFrameEditBoxLeftRight* TKxPropertyEditRowFrameEditBoxLeftRight::CreateControl(IKxInterfaceItem* item,
                                                                                                QWidget* parent) {
  return NewBoundRow<TKxPropertyEditRowFrameEditBoxLeftRight>(item, parent);
}

QList<QWidget*> TKxPropertyEditRowFrameEditBoxLeftRight::RightButtons() const {
  // btnLeft is constructed to the left of the edit box, but being in this list it moves to the
  // right-hand group as soon as SetLeftWidth runs.
  return TKxPropertyEditRowFrameEditBox::RightButtons() << btnLeft << btnRight;
}

void TKxPropertyEditRowFrameEditBoxLeftRight::RightLeft1Click(bool right) {
  const ComPtr<IKxProperty> property = KxProperty();
  const QVariant value = GetPropertyValueScaled(property.get());
  const int delta = right ? 1 : -1;
  // Whole numbers stay whole, as variant arithmetic keeps them.
  const bool whole = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
                     value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong;
  // An integer 7 is written as the integer 8, a double 2.5 as 3.5. An invalid value or text that
  // is no number counts as 0 and so gives 1 or -1.
  SetPropertyValueScaled(property.get(),
                         whole ? QVariant(value.toLongLong() + delta) : QVariant(value.toDouble() + delta));
}
