/*
 * Binds a row to a property and carries values both ways. Edits enter through ControlValueChanged
 * and are written by ApplyValue; changes of the property arrive at an event sink and are shown by
 * UpdateValue. Both paths take the same hold, FHoldControlEvents, so that one does not set off the
 * other. Changes of unit, presets or dependencies are gathered into one queued refill instead.
 * ItemChanged fills the row first and connects the sinks afterwards, and the label classes build
 * on that order.
 */
#include "ui/editrows/property_edit_row.h"

#include "core/objects/exception.h"
#include "coregui/uibase/dpi_scaling.h"
#include "objectmodel/items/control_state.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_texts.h"

#include <QLabel>
#include <QResizeEvent>

TCustomKxPropertyEditRowFrame::TCustomKxPropertyEditRowFrame(QWidget* owner)
    : TCustomKxInterfaceItemEditRowFrame(owner),
      FChangedEventSink(std::make_unique<TKxChangedEventSinkSingle>()),
      FChangedEventSinkControlState(std::make_unique<TKxChangedEventSinkMulti>()),
      FChangedEventSinkUnit(std::make_unique<TKxChangedEventSinkSingle>()),
      FChangedEventSinkPresets(std::make_unique<TKxChangedEventSinkSingle>()),
      FChangedEventSinkMin(std::make_unique<TKxChangedEventSinkSingle>()),
      FChangedEventSinkMax(std::make_unique<TKxChangedEventSinkSingle>()),
      FChangedEventSinkDependencies(std::make_unique<TKxChangedEventSinkMulti>()) {
  FChangedEventSink->OnChangedHandler = [this](auto*) { PropertyChanged(); };
  FChangedEventSinkControlState->OnChangedHandler = [this](auto*, IInterface*) { ControlStateChanged(); };
  FChangedEventSinkUnit->OnChangedHandler = [this](auto*) { RequestUpdatePresets(); };
  FChangedEventSinkPresets->OnChangedHandler = [this](auto*) { RequestUpdatePresets(); };
  FChangedEventSinkMin->OnChangedHandler = [this](auto*) { MinChanged(); };
  FChangedEventSinkMax->OnChangedHandler = [this](auto*) { MaxChanged(); };
  FChangedEventSinkDependencies->OnChangedHandler = [this](auto*, IInterface*) { RequestUpdatePresets(); };
}

// The handlers call into this row, so the sinks are disconnected before its members are destroyed.
TCustomKxPropertyEditRowFrame::~TCustomKxPropertyEditRowFrame() { DisconnectSinks(); }

ComPtr<IKxProperty> TCustomKxPropertyEditRowFrame::KxProperty() const {
  const ComPtr<IKxInterfaceItem> item = Item();
  if (!item) return nullptr;
  ComPtr<IKxProperty> property = QueryAs<IKxProperty>(item.get());
  // No item is a normal state and gives null; an item that is not a property is an error and
  // throws.
  if (!property) throw EIntfCastError();
  return property;
}

bool TCustomKxPropertyEditRowFrame::BeginHoldControlEvents() {
  // On false the hold belongs to a caller further up the stack, so whoever gets false must leave
  // without ending it.
  if (FHoldControlEvents) return false;
  FHoldControlEvents = true;
  return true;
}

void TCustomKxPropertyEditRowFrame::ControlValueChanged(QObject* sender) {
  // If writing the value makes the property report a change, PropertyChanged finds the hold taken
  // and returns, so the control is not rewritten under the user's hands. A control changed by
  // UpdateValue is turned away here in the same manner.
  if (!BeginHoldControlEvents()) return;
  try {
    ApplyValue(sender);
    // FReadBack shows the stored value after each edit, FReadBackOnce after a single one. If
    // ApplyValue throws, FReadBackOnce stays set for the next edit.
    if (FReadBack || FReadBackOnce) {
      FReadBackOnce = false;
      UpdateValue();
    }
  } catch (...) {
    // Without this release the row would ignore all later edits and property changes.
    EndHoldControlEvents();
    throw;
  }
  EndHoldControlEvents();
}

void TCustomKxPropertyEditRowFrame::PropertyChanged() {
  if (!BeginHoldControlEvents()) return;
  try {
    UpdateValue();
  } catch (...) {
    EndHoldControlEvents();
    throw;
  }
  EndHoldControlEvents();
}

void TCustomKxPropertyEditRowFrame::ItemEnabledChanged(bool enabled) {
  // Both conditions must agree: an enabled item still gives a disabled row when its possible
  // values deny editing.
  setEnabled(enabled && !FPossibleValuesDenyEditing);
}

void TCustomKxPropertyEditRowFrame::DisconnectSinks() {
  FChangedEventSink->Disconnect();
  FChangedEventSinkControlState->DisconnectAll();
  FChangedEventSinkUnit->Disconnect();
  FChangedEventSinkPresets->Disconnect();
  FChangedEventSinkMin->Disconnect();
  FChangedEventSinkMax->Disconnect();
  FChangedEventSinkDependencies->DisconnectAll();
}

void TCustomKxPropertyEditRowFrame::ItemChanging() { DisconnectSinks(); }

void TCustomKxPropertyEditRowFrame::ItemChanged() {
  TCustomKxInterfaceItemEditRowFrame::ItemChanged();
  DisconnectSinks();
  const ComPtr<IKxProperty> property = KxProperty();
  try {
    // A true result from UpdatePresets stands for a value already shown; on false it is shown
    // here. HandleUpdatePresets follows the same rule.
    if (!UpdatePresets()) UpdateValue();
  } catch (...) {
    FHoldControlEvents = false;
    throw;
  }
  // This method does not take the hold; it clears it, after failure too, so that edits count from
  // here on even if it was set before.
  FHoldControlEvents = false;
  // Connected after the first fill, so the fill itself is not answered by a notice from the
  // property.
  FChangedEventSink->Connect(property.get());
  const auto tryConnect = [&](TKxChangedEventSinkSingle& sink, const char* name) {
    // An attribute the property does not have leaves its sink unconnected, and the row works
    // without those notices.
    if (ComPtr<IKxAttribute> attribute = GetAttributeByName(property.get(), QLatin1String(name)))
      sink.TryConnect(attribute.get());
  };
  tryConnect(*FChangedEventSinkUnit, "Unit");
  tryConnect(*FChangedEventSinkPresets, "s");
  tryConnect(*FChangedEventSinkMin, "Min");
  tryConnect(*FChangedEventSinkMax, "Max");
}

void TCustomKxPropertyEditRowFrame::ConnectControlStates(const QStringList& names) {
  const ComPtr<IKxProperty> property = KxProperty();
  for (const QString& name : names)
    if (ComPtr<IKxAttribute> state = PropertyControlState(property.get(), name, true))
      FChangedEventSinkControlState->TryConnect(state.get());
}

void TCustomKxPropertyEditRowFrame::RefillOnChangesOf(const QList<IKxInterfaceItem*>& items) {
  // Null entries are skipped. DisconnectSinks drops these connections with the others, so the
  // dependencies have to be given again after a new item is set.
  for (IKxInterfaceItem* item : items)
    if (item) FChangedEventSinkDependencies->TryConnect(item);
}

void TCustomKxPropertyEditRowFrame::RequestUpdatePresets() {
  // Several changes before the loop's next turn lead to one refill: if unit and presets change
  // together, the second request ends here.
  if (FUpdatePresetsNeeded) return;
  FUpdatePresetsNeeded = true;
  // A later turn of the main thread's loop; dropped when the row goes first.
  QMetaObject::invokeMethod(
      this, [this] { RunControlEvent([this] { HandleUpdatePresets(); }); }, Qt::QueuedConnection);
}

void TCustomKxPropertyEditRowFrame::HandleUpdatePresets() {
  if (!FUpdatePresetsNeeded) return;
  try {
    // The item may have been taken away while the request was waiting; then there is nothing to
    // fill.
    if (KxProperty() && !UpdatePresets()) UpdateValue();
  } catch (...) {
    FUpdatePresetsNeeded = false;
    throw;
  }
  // Cleared last, so requests raised by the refill itself are dropped and it cannot queue itself
  // again and again. The failure path clears it too, or no later request would be accepted.
  FUpdatePresetsNeeded = false;
}

TCustomKxPropertyEditRowFrameLabel::TCustomKxPropertyEditRowFrameLabel(QWidget* owner)
    : TCustomKxPropertyEditRowFrame(owner), lblName(new QLabel(this)) {
  lblName->move(8, 2);
}

QString TCustomKxPropertyEditRowFrameLabel::GetCaption() { return lblName ? lblName->text() : QString(); }

void TCustomKxPropertyEditRowFrameLabel::SetCaption(const QString& text) {
  lblName->setText(text);
  lblName->adjustSize();
  // The caption's width enters GetLeftWidthNeeded, so a new text has to be reported for the rows
  // to be aligned again.
  LeftWidthNeededChanged();
}

int TCustomKxPropertyEditRowFrameLabel::GetLeftWidthNeeded() {
  if (!lblName || lblName->isHidden()) return 0;
  return ScaleForDpi(8) + lblName->width() + ScaleForDpi(8);
}

TKxPropertyLabelRowFrame::TKxPropertyLabelRowFrame(QWidget* owner)
    : TCustomKxPropertyEditRowFrameLabel(owner), lblPropertyValue(new TElidedLabel(this)) {
  lblName->move(8, 5);
  lblPropertyValue->setGeometry(80, 5, 237, 15);
}

TKxPropertyLabelRowFrame* TKxPropertyLabelRowFrame::CreateControl(IKxInterfaceItem* item, QWidget* parent) {
  return NewBoundRow<TKxPropertyLabelRowFrame>(item, parent);
}

void TKxPropertyLabelRowFrame::SetLeftWidth(int value) {
  TCustomKxPropertyEditRowFrameLabel::SetLeftWidth(value);
  lblPropertyValue->move(LeftWidth(), lblPropertyValue->y());
  // The value gets what the caption column and a margin of 8 leave: 325 - 80 - 8 = 237.
  // resizeEvent repeats this when the row's own width changes.
  lblPropertyValue->resize(width() - LeftWidth() - 8, lblPropertyValue->height());
}

void TKxPropertyLabelRowFrame::resizeEvent(QResizeEvent* event) {
  TCustomKxPropertyEditRowFrameLabel::resizeEvent(event);
  lblPropertyValue->resize(width() - LeftWidth() - 8, lblPropertyValue->height());
}

void TKxPropertyLabelRowFrame::ItemChanged() {
  TCustomKxPropertyEditRowFrameLabel::ItemChanged();
  // Must follow the base call, which disconnects all sinks, these control states included.
  ConnectControlStates({QStringLiteral("UserInput"), QStringLiteral("UserInputUnit")});
}

void TKxPropertyLabelRowFrame::UpdateValue() {
  const ComPtr<IKxProperty> property = KxProperty();
  const QVariant value = property->GetValue();
  // A property without a valid value shows an empty text and is not formatted at all.
  lblPropertyValue->setText(value.isValid() ? PropertyToUIString(property.get(), 0) : QString());
}
