#include "coregui/uibase/kx_interface_item_external.h"

#include "core/objects/object_references.h"

TKxInterfaceItemExternal::TKxInterfaceItemExternal(IInterface* controller)
    : TCustomKxInterfaceItem(controller), FObjectReferences(std::make_unique<TObjectReferences>(false)) {}

TKxInterfaceItemExternal::~TKxInterfaceItemExternal() { FObjectReferences->Clear(); }

void TKxInterfaceItemExternal::Add(IInterface* object) { FObjectReferences->Add(object); }

void TKxInterfaceItemExternal::AddMultiple(const TInterfaceList& objects) {
  for (const ComPtr<IInterface>& object : objects) Add(object.get());
}

int32_t TKxInterfaceItemExternal::Count() const { return FObjectReferences->Count(); }

TInterfaceList TKxInterfaceItemExternal::GetObjects() const {
  TInterfaceList objects;
  for (int32_t i = 0; i < Count(); ++i) objects << ComPtr<IInterface>(FObjectReferences->Sources(i));
  return objects;
}

ComPtr<IInterface> TKxInterfaceItemExternal::GetObject(int32_t index) const {
  return ComPtr<IInterface>(FObjectReferences->Sources(index));
}
