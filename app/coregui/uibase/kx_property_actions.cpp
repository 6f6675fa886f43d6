#include "coregui/uibase/kx_property_actions.h"

#include "core/objects/exception.h"
#include "core/routines/variant_array.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/property_presets.h"

TKxPropertyValueAction::TKxPropertyValueAction(QObject* AOwner)
    : TKxInterfaceItemAction(AOwner), FChangedEventSink(std::make_unique<TKxChangedEventSinkSingle>(nullptr)) {
  setCheckable(true);
  FChangedEventSink->OnChangedHandler = [this](auto*) { Refresh(); };
}

TKxPropertyValueAction::~TKxPropertyValueAction() { FChangedEventSink.reset(); }

TKxPropertyActionSetItem* TKxPropertyValueAction::CreateForValue(QObject* AOwner, IKxProperty* item, int32_t element) {
  auto* action = new TKxPropertyActionSetItem(AOwner, element);
  action->SetKxProperty(item);
  return action;
}

ComPtr<IKxProperty> TKxPropertyValueAction::KxProperty() const {
  const ComPtr<IKxInterfaceItem> item = GetKxInterfaceItem();
  return item ? QueryAs<IKxProperty>(item.get()) : nullptr;
}

void TKxPropertyValueAction::SetKxProperty(IKxProperty* property) {
  SetKxInterfaceItem(property);
  Refresh();
}

void TKxPropertyValueAction::ItemChanged(IKxInterfaceItem* item) {
  TKxInterfaceItemAction::ItemChanged(item);
  if (item && !QueryAs<IKxProperty>(item))
    throw Exception(QString::fromLatin1(metaObject()->className()) + QStringLiteral(" only supports properties!"));
  FChangedEventSink->Disconnect();
  if (item) FChangedEventSink->TryConnect(item);
}

void TKxPropertyValueAction::Refresh() {
  const ComPtr<IKxProperty> property = KxProperty();
  const QVariant value = property ? property->GetValue() : QVariant();
  setChecked(!VarIsEmpty(value) && CheckedFor(value));
}

bool TKxPropertyActionBoolean::CheckedFor(const QVariant& value) const { return AttributeValueToBool(value); }

bool TKxPropertyActionBoolean::Execute() {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property) return false;
  const QVariant value = property->GetValue();
  property->SetValue(!(!VarIsEmpty(value) && AttributeValueToBool(value)));
  // The object may refuse or adjust the value: the tick shows what it holds.
  Refresh();
  return true;
}

TKxPropertyActionSetItem::TKxPropertyActionSetItem(QObject* AOwner, int32_t element)
    : TKxPropertyValueAction(AOwner), FElement(element) {}

bool TKxPropertyActionSetItem::CheckedFor(const QVariant& value) const {
  return FElement >= 0 && FElement < 64 && (VarToInt64(value) >> FElement) & 1;
}

bool TKxPropertyActionSetItem::Execute() {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property || FElement < 0 || FElement >= 64) return false;
  const QVariant value = property->GetValue();
  const int64_t bits = VarIsEmpty(value) ? 0 : VarToInt64(value);
  property->SetValue(QVariant(qlonglong(bits ^ (int64_t(1) << FElement))));
  Refresh();
  return true;
}

void TKxPropertyActionSetItem::Refresh() {
  TKxPropertyValueAction::Refresh();
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property) return;
  const TKxPropertyUIValues values(property.get());
  for (int32_t i = 0; i < values.Count(); ++i)
    if (!VarIsEmpty(values.Items(i).Value()) && VarToInt64(values.Items(i).Value()) == FElement) {
      setText(values.Items(i).Caption());
      return;
    }
}
