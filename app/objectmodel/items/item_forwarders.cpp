/*
 * Passes item queries inward to a contained item and its events outward to the forwarder's own
 * listeners. Each query fetches the needed interface anew from the held reference, while a sink
 * per event kind listens to the item and a source raises the event again.
 * SetContainedPublishedItem is extended at each class level: the base moves the reference, then
 * the level connects its own sink. The create functions at the end build a forwarder, connect its
 * item and set the prefix.
 */
#include "objectmodel/items/item_forwarders.h"

#include "core/objects/exception.h"
#include "core/objects/object_references.h"

TKxPublishedItemForwarder::TKxPublishedItemForwarder(IInterface* controller)
    : TInterfacedHideObject(controller), FContainedItemRef(new TObjectRef(nullptr, false)) {
  FContainedItemRef->OnObjectHiding = [this](TObjectRef*) { ContainedItemHiding(); };
}

TKxPublishedItemForwarder::~TKxPublishedItemForwarder() { FContainedItemRef->Free(); }

void TKxPublishedItemForwarder::BeforeDestruction() {
  // The callback is cut before teardown begins. Otherwise an item that hides during the
  // destruction would call Free on a forwarder that is already going.
  FContainedItemRef->OnObjectHiding = nullptr;
  TInterfacedHideObject::BeforeDestruction();
}

bool TKxPublishedItemForwarder::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxPublishedItem::IID) return Provide<IKxPublishedItem>(this, obj);
  return TInterfacedHideObject::GetOwnInterface(iid, obj);
}

// The prefix is put in front as it stands, so any separator must be part of it: "Inner." and
// "Width" give "Inner.Width". An item must be held, as for the other queries that pass through.
QString TKxPublishedItemForwarder::GetItemName() { return FItemNamePrefix + ContainedPublishedItem()->GetItemName(); }

void TKxPublishedItemForwarder::SetContainedPublishedItem(IInterface* item) { FContainedItemRef->SetIFace(item); }

ComPtr<IInterface> TKxPublishedItemForwarder::Contained() const { return FContainedItemRef->IFace(); }

void TKxPublishedItemForwarder::RaiseNoInterface() {
  throw EOleError(E_NOINTERFACE, QStringLiteral("Interface not supported"));
}

void TKxPublishedItemForwarder::ContainedItemHiding() { Free(); }

// The sink starts unconnected; SetContainedPublishedItem gives it an item later. The source is
// built on the forwarder's own identity and connection points, so listeners subscribe here and not
// at the contained item.
TKxInterfaceItemForwarder::TKxInterfaceItemForwarder(IInterface* controller)
    : TKxPublishedItemForwarder(controller),
      FInterfaceItemEventsSink(std::make_unique<TKxInterfaceItemEventsSinkSingle>(nullptr)),
      FInterfaceItemEventsSrc(std::make_unique<TKxInterfaceItemEventsSrc>(OwnUnknown(), ConnectionPoints())) {
  FInterfaceItemEventsSink->OnInterfaceItemEnabledChanged = [this](auto*, bool b) { ItemEnabledChanged(b); };
  FInterfaceItemEventsSink->OnInterfaceItemVisibleChanged = [this](auto*, bool b) { ItemVisibleChanged(b); };
}

TKxInterfaceItemForwarder::~TKxInterfaceItemForwarder() {
  // The sink goes first, so that no event of the item can reach a source that is already
  // destroyed. The members' own destruction order would be the reverse.
  FInterfaceItemEventsSink.reset();
  FInterfaceItemEventsSrc.reset();
}

bool TKxInterfaceItemForwarder::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxInterfaceItem::IID) return Provide<IKxInterfaceItem>(this, obj);
  return TKxPublishedItemForwarder::GetOwnInterface(iid, obj);
}

void TKxInterfaceItemForwarder::SetContainedPublishedItem(IInterface* item) {
  // The reference moves before the sink, so a handler that asks for the contained item during an
  // event already finds the new one.
  TKxPublishedItemForwarder::SetContainedPublishedItem(item);
  FInterfaceItemEventsSink->SetIFace(item);
}

QString TKxInterfaceItemForwarder::GetItemDisplayName() { return ContainedInterfaceItem()->GetItemDisplayName(); }
uint32_t TKxInterfaceItemForwarder::GetGroupID() { return ContainedInterfaceItem()->GetGroupID(); }
TUICategory TKxInterfaceItemForwarder::GetCategory() { return ContainedInterfaceItem()->GetCategory(); }
bool TKxInterfaceItemForwarder::GetEnabled() { return ContainedInterfaceItem()->GetEnabled(); }
bool TKxInterfaceItemForwarder::GetVisible() { return ContainedInterfaceItem()->GetVisible(); }
bool TKxInterfaceItemForwarder::GetGroupable() { return ContainedInterfaceItem()->GetGroupable(); }
bool TKxInterfaceItemForwarder::GetAdvanced() { return ContainedInterfaceItem()->GetAdvanced(); }

void TKxInterfaceItemForwarder::ItemEnabledChanged(bool newState) {
  FInterfaceItemEventsSrc->DoEnabledChanged(newState);
}
void TKxInterfaceItemForwarder::ItemVisibleChanged(bool newState) {
  FInterfaceItemEventsSrc->DoVisibleChanged(newState);
}

TKxPropertyForwarder::TKxPropertyForwarder(IInterface* controller)
    : TKxInterfaceItemForwarder(controller),
      FChangedEventSrc(std::make_unique<TKxChangedEventSrc>(OwnUnknown(), ConnectionPoints())),
      FChangedEventSink(std::make_unique<TKxChangedEventSinkSingle>(nullptr)) {
  FChangedEventSink->OnChangedHandler = [this](auto*) { ContainedChanged(); };
}

TKxPropertyForwarder::~TKxPropertyForwarder() {
  // As in the base class, listening stops before the source is destroyed.
  FChangedEventSink.reset();
  FChangedEventSrc.reset();
}

bool TKxPropertyForwarder::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxProperty::IID) return Provide<IKxProperty>(this, obj);
  if (iid == IKxAttributeList::IID) {
    // The caller receives the contained item's list object, not an interface of the forwarder.
    // Without such a list the query fails here and is not passed to the base class.
    ComPtr<IKxAttributeList> list = GetAttributeList();
    return list && Provide<IKxAttributeList>(list.get(), obj);
  }
  return TKxInterfaceItemForwarder::GetOwnInterface(iid, obj);
}

void TKxPropertyForwarder::SetContainedPublishedItem(IInterface* item) {
  TKxInterfaceItemForwarder::SetContainedPublishedItem(item);
  FChangedEventSink->SetIFace(item);
}

QVariant TKxPropertyForwarder::GetValue() { return ContainedProperty()->GetValue(); }
// Writing raises no event here. Listeners hear of the change only when the contained property
// reports it, by way of the sink and ContainedChanged.
void TKxPropertyForwarder::SetValue(const QVariant& value) { ContainedProperty()->SetValue(value); }
PTypeInfo TKxPropertyForwarder::GetKind() { return ContainedProperty()->GetKind(); }
bool TKxPropertyForwarder::IsReadOnly() { return ContainedProperty()->IsReadOnly(); }

ComPtr<IKxAttributeList> TKxPropertyForwarder::GetAttributeList() {
  // The local pointer holds the item during the query. Unlike ContainedAs, a missing interface
  // gives null instead of an exception, because attributes are optional.
  const ComPtr<IInterface> held = Contained();
  return held ? QueryAs<IKxAttributeList>(held.get()) : nullptr;
}

void TKxPropertyForwarder::ContainedChanged() { FChangedEventSrc->DoChanged(); }

bool TKxActionForwarder::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxAction::IID) {
    const ComPtr<IInterface> held = Contained();
    // The contained item fills obj itself, so a name asked through the resulting pointer comes
    // without the prefix. With nothing held the query fails.
    return held && held->QueryInterface(iid, obj) == S_OK;
  }
  return TKxInterfaceItemForwarder::GetOwnInterface(iid, obj);
}

ComPtr<IKxProperty> CreatePropertyForwarder(IKxProperty* property, IInterface* controller, const QString& prefix) {
  if (!property) return nullptr;
  auto* forwarder = NewObject<TKxPropertyForwarder>(controller);
  // The counted pointer is taken before the item is connected, so the forwarder already has an
  // owner if the calls below take and release references or throw.
  ComPtr<IKxProperty> result(static_cast<IKxProperty*>(forwarder));
  forwarder->SetContainedPublishedItem(property);
  forwarder->SetItemNamePrefix(prefix);
  return result;
}

ComPtr<IKxInterfaceItem> CreateActionForwarder(IKxAction* action, IInterface* controller, const QString& prefix) {
  if (!action) return nullptr;
  auto* forwarder = NewObject<TKxActionForwarder>(controller);
  ComPtr<IKxInterfaceItem> result(static_cast<IKxInterfaceItem*>(forwarder));
  forwarder->SetContainedPublishedItem(action);
  forwarder->SetItemNamePrefix(prefix);
  return result;
}

ComPtr<IKxInterfaceItem> CreateItemForwarder(IInterface* item, IInterface* controller, const QString& prefix) {
  if (!item) return nullptr;
  // The property test comes first, so an item that offers both interfaces gets a property
  // forwarder.
  if (ComPtr<IKxProperty> property = QueryAs<IKxProperty>(item))
    return CreatePropertyForwarder(property.get(), controller, prefix);
  if (ComPtr<IKxAction> action = QueryAs<IKxAction>(item))
    return CreateActionForwarder(action.get(), controller, prefix);
  return nullptr;
}
