#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Interfaced objects with connection points and the hide notification: before an object goes
// away, or whenever it is withdrawn, every holder is told to drop its reference.

#include "core/objects/connection_points.h"
#include "core/objects/interfaced_object.h"

#include <memory>

// The two hide points of an object (early binding IHideEvents, dispatch IKXHideEvents).
class THideEventsSrc : private TEventPointPair {
 public:
  THideEventsSrc(IInterface* controller, TConnectionPoints& points);
  void HideNotify();
};

class TInterfacedHideObject : public TOwnInterfacedObject, public virtual IHide, public virtual IHideNotify {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{1D328B3D-2D91-40B0-BFF8-6B248B36F647}");

  explicit TInterfacedHideObject(IInterface* controller);
  QUuid ClassGUID() const override { return kClassGUID; }

  void Hide() override { HideNotify(); }
  // Tells every hide sink that the object goes away; keeps the object alive meanwhile.
  void HideNotify() override;

  TConnectionPoints& ConnectionPoints() { return *FConnectionPoints; }

 protected:
  ~TInterfacedHideObject() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void BeforeDestruction() override;

 private:
  std::unique_ptr<TConnectionPoints> FConnectionPoints;
  std::unique_ptr<THideEventsSrc> FHideEvents;
};

// A connection-point container that carries the two hide points itself.
class TConnectionPointsAndHide : public TConnectionPoints {
 public:
  explicit TConnectionPointsAndHide(IInterface* controller);
  ~TConnectionPointsAndHide() override;
  void HideNotify();

 private:
  TConnectionPoint* FVTableEvents;
  TConnectionPoint* FDispEvents;
};

// The plain reference-counted object of the class library: counts from 1 during construction,
// frees itself when the count falls to 0.
class TInterfacedObject : public virtual IInterface {
 public:
  TInterfacedObject() = default;
  TInterfacedObject(const TInterfacedObject&) = delete;
  TInterfacedObject& operator=(const TInterfacedObject&) = delete;

  HRESULT QueryInterface(const QUuid& iid, void** obj) final;
  int32_t _AddRef() final { return ++FRefCount; }
  int32_t _Release() final;
  int32_t RefCount() const { return FRefCount.load(); }
  void RunAfterConstruction() { --FRefCount; }
  void Free() { Destroy(); }

 protected:
  virtual ~TInterfacedObject() = default;
  virtual bool GetOwnInterface(const QUuid& iid, void** obj);
  // Returns false when the object must live on (a holder took a reference meanwhile).
  virtual bool BeforeDestruction() { return true; }
  int32_t IncrementRef() { return ++FRefCount; }
  int32_t DecrementRef() { return --FRefCount; }

 private:
  void Destroy();
  std::atomic<int32_t> FRefCount{1};
};

// A plain reference-counted object with a lazily created container that carries the hide points.
class TInterfacedSimpleHideObject : public TInterfacedObject,
                                    public virtual IHide,
                                    public virtual IConnectionPointContainer {
 public:
  TInterfacedSimpleHideObject() = default;
  void Hide() override;
  HRESULT FindConnectionPoint(const QUuid& iid, IConnectionPoint** point) override;

 protected:
  ~TInterfacedSimpleHideObject() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  bool BeforeDestruction() override;

 private:
  TConnectionPointsAndHide& Points();
  std::unique_ptr<TConnectionPointsAndHide> FConnectionPoints;
};
