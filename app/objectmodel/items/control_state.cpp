/*
 * Reads and writes named values kept in the attribute list inside an item's "ControlState"
 * attribute. The four operations all go through PropertyControlState, so an item without that list
 * fails softly: a read gives false, while set, hold and release do nothing.
 */
#include "objectmodel/items/control_state.h"

#include "core/routines/variant_array.h"
#include "objectmodel/items/attribute_routines.h"
#include "objectmodel/items/attributes.h"

namespace {
ComPtr<IKxAttributeList> StateList(IInterface* item) {
  // The list is two steps away: the item's own attributes give "ControlState", and that
  // attribute's value is the interface of the list.
  ComPtr<IKxAttribute> state = FindAttribute(QueryAs<IKxAttributeList>(item).get(), QStringLiteral("ControlState"));
  return state ? QueryAs<IKxAttributeList>(VarToInterface(state->GetValue()).get()) : nullptr;
}
}  // namespace

ComPtr<IKxAttribute> PropertyControlState(IInterface* item, const QString& name, bool create) {
  ComPtr<IKxAttributeList> list = StateList(item);
  if (!list) return nullptr;
  ComPtr<IKxAttribute> attribute = FindAttribute(list.get(), name);
  if (attribute || !create) return attribute;
  ComPtr<IKxAttributeListWritable> writable = QueryAs<IKxAttributeListWritable>(list.get());
  if (!writable) return nullptr;
  ComPtr<TKxAttributeVariant> created(NewObject<TKxAttributeVariant>(name));
  writable->Add(created.get());
  // Looked up again so that the caller gets the attribute as the list serves it.
  return FindAttribute(list.get(), name);
}

bool TryGetControlStateValue(IInterface* item, const QString& name, QVariant& value) {
  ComPtr<IKxAttribute> state = PropertyControlState(item, name, false);
  // value is overwritten on failure too, so a default put there beforehand is lost. The result
  // tells a missing state from one holding an empty variant.
  value = state ? state->GetValue() : QVariant();
  return bool(state);
}

void SetControlStateValue(IInterface* item, const QString& name, const QVariant& value) {
  if (ComPtr<IKxAttribute> state = PropertyControlState(item, name, true)) state->SetValue(value);
}

void HoldControlState(IInterface* item, const QString& name) {
  if (ComPtr<IKxAttribute> state = PropertyControlState(item, name, true)) state->HoldChanges();
}

void ReleaseControlState(IInterface* item, const QString& name) {
  if (ComPtr<IKxAttribute> state = PropertyControlState(item, name, true)) state->ReleaseChanges();
}
