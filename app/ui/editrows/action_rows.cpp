/*
 * Shows actions as push buttons in an edit form: one row type holds a single item with its button
 * in the caption column, the other a wrapping line of buttons for several actions. Clicks go
 * through RunControlEvent to a handler that queries IKxAction and executes it. In the second type
 * the references and the buttons are parallel lists, and item events on enabling, visibility and
 * removal find their button by the index of the action. Changes of visibility, width or count end
 * in AlignButtons, which also sets the row's height.
 */
#include "ui/editrows/action_rows.h"

#include "core/objects/exception.h"
#include "core/objects/object_references.h"
#include "coregui/uibase/dpi_scaling.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/item_interfaces.h"

#include <QPushButton>
#include <QResizeEvent>

namespace {

int CaptionWidth(const QPushButton* button) { return button->fontMetrics().horizontalAdvance(button->text()); }

QPushButton* NewActionButton(QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->resize(75, 25);
  return button;
}

}  // namespace

TKxActionEditRowFrame::TKxActionEditRowFrame(QWidget* owner)
    : TCustomKxInterfaceItemEditRowFrame(owner), btExecute(NewActionButton(this)) {
  btExecute->move(ScaleForDpi(8), ScaleForDpi(2));
  resize(width(), btExecute->height() + ScaleForDpi(4));
  connect(btExecute, &QPushButton::clicked, this, [this] { RunControlEvent([this] { btExecuteClick(); }); });
}

TKxActionEditRowFrame* TKxActionEditRowFrame::CreateControl(IKxInterfaceItem* item, QWidget* parent) {
  auto* row = new TKxActionEditRowFrame(parent);
  row->setObjectName(RunTimeControlName(row));
  row->SetItem(item);
  return row;
}

void TKxActionEditRowFrame::btExecuteClick() {
  const ComPtr<IKxAction> action = QueryAs<IKxAction>(Item().get());
  // An item that does not offer IKxAction raises an error on the click instead of being ignored.
  if (!action) throw EIntfCastError();
  action->Execute();
}

int TKxActionEditRowFrame::GetButtonWidthNeeded() const { return CaptionWidth(btExecute) + 8; }

QString TKxActionEditRowFrame::GetCaption() { return btExecute ? btExecute->text() : QString(); }

// Sizes the button from the caption column. With a column of 200, half is (200 - 16) / 2 = 92: a
// caption needing 80 gets 92, one needing 100 gets the full 184. Before the first layout a column
// of 0 gives a negative width, and the needed width wins.
void TKxActionEditRowFrame::PlaceButton() {
  if (IsSubItem()) {
    btExecute->resize(GetButtonWidthNeeded(), btExecute->height());
    return;
  }
  // Half the caption column when the caption fits, else all of it; never narrower than the
  // caption before the first layout gives the column its width.
  const int half = (LeftWidth() - 16) / 2;
  const int w = half < GetButtonWidthNeeded() ? LeftWidth() - 16 : half;
  btExecute->resize(std::max(w, GetButtonWidthNeeded()), btExecute->height());
}

void TKxActionEditRowFrame::SetCaption(const QString& text) {
  btExecute->setText(text);
  PlaceButton();
  // A longer text may need a wider column, so the change is reported after the button has its new
  // size.
  LeftWidthNeededChanged();
}

int TKxActionEditRowFrame::GetLeftWidthNeeded() {
  // A sub-item asks for no caption column, since its button stands at the column's right edge,
  // where SetLeftWidth puts it.
  return IsSubItem() ? 0 : ScaleForDpi(8) + GetButtonWidthNeeded() + ScaleForDpi(8);
}

void TKxActionEditRowFrame::SetLeftWidth(int value) {
  // The base class takes the new width first, because PlaceButton reads it back through
  // LeftWidth().
  TCustomKxInterfaceItemEditRowFrame::SetLeftWidth(value);
  if (IsSubItem())
    btExecute->move(value - 1, btExecute->y());
  else
    btExecute->move(ScaleForDpi(8), btExecute->y());
  PlaceButton();
}

TActionsEditRowFrame::TActionsEditRowFrame(QWidget* owner)
    : TCustomEditRowFrame(owner),
      FObjectReferences(std::make_unique<TObjectReferences>(false)),
      FItemEventsSinkMulti(std::make_unique<TKxInterfaceItemEventsSinkMulti>(false)) {
  // Runs while the references drop an action. Its button is deleted at the same index, which keeps
  // both lists parallel, and the remaining buttons close the gap.
  FObjectReferences->OnObjectRemoving = [this](auto*, IInterface* action, int32_t index) {
    FItemEventsSinkMulti->Disconnect(action);
    if (index >= 0 && index < FButtons.size()) delete FButtons.takeAt(index);
    AlignButtons();
  };
  FItemEventsSinkMulti->OnInterfaceItemEnabledChanged = [this](auto*, IInterface* action, bool enabled) {
    const int index = FObjectReferences->IndexOf(action);
    if (index >= 0 && index < FButtons.size()) FButtons[index]->setEnabled(enabled);
  };
  // The event's own flag is not used, as the action's and the row's advanced settings also decide
  // whether the button shows.
  FItemEventsSinkMulti->OnInterfaceItemVisibleChanged = [this](auto*, IInterface* action, bool) {
    UpdateActionVisible(action);
  };
}

TActionsEditRowFrame::~TActionsEditRowFrame() {
  // Cleared first, so that emptying the references below does not delete buttons and lay out a row
  // that is being destroyed. The buttons go with the row as its child widgets.
  FObjectReferences->OnObjectRemoving = nullptr;
  FItemEventsSinkMulti->DisconnectAll();
  FObjectReferences->Clear();
}

TActionsEditRowFrame* TActionsEditRowFrame::CreateControl(QWidget* parent) {
  auto* row = new TActionsEditRowFrame(parent);
  row->setObjectName(RunTimeControlName(row));
  row->show();
  return row;
}

void TActionsEditRowFrame::Add(IKxAction* action) {
  // One button per action: the buttons follow the references index for index.
  if (FObjectReferences->IndexOf(action) >= 0) return;
  FObjectReferences->Add(action);
  FItemEventsSinkMulti->Connect(action);
  QPushButton* button = NewActionButton(this);
  button->setText(action->GetItemDisplayName());
  button->setEnabled(action->GetEnabled());
  connect(button, &QPushButton::clicked, this,
          [this, button] { RunControlEvent([this, button] { ButtonClick(button); }); });
  // Appended before UpdateActionVisible, which looks the button up by index and returns when the
  // list is still too short.
  FButtons << button;
  UpdateActionVisible(action);
  AlignButtons();
}

void TActionsEditRowFrame::ButtonClick(QPushButton* sender) {
  const int index = int(FButtons.indexOf(sender));
  if (index < 0 || index >= FObjectReferences->Count()) return;
  const ComPtr<IKxAction> action = QueryAs<IKxAction>(FObjectReferences->Sources(index));
  if (!action) throw EIntfCastError();
  action->Execute();
}

void TActionsEditRowFrame::UpdateActionVisible(IInterface* object) {
  const int index = FObjectReferences->IndexOf(object);
  if (index < 0 || index >= FButtons.size()) return;
  const ComPtr<IKxAction> action = QueryAs<IKxAction>(object);
  // An advanced action shows only while the row is in advanced mode; a hidden action stays hidden
  // in both modes.
  const bool show = action && action->GetVisible() && (GetAdvanced() || !action->GetAdvanced());
  QPushButton* button = FButtons[index];
  // A new button has never been shown or hidden: it is placed whatever it should be.
  if (show == !button->isHidden() && button->testAttribute(Qt::WA_WState_ExplicitShowHide)) return;
  button->setVisible(show);
  bool anyShown = false;
  // isHidden() asks for the button's own state. isVisible() would be false for each button while
  // the row is hidden, and the row could never come back.
  for (QPushButton* b : FButtons) anyShown = anyShown || !b->isHidden();
  setVisible(anyShown);
  AlignButtons();
}

void TActionsEditRowFrame::SetAdvanced(bool value) {
  TCustomEditRowFrame::SetAdvanced(value);
  // The mode affects advanced actions alone, but each action is checked again; buttons whose state
  // stays the same return early.
  for (int i = 0; i < FObjectReferences->Count(); ++i) UpdateActionVisible(FObjectReferences->Sources(i));
}

int TActionsEditRowFrame::GetButtonsWidthNeeded() const {
  int widest = 0;
  // Hidden buttons count too, so the column does not change its width when an action appears.
  for (QPushButton* button : FButtons) widest = std::max(widest, CaptionWidth(button));
  return widest + ScaleForDpi(16);
}

int TActionsEditRowFrame::GetLeftWidthNeeded() { return std::max(0, GetButtonsWidthNeeded()); }

void TActionsEditRowFrame::SetLeftWidth(int value) {
  TCustomEditRowFrame::SetLeftWidth(value);
  // The buttons share one width, which may change where the lines break, so they are aligned
  // afterwards.
  for (QPushButton* button : FButtons) button->resize(value - 8, button->height());
  AlignButtons();
}

void TActionsEditRowFrame::resizeEvent(QResizeEvent* event) {
  // Only the lines change with the width: the buttons keep theirs.
  QWidget::resizeEvent(event);
  // AlignButtons resizes the row but keeps its width, so the resize event it causes does not call
  // it again.
  if (event->size().width() != event->oldSize().width()) AlignButtons();
  if (event->size().height() != event->oldSize().height()) updateGeometry();
}

// Places the shown buttons from left to right and wraps before one that would pass the right edge.
// At 96 dpi, with a row of 300 and buttons of 120, the first two start at 8 and 128; the third
// would need 248 + 120 + 8 = 376, so it moves to x 8, y 31, and the row becomes 31 + 27 = 58 high.
void TActionsEditRowFrame::AlignButtons() {
  if (FButtons.isEmpty()) return;
  const int right = width();
  int x = ScaleForDpi(8);
  int y = 2;
  for (QPushButton* button : FButtons) {
    if (button->isHidden()) continue;
    if (x + button->width() + 8 > right) {
      x = ScaleForDpi(8);
      y += 29;
    }
    // y is counted in unscaled units and scaled here, whereas x is already in screen pixels.
    button->move(x, ScaleForDpi(y));
    x += button->width();
  }
  resize(width(), ScaleForDpi(y + 27));
}
