#include "core/objects/hide_object.h"

#include <QtGlobal>

THideEventsSrc::THideEventsSrc(IInterface* controller, TConnectionPoints& points)
    : TEventPointPair(controller, points, IHideEvents::IID, KXLib::IID_IKXHideEvents) {}

void THideEventsSrc::HideNotify() { NotifyHiding(FController, FVTableEvents, FDispEvents); }

TInterfacedHideObject::TInterfacedHideObject(IInterface* controller)
    : TOwnInterfacedObject(controller),
      // Bound to our own IUnknown: the controller of an aggregated object is not involved.
      FConnectionPoints(std::make_unique<TConnectionPoints>(OwnUnknown())),
      FHideEvents(std::make_unique<THideEventsSrc>(OwnUnknown(), *FConnectionPoints)) {}

TInterfacedHideObject::~TInterfacedHideObject() {
  FHideEvents.reset();
  FConnectionPoints.reset();
}

bool TInterfacedHideObject::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IConnectionPointContainer::IID) return Provide<IConnectionPointContainer>(FConnectionPoints.get(), obj);
  if (iid == IHide::IID) return Provide<IHide>(this, obj);
  if (iid == IHideNotify::IID) return Provide<IHideNotify>(this, obj);
  return TOwnInterfacedObject::GetOwnInterface(iid, obj);
}

void TInterfacedHideObject::HideNotify() {
  // The counted reference keeps a living object alive while its holders let go; during
  // destruction the drop cannot free it twice because Destroying is set.
  ComPtr<IInterface> self(OwnUnknown());
  if (FHideEvents) FHideEvents->HideNotify();
}

void TInterfacedHideObject::BeforeDestruction() {
  TOwnInterfacedObject::BeforeDestruction();
  HideNotify();
  TOwnInterfacedObject::BeforeDestruction();
}

TConnectionPointsAndHide::TConnectionPointsAndHide(IInterface* controller)
    : TConnectionPoints(controller),
      FVTableEvents(CreateConnectionPoint(IHideEvents::IID)),
      FDispEvents(CreateConnectionPoint(KXLib::IID_IKXHideEvents)) {}

TConnectionPointsAndHide::~TConnectionPointsAndHide() {
  FreeConnectionPoint(FVTableEvents);
  FreeConnectionPoint(FDispEvents);
}

void TConnectionPointsAndHide::HideNotify() { NotifyHiding(Controller(), FVTableEvents, FDispEvents); }

HRESULT TInterfacedObject::QueryInterface(const QUuid& iid, void** obj) {
  if (!obj) return E_POINTER;
  *obj = nullptr;
  return GetOwnInterface(iid, obj) ? S_OK : E_NOINTERFACE;
}

bool TInterfacedObject::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid != IInterface::IID) return false;
  *obj = static_cast<IInterface*>(this);
  _AddRef();
  return true;
}

int32_t TInterfacedObject::_Release() {
  const int32_t count = --FRefCount;
  if (count == 0) Destroy();
  return count;
}

void TInterfacedObject::Destroy() {
  if (BeforeDestruction()) delete this;
}

void TInterfacedSimpleHideObject::Hide() {
  if (FConnectionPoints) FConnectionPoints->HideNotify();
}

HRESULT TInterfacedSimpleHideObject::FindConnectionPoint(const QUuid& iid, IConnectionPoint** point) {
  return Points().FindConnectionPoint(iid, point);
}

TConnectionPointsAndHide& TInterfacedSimpleHideObject::Points() {
  if (!FConnectionPoints)
    FConnectionPoints = std::make_unique<TConnectionPointsAndHide>(static_cast<IInterface*>(this));
  return *FConnectionPoints;
}

TInterfacedSimpleHideObject::~TInterfacedSimpleHideObject() { FConnectionPoints.reset(); }

bool TInterfacedSimpleHideObject::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IHide::IID) {
    *obj = static_cast<IHide*>(this);
    _AddRef();
    return true;
  }
  if (iid == IConnectionPointContainer::IID) {
    Points();
    *obj = static_cast<IConnectionPointContainer*>(this);
    _AddRef();
    return true;
  }
  return TInterfacedObject::GetOwnInterface(iid, obj);
}

bool TInterfacedSimpleHideObject::BeforeDestruction() {
  if (!FConnectionPoints) return true;
  IncrementRef();
  FConnectionPoints->HideNotify();
  if (DecrementRef() == 0) return true;
  // A holder kept a counted reference through the notification: freeing now would leave it
  // dangling, so the object lives on and goes when that holder releases it.
  qWarning("TInterfacedSimpleHideObject: a reference survived the hide notification");
  return false;
}
