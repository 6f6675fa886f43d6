/*
 * Keeps event sinks in numbered slots, one point per event interface, and raises events to them.
 * The container owns the points, and both forward counting and foreign queries to one controller,
 * so a reference to a point is counted on that object. A TEventPointPair adds two points when
 * built and gives them back when destroyed, so the container must outlive it.
 */
#include "core/objects/connection_points.h"

#include <algorithm>

TConnectionPoint::~TConnectionPoint() {
  // Release outside the list, so that a sink reacting to its release sees a consistent point.
  std::vector<ComPtr<IInterface>> sinks = std::move(sinks_);
  sinks_.clear();
}

HRESULT TConnectionPoint::QueryInterface(const QUuid& iid, void** obj) {
  if (!obj) return E_POINTER;
  if (iid == IConnectionPoint::IID) {
    *obj = static_cast<IConnectionPoint*>(this);
    _AddRef();
    return S_OK;
  }
  // Even a query for IInterface is answered by the controller, not by the point.
  return controller_->QueryInterface(iid, obj);
}

HRESULT TConnectionPoint::Advise(IInterface* sink, uint32_t* cookie) {
  if (!sink || !cookie) return E_POINTER;
  // Filling a hole keeps other cookies valid: with slots A, empty, C the new sink takes slot 1 and
  // cookie 2; without a hole it would take slot 3 and cookie 4.
  auto free = std::find(sinks_.begin(), sinks_.end(), nullptr);
  size_t slot = size_t(free - sinks_.begin());
  if (free == sinks_.end())
    sinks_.emplace_back(sink);
  else
    *free = ComPtr<IInterface>(sink);
  *cookie = uint32_t(slot + 1);
  return S_OK;
}

HRESULT TConnectionPoint::Unadvise(uint32_t cookie) {
  // Cookie 0 is never handed out and is refused first, because cookie - 1 would wrap.
  if (cookie == 0 || cookie > sinks_.size() || !sinks_[cookie - 1]) return CONNECT_E_NOCONNECTION;
  // The slot is emptied, not erased, so later cookies keep their meaning; the reference is dropped
  // on return, when the slot already reads empty.
  ComPtr<IInterface> released = std::move(sinks_[cookie - 1]);
  sinks_[cookie - 1] = nullptr;
  return S_OK;
}

ComPtr<IInterface> TConnectionPoint::Sink(int32_t slot) {
  if (slot < 0 || size_t(slot) >= sinks_.size()) return {};
  return sinks_[size_t(slot)];
}

HRESULT TConnectionPoints::QueryInterface(const QUuid& iid, void** obj) {
  if (!obj) return E_POINTER;
  if (iid == IConnectionPointContainer::IID) {
    *obj = static_cast<IConnectionPointContainer*>(this);
    _AddRef();
    return S_OK;
  }
  return controller_->QueryInterface(iid, obj);
}

HRESULT TConnectionPoints::FindConnectionPoint(const QUuid& iid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  for (const auto& p : points_) {
    if (p->GetConnectionInterface() == iid) {
      *point = p.get();
      p->_AddRef();
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

TConnectionPoint* TConnectionPoints::CreateConnectionPoint(const QUuid& iid) {
  points_.push_back(std::make_unique<TConnectionPoint>(controller_, iid));
  return points_.back().get();
}

void TConnectionPoints::FreeConnectionPoint(TConnectionPoint* point) {
  auto it = std::find_if(points_.begin(), points_.end(), [&](const auto& p) { return p.get() == point; });
  if (it == points_.end()) return;
  // Unlisted before it is destroyed, so sinks released by its destructor find a container without
  // it.
  std::unique_ptr<TConnectionPoint> freed = std::move(*it);
  points_.erase(it);
}

TEventPointPair::TEventPointPair(IInterface* controller, TConnectionPoints& points, const QUuid& vtableIID,
                                 const QUuid& dispIID)
    : FController(controller),
      FPoints(points),
      FVTableEvents(points.CreateConnectionPoint(vtableIID)),
      FDispEvents(points.CreateConnectionPoint(dispIID)) {}

TEventPointPair::~TEventPointPair() {
  FPoints.FreeConnectionPoint(FVTableEvents);
  FPoints.FreeConnectionPoint(FDispEvents);
}

void NotifyDispatchSinks(IConnectionPoint* point, int32_t dispId, const QVariantList& args) {
  if (!point) return;
  const int32_t count = point->SinkCount();
  for (int32_t i = 0; i < count; ++i) {
    try {
      IDispatch* disp = nullptr;
      {
        ComPtr<IDispatch> intf = QueryAs<IDispatch>(point->Sink(i).get());
        disp = intf.get();
      }
      if (!disp) continue;
      // Built anew for each sink, which could write to its arguments; (a, b) travels as b, a.
      QVariantList reversed(args.rbegin(), args.rend());  // dispatch arguments arrive last first
      TDispParams params{reversed.data(), nullptr, uint32_t(reversed.size()), 0};
      disp->Invoke(dispId, QUuid(), 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    } catch (...) {
    }
  }
}

void NotifyHiding(IInterface* source, IConnectionPoint* vtableEvents, IConnectionPoint* dispEvents) {
  // Holds the source through both loops, since a handler may drop the last other reference.
  ComPtr<IInterface> hold(source);
  NotifyTableSinks<IHideEvents>(vtableEvents, [&](IHideEvents* sink) { sink->OnHiding(source); });
  NotifyDispatchSinks(dispEvents, KXLib::kDispIdOnHiding, {VarFromUnknown(source)});
}
