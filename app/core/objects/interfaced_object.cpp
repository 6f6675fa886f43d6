#include "core/objects/interfaced_object.h"

TOwnInterfacedObject::TOwnInterfacedObject(IInterface* controller) : FController(controller) {
  // The controller is counted only while the constructor runs, so that it cannot go away under us.
  ComPtr<IInterface> hold(controller);
}

HRESULT TOwnInterfacedObject::QueryInterface(const QUuid& iid, void** obj) {
  if (!obj) return E_POINTER;
  *obj = nullptr;
  // Own interfaces first: this keeps the inner object's own IUnknown as its identity.
  if (GetOwnInterface(iid, obj)) return S_OK;
  if (FController) return FController->QueryInterface(iid, obj);
  return E_NOINTERFACE;
}

int32_t TOwnInterfacedObject::_AddRef() {
  if (FController) return FController->_AddRef();
  return ++FRefCount;
}

int32_t TOwnInterfacedObject::_Release() {
  if (FController) return FController->_Release();
  const int32_t count = --FRefCount;
  if (count == 0 && !FDestroying) Free();
  return count;
}

bool TOwnInterfacedObject::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IInterface::IID) return Provide<IInterface>(OwnUnknown(), obj);
  if (iid == IControlledObject::IID) return Provide<IControlledObject>(this, obj);
  return false;
}

void TOwnInterfacedObject::RunAfterConstruction() {
  try {
    AfterConstruction();
  } catch (...) {
    // A failed construction hook destroys the object; holders connected by the hooks are told.
    Free();
    throw;
  }
}

void TOwnInterfacedObject::AfterConstruction() {
  // Not tested: an object nobody references lives until it is freed or counted and released.
  --FRefCount;
}

void TOwnInterfacedObject::BeforeDestruction() { FDestroying = true; }

void TOwnInterfacedObject::Free() {
  // Counted once more while it goes, as while it is built: the before-destruction steps of a
  // descendant run before the base marks it destroying, and a reference they take and drop (a
  // window freed, an item list told of it) must not free the object a second time inside the first.
  ++FRefCount;
  BeforeDestruction();
  delete this;
}
