#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The reference-counted base of every interfaced application object. A standalone object counts
// its own references; an aggregated one delegates queries it cannot answer and all counting to
// its controller, which owns its lifetime. Identity is always the object's own IUnknown entry.

#include "core/objects/common_interfaces.h"

#include <atomic>
#include <utility>

class TOwnInterfacedObject : public virtual IControlledObject {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{86B7D164-4A96-458A-AF3F-88F3129910CF}");

  explicit TOwnInterfacedObject(IInterface* controller);
  TOwnInterfacedObject(const TOwnInterfacedObject&) = delete;
  TOwnInterfacedObject& operator=(const TOwnInterfacedObject&) = delete;

  HRESULT QueryInterface(const QUuid& iid, void** obj) final;
  int32_t _AddRef() final;
  int32_t _Release() final;
  ComPtr<IInterface> GetController() override { return Controller(); }
  QUuid GetClassGUID() override { return ClassGUID(); }

  // The class identifier; a class that needs its own number series or identity overrides it.
  virtual QUuid ClassGUID() const { return kClassGUID; }

  bool Destroying() const { return FDestroying; }
  int32_t RefCount() const { return FRefCount.load(); }
  ComPtr<IInterface> Controller() const { return FController; }
  // The object's own IUnknown entry, not counted.
  IInterface* OwnUnknown() { return static_cast<IInterface*>(static_cast<IControlledObject*>(this)); }

  // Destroys the object: the before-destruction step (hide notification in descendants), then
  // the destructor. Used for aggregated objects and for objects nobody counts.
  void Free();

  // Construction protocol, run by NewObject after the whole constructor chain.
  void RunAfterConstruction();

 protected:
  virtual ~TOwnInterfacedObject() = default;

  // The object's own interface table: answers iid (with a counted reference) or returns false.
  // Overrides list their interfaces and end with the parent's table.
  virtual bool GetOwnInterface(const QUuid& iid, void** obj);
  template <class I>
  static bool Provide(I* intf, void** obj) {
    *obj = intf;
    intf->_AddRef();
    return true;
  }

  // Runs after the whole constructor chain while the construction count protects the object;
  // overrides call the parent's step last (it drops the construction count).
  virtual void AfterConstruction();
  // Runs before any destructor; overrides call the parent's step last.
  virtual void BeforeDestruction();

 private:
  bool FDestroying = false;
  std::atomic<int32_t> FRefCount{1};  // 1 while constructing, so hooks cannot free the object
  IInterface* FController;            // back pointer: the controller owns us
};

// Creates an interfaced object and runs its after-construction step. The result carries no
// reference: wrap it in a ComPtr, or Free it when nobody ever counts it.
template <class T, class... Args>
T* NewObject(Args&&... args) {
  T* obj = new T(std::forward<Args>(args)...);
  obj->RunAfterConstruction();
  return obj;
}

// Adds the dispatch operations, all "not implemented", for descendants that answer IDispatch.
class TOwnInterfacedObjectDispatch : public TOwnInterfacedObject, public virtual IDispatch {
 public:
  using TOwnInterfacedObject::TOwnInterfacedObject;
  HRESULT GetTypeInfoCount(int32_t* count) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(int32_t, int32_t, IInterface**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const QUuid&, const QString*, int32_t, int32_t, int32_t*) override { return E_NOTIMPL; }
  HRESULT Invoke(int32_t, const QUuid&, int32_t, uint16_t, TDispParams*, QVariant*, TExcepInfo*, uint32_t*) override {
    return E_NOTIMPL;
  }
};
