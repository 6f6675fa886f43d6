#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A connection-point container bound to a controller, its points, and the loops that raise an
// event: early-binding sinks first, then dispatch sinks; a sink's failure never reaches the raiser.

#include "core/objects/common_interfaces.h"

#include <memory>
#include <vector>

// One point per event interface. It is part of the object that owns its container: queries
// other than IConnectionPoint and all counting go to that object.
class TConnectionPoint final : public virtual IConnectionPoint {
 public:
  TConnectionPoint(IInterface* controller, const QUuid& iid) : controller_(controller), iid_(iid) {}
  ~TConnectionPoint();

  HRESULT QueryInterface(const QUuid& iid, void** obj) override;
  int32_t _AddRef() override { return controller_->_AddRef(); }
  int32_t _Release() override { return controller_->_Release(); }

  QUuid GetConnectionInterface() override { return iid_; }
  HRESULT Advise(IInterface* sink, uint32_t* cookie) override;
  HRESULT Unadvise(uint32_t cookie) override;
  int32_t SinkCount() override { return int32_t(sinks_.size()); }
  ComPtr<IInterface> Sink(int32_t slot) override;

 private:
  IInterface* controller_;
  QUuid iid_;
  std::vector<ComPtr<IInterface>> sinks_;
};

class TConnectionPoints : public virtual IConnectionPointContainer {
 public:
  explicit TConnectionPoints(IInterface* controller) : controller_(controller) {}
  virtual ~TConnectionPoints() = default;
  TConnectionPoints(const TConnectionPoints&) = delete;
  TConnectionPoints& operator=(const TConnectionPoints&) = delete;

  HRESULT QueryInterface(const QUuid& iid, void** obj) override;
  int32_t _AddRef() override { return controller_->_AddRef(); }
  int32_t _Release() override { return controller_->_Release(); }
  HRESULT FindConnectionPoint(const QUuid& iid, IConnectionPoint** point) override;

  // A multi-sink point for iid, owned by the container until FreeConnectionPoint.
  TConnectionPoint* CreateConnectionPoint(const QUuid& iid);
  void FreeConnectionPoint(TConnectionPoint* point);
  IInterface* Controller() const { return controller_; }

 private:
  IInterface* controller_;
  std::vector<std::unique_ptr<TConnectionPoint>> points_;
};

// The early-binding and the dispatch point of one event interface, made on the owner's container
// together with the event source that raises on them, and given back with it.
class TEventPointPair {
 public:
  TEventPointPair(IInterface* controller, TConnectionPoints& points, const QUuid& vtableIID, const QUuid& dispIID);
  ~TEventPointPair();
  TEventPointPair(const TEventPointPair&) = delete;
  TEventPointPair& operator=(const TEventPointPair&) = delete;

 protected:
  IInterface* FController;  // the owner's own IUnknown, not counted: the source lives inside it
  TConnectionPoints& FPoints;
  TConnectionPoint* FVTableEvents;
  TConnectionPoint* FDispEvents;
};

// Calls call(I*) for every sink of the point that was advised when the loop started (the slot
// count is read once; slots emptied meanwhile are skipped). A sink without I, a failed result
// or an exception of one sink is swallowed and the loop goes on. The sink is reached through its
// slot's reference only, so a sink may unadvise or even free itself inside the call.
template <class I, class Call>
void NotifyTableSinks(IConnectionPoint* point, Call&& call) {
  if (!point) return;
  const int32_t count = point->SinkCount();
  for (int32_t i = 0; i < count; ++i) {
    try {
      I* sink = nullptr;
      {
        ComPtr<I> intf = QueryAs<I>(point->Sink(i).get());
        sink = intf.get();
      }
      if (sink) call(sink);
    } catch (...) {
    }
  }
}

// Invokes member dispId as a method on every dispatch sink of the point, with the arguments in
// declaration order; the same rules as NotifyTableSinks.
void NotifyDispatchSinks(IConnectionPoint* point, int32_t dispId, const QVariantList& args);

// The hiding event on both points of an object: early-binding sinks first, then dispatch ones.
void NotifyHiding(IInterface* source, IConnectionPoint* vtableEvents, IConnectionPoint* dispEvents);
