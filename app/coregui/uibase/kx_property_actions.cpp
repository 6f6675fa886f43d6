#include "coregui/uibase/kx_property_actions.h"

#include "core/objects/exception.h"
#include "core/objects/numeric_helpers.h"
#include "core/routines/variant_array.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/item_events.h"
#include "objectmodel/items/property_attributes.h"
#include "objectmodel/items/type_info.h"

namespace {

PTypeInfo KindOf(IKxInterfaceItem* item) {
  const ComPtr<IKxProperty> property = item ? QueryAs<IKxProperty>(item) : nullptr;
  return property ? property->GetKind() : nullptr;
}

}  // namespace

TKxPropertyAction::TKxPropertyAction(QObject* AOwner)
    : TKxInterfaceItemAction(AOwner), FChangedEventSink(std::make_unique<TKxChangedEventSinkSingle>(nullptr)) {
  setCheckable(true);
  FChangedEventSink->OnChangedHandler = [this](auto*) { PropertyChanged(); };
}

TKxPropertyAction::~TKxPropertyAction() { FChangedEventSink.reset(); }

ComPtr<IKxProperty> TKxPropertyAction::KxProperty() const {
  const ComPtr<IKxInterfaceItem> item = GetKxInterfaceItem();
  return item ? QueryAs<IKxProperty>(item.get()) : nullptr;
}

void TKxPropertyAction::Refuse(const char* text) const {
  throw Exception(QString::fromLatin1(metaObject()->className()) + QLatin1String(text));
}

void TKxPropertyAction::CheckInterfaceItem(IKxInterfaceItem* item) {
  TKxInterfaceItemAction::CheckInterfaceItem(item);
  if (!item || !QueryAs<IKxProperty>(item)) Refuse(" only supports properties!");
}

void TKxPropertyAction::InterfaceItemBound(IKxInterfaceItem* item) {
  TKxInterfaceItemAction::InterfaceItemBound(item);
  FChangedEventSink->Disconnect();
  if (!item || !QueryAs<IKxProperty>(item)) return;
  FChangedEventSink->TryConnect(item);
  PropertyChanged();
}

void TKxPropertyAction::InterfaceItemHiding() {
  FChangedEventSink->Disconnect();
  TKxInterfaceItemAction::InterfaceItemHiding();
}

void TKxPropertyActionBoolean::CheckInterfaceItem(IKxInterfaceItem* item) {
  TKxPropertyAction::CheckInterfaceItem(item);
  if (!IsBooleanType(KindOf(item))) Refuse(" only supports Boolean properties!");
}

void TKxPropertyActionBoolean::PropertyChanged() {
  const ComPtr<IKxProperty> property = KxProperty();
  const QVariant value = property ? property->GetValue() : QVariant();
  setChecked(!VarIsEmpty(value) && AttributeValueToBool(value));
}

bool TKxPropertyActionBoolean::Execute() {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property || !isEnabled()) return true;
  const QVariant value = property->GetValue();
  property->SetValue(!(!VarIsEmpty(value) && AttributeValueToBool(value)));
  PropertyChanged();
  return true;
}

void TKxPropertyValueAction::InterfaceItemBound(IKxInterfaceItem* item) {
  TKxPropertyAction::InterfaceItemBound(item);
  PTypeInfo kind = KindOf(item);
  if (!kind) return;
  if (kind->Kind == TTypeKind::tkEnumeration) {
    setText(EnumValueToUIString(kind, FValue));
  } else if (kind->Kind == TTypeKind::tkSet && kind->ElementType) {
    // An empty mask names no member; -1 reads as no text.
    const int32_t lowest = LowestSetBit(FValue);
    setText(lowest < 0 ? QString() : EnumValueToUIString(kind->ElementType, uint32_t(lowest)));
  }
}

bool TKxPropertyValueAction::ReadValue(int64_t& value) const {
  const ComPtr<IKxProperty> property = KxProperty();
  const QVariant read = property ? property->GetValue() : QVariant();
  if (VarIsEmpty(read)) return false;
  value = VarToInt64(read);
  return true;
}

void TKxPropertyActionEnumItem::CheckInterfaceItem(IKxInterfaceItem* item) {
  TKxPropertyValueAction::CheckInterfaceItem(item);
  const PTypeInfo kind = KindOf(item);
  if (!kind || kind->Kind != TTypeKind::tkEnumeration) Refuse(" only supports enumeration properties!");
}

void TKxPropertyActionEnumItem::PropertyChanged() {
  int64_t value = 0;
  setChecked(ReadValue(value) && value == int32_t(Value()));
}

bool TKxPropertyActionEnumItem::Execute() {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property || !isEnabled()) return true;
  int64_t value = 0;
  const bool holdsValue = ReadValue(value) && value == int32_t(Value());
  property->SetValue(QVariant(qlonglong(FZeroIsOff && holdsValue ? 0 : int32_t(Value()))));
  PropertyChanged();
  return true;
}

void TKxPropertyActionSetItem::CheckInterfaceItem(IKxInterfaceItem* item) {
  TKxPropertyValueAction::CheckInterfaceItem(item);
  if (!IsSetType(KindOf(item))) Refuse(" only supports set properties!");
}

void TKxPropertyActionSetItem::PropertyChanged() {
  int64_t value = 0;
  setChecked(ReadValue(value) && (value & Value()) != 0);
}

bool TKxPropertyActionSetItem::Execute() {
  const ComPtr<IKxProperty> property = KxProperty();
  if (!property || !isEnabled()) return true;
  int64_t value = 0;
  ReadValue(value);
  const int64_t members = Value();
  property->SetValue(QVariant(qlonglong((value & members) != 0 ? value & ~members : value | members)));
  PropertyChanged();
  return true;
}
