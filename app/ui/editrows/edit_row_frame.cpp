/*
 * Passes width changes and advanced mode between a row and its container, and ties a row to one
 * interface item. SetItem gives the item to both the object reference and the event sink, copies
 * its caption, enabled and visible state, and then lets the subclass react in ItemChanged. From
 * then on the sink's callbacks keep the row current, until the reference reports that the object
 * is going and ItemGone detaches the row.
 */
#include "ui/editrows/edit_row_frame.h"

#include "core/objects/object_references.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/item_interfaces.h"

#include <QResizeEvent>

TCustomEditRowFrame::TCustomEditRowFrame(QWidget* owner) : QWidget(owner) {
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  resize(320, 29);
}

QSize TCustomEditRowFrame::sizeHint() const { return {320, height()}; }

void TCustomEditRowFrame::SetLeftWidth(int value) { FLeftWidth = value; }

void TCustomEditRowFrame::LeftWidthNeededChanged() {
  if (OnLeftWidthNeededChanged) OnLeftWidthNeededChanged(this);
}

void TCustomEditRowFrame::RightWidthNeededChanged() {
  if (OnRightWidthNeededChanged) OnRightWidthNeededChanged(this);
}

void TCustomEditRowFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The value is unchanged, but the virtual SetLeftWidth is where rows place their controls, so a
  // new width has to run it again.
  if (event->size().width() != event->oldSize().width()) SetLeftWidth(FLeftWidth);
  if (event->size().height() != event->oldSize().height()) updateGeometry();
}

int AlignControlsRight(const QList<QWidget*>& controls) {
  if (controls.isEmpty() || !controls.first()->parentWidget()) return 0;
  // In a parent 320 wide x starts at 312: a last control 20 wide moves to 293, and one 30 wide
  // before it to 264, sharing pixel column 293.
  int x = controls.first()->parentWidget()->width() - 8;
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    QWidget* control = *it;
    // isHidden does not depend on the parent being shown, so controls are also placed before the
    // row is on screen.
    if (control->isHidden()) continue;
    control->move(x - control->width() + 1, control->y());
    x = control->x();
  }
  return x;
}

QString RunTimeControlName(const void* instance) {
  return QStringLiteral("_") + QString::number(reinterpret_cast<quintptr>(instance));
}

TCustomKxInterfaceItemEditRowFrame::TCustomKxInterfaceItemEditRowFrame(QWidget* owner)
    : TCustomEditRowFrame(owner),
      FItemRef(new TObjectRef(nullptr, true), FreeReference),
      FItemEventsSink(std::make_unique<TKxInterfaceItemEventsSinkSingle>(nullptr)) {
  FItemRef->OnObjectHiding = [this](TObjectRef*) { ItemGone(); };
  FItemEventsSink->OnInterfaceItemEnabledChanged = [this](auto*, bool enabled) { ItemEnabledChanged(enabled); };
  FItemEventsSink->OnInterfaceItemVisibleChanged = [this](auto*, bool) { ItemVisibleChanged(); };
}

TCustomKxInterfaceItemEditRowFrame::~TCustomKxInterfaceItemEditRowFrame() {
  // Cleared first, so that letting go of the item cannot reach ItemGone in a row that is being
  // destroyed.
  FItemRef->OnObjectHiding = nullptr;
  FItemRef->SetIFace(nullptr);
  FItemEventsSink.reset();
}

ComPtr<IKxInterfaceItem> TCustomKxInterfaceItemEditRowFrame::Item() const {
  const ComPtr<IInterface> held = FItemRef->IFace();
  return held ? QueryAs<IKxInterfaceItem>(held.get()) : nullptr;
}

void TCustomKxInterfaceItemEditRowFrame::SetItem(IKxInterfaceItem* value) {
  if (Item().get() == value) return;
  // Runs while Item() still returns the old item, so a subclass can still use it to clean up.
  ItemChanging();
  FItemRef->SetIFace(value);
  FItemEventsSink->SetIFace(value);
  if (!value) return;
  SetCaption(value->GetItemDisplayName());
  setEnabled(value->GetEnabled());
  setVisible(value->GetVisible());
  ItemChanged();
}

void TCustomKxInterfaceItemEditRowFrame::SetAdvanced(bool value) {
  TCustomEditRowFrame::SetAdvanced(value);
  UpdateVisible();
}

void TCustomKxInterfaceItemEditRowFrame::UpdateVisible() {
  const ComPtr<IKxInterfaceItem> item = Item();
  setVisible(item && item->GetVisible() && (GetAdvanced() || !item->GetAdvanced()));
}

void RunControlEvent(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
  }
}

void TCustomKxInterfaceItemEditRowFrame::ItemGone() {
  // The reference lets go of the item by itself; the row goes once the event has been handled.
  ItemChanging();
  FItemEventsSink->SetIFace(nullptr);
  hide();
  // The call comes from a callback stored in FItemRef, a member of this row, so deleting the row
  // at once would destroy the callback while it runs.
  deleteLater();
}
