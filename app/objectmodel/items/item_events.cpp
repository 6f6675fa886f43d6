/*
 * Carries enabled, visible and changed notifications from a sender to its listeners over two
 * routes, a direct interface call and a dispatch call with an argument array. The sources send
 * each event over both routes. In the sinks, the interface methods and DoInvoke meet again in one
 * virtual Do method, which calls the handler if one is set. A subclass therefore overrides a
 * single method to catch both routes. Single sinks drop the sender, while multi sinks pass it on
 * so that the handler can tell the objects apart.
 */
#include "objectmodel/items/item_events.h"

namespace {

// The 16-bit Boolean of the dispatch events: -1 for true.
QVariant WordBool(bool b) { return QVariant::fromValue<int16_t>(b ? -1 : 0); }

// Dispatch argument k (declaration order), or an empty variant when the caller sent fewer.
QVariant Arg(const TDispParams& params, const std::vector<int32_t>& argMap, size_t k) {
  // argMap turns a declaration position into an index of rgvarg, where dispatch callers store
  // arguments in reverse. For two arguments with the map {1, 0}, k = 0 reads rgvarg[1], the
  // sender, and k = 1 reads rgvarg[0], the state.
  if (k >= argMap.size() || !params.rgvarg) return {};
  return params.rgvarg[argMap[k]];
}

bool ArgBool(const TDispParams& params, const std::vector<int32_t>& argMap, size_t k) {
  const QVariant v = Arg(params, argMap, k);
  // A real Boolean is taken as it is, and a number counts as true when it is not 0, so both -1 and
  // 1 work. A missing argument arrives as an empty variant, converts to 0 and reads as false.
  return v.typeId() == QMetaType::Bool ? v.toBool() : v.toLongLong() != 0;
}

}  // namespace

// ---- sources ----

TKxInterfaceItemEventsSrc::TKxInterfaceItemEventsSrc(IInterface* controller, TConnectionPoints& points)
    : TEventPointPair(controller, points, IInterfaceItemEvents::IID, KXLib::IID_IKXInterfaceItemEvents) {}

TKxInterfaceItemEventsSrc::~TKxInterfaceItemEventsSrc() = default;

void TKxInterfaceItemEventsSrc::DoEnabledChanged(bool newState) { Fire(KXLib::kDispIdOnEnabledChanged, newState); }
void TKxInterfaceItemEventsSrc::DoVisibleChanged(bool newState) { Fire(KXLib::kDispIdOnVisibleChanged, newState); }

// Shared by both events. The table route picks the method from the dispatch ID and treats anything
// but the enabled ID as visible, so a third event would need its own branch here.
void TKxInterfaceItemEventsSrc::Fire(int32_t dispId, bool newState) {
  IInterface* source = FController;
  NotifyTableSinks<IInterfaceItemEvents>(FVTableEvents, [&](IInterfaceItemEvents* sink) {
    if (dispId == KXLib::kDispIdOnEnabledChanged)
      sink->OnEnabledChanged(source, newState);
    else
      sink->OnVisibleChanged(source, newState);
  });
  // The arguments stand in declaration order, sender first and state second, matching positions 0
  // and 1 that the sinks read in DoInvoke.
  NotifyDispatchSinks(FDispEvents, dispId, {VarFromUnknown(source), WordBool(newState)});
}

TKxChangedEventSrc::TKxChangedEventSrc(IInterface* controller, TConnectionPoints& points)
    : TEventPointPair(controller, points, IChangedEvent::IID, KXLib::IID_IKXChangedEvent) {}

TKxChangedEventSrc::~TKxChangedEventSrc() = default;

// The event carries only the sender, not the new value, so a listener that needs the value has to
// read it from the sender.
void TKxChangedEventSrc::DoChanged() {
  IInterface* source = FController;
  NotifyTableSinks<IChangedEvent>(FVTableEvents, [&](IChangedEvent* sink) { sink->OnChanged(source); });
  NotifyDispatchSinks(FDispEvents, KXLib::kDispIdOnChanged, {VarFromUnknown(source)});
}

// ---- item-event sinks ----

TKxInterfaceItemEventsSinkSingle::TKxInterfaceItemEventsSinkSingle(IInterface* item) {
  // Both interface IDs are set before SetIFace, because that call may connect at once and the
  // connection depends on them.
  SetDispSinkIID(KXLib::IID_IKXInterfaceItemEvents);
  SetVTableSinkIID(IInterfaceItemEvents::IID);
  SetIFace(item);
}

void TKxInterfaceItemEventsSinkSingle::SetIFace(IInterface* item) {
  // The old connection goes first, so the sink never listens to two items. If the following
  // connect raises, the sink is left without a source. Passing null just disconnects.
  Disconnect();
  if (item) Connect(item);
}

HRESULT TKxInterfaceItemEventsSinkSingle::OnEnabledChanged(IInterface*, bool newState) {
  // The sender argument is ignored, as this sink has one source and IFace returns it.
  return SafeCall([&] { DoInterfaceItemEnabledChanged(newState); });
}

HRESULT TKxInterfaceItemEventsSinkSingle::OnVisibleChanged(IInterface*, bool newState) {
  return SafeCall([&] { DoInterfaceItemVisibleChanged(newState); });
}

void TKxInterfaceItemEventsSinkSingle::DoInterfaceItemEnabledChanged(bool b) {
  // Calling an empty std::function throws, so a sink without a handler has to skip the call.
  if (OnInterfaceItemEnabledChanged) OnInterfaceItemEnabledChanged(this, b);
}

void TKxInterfaceItemEventsSinkSingle::DoInterfaceItemVisibleChanged(bool b) {
  if (OnInterfaceItemVisibleChanged) OnInterfaceItemVisibleChanged(this, b);
}

bool TKxInterfaceItemEventsSinkSingle::GetOwnInterface(const QUuid& iid, void** obj) {
  // The event interface must be answered here for the table route to reach this object. Other IDs
  // are left to the base sink.
  if (iid == IInterfaceItemEvents::IID) {
    *obj = static_cast<IInterfaceItemEvents*>(this);
    return true;
  }
  return TBaseOneSink::GetOwnInterface(iid, obj);
}

HRESULT TKxInterfaceItemEventsSinkSingle::DoInvoke(int32_t dispId, const QUuid&, int32_t, uint16_t, TDispParams& params,
                                                   const std::vector<int32_t>& argMap, QVariant*, TExcepInfo*,
                                                   uint32_t*) {
  // Position 0, the sender, is not needed here. Reading the state before the ID is checked does no
  // harm, since a missing argument just gives false.
  const bool b = ArgBool(params, argMap, 1);
  if (dispId == KXLib::kDispIdOnEnabledChanged) return SafeCall([&] { DoInterfaceItemEnabledChanged(b); });
  if (dispId == KXLib::kDispIdOnVisibleChanged) return SafeCall([&] { DoInterfaceItemVisibleChanged(b); });
  return DISP_E_MEMBERNOTFOUND;
}

TKxInterfaceItemEventsSinkMulti::TKxInterfaceItemEventsSinkMulti(bool) {
  // Only the interface IDs are set. Unlike the single sink, nothing is connected during
  // construction.
  SetDispSinkIID(KXLib::IID_IKXInterfaceItemEvents);
  SetVTableSinkIID(IInterfaceItemEvents::IID);
}

HRESULT TKxInterfaceItemEventsSinkMulti::OnEnabledChanged(IInterface* source, bool newState) {
  return SafeCall([&] { DoInterfaceItemEnabledChanged(source, newState); });
}

HRESULT TKxInterfaceItemEventsSinkMulti::OnVisibleChanged(IInterface* source, bool newState) {
  return SafeCall([&] { DoInterfaceItemVisibleChanged(source, newState); });
}

void TKxInterfaceItemEventsSinkMulti::DoInterfaceItemEnabledChanged(IInterface* object, bool b) {
  // object is the sender as the event reported it, which lets one handler serve many items.
  if (OnInterfaceItemEnabledChanged) OnInterfaceItemEnabledChanged(this, object, b);
}

void TKxInterfaceItemEventsSinkMulti::DoInterfaceItemVisibleChanged(IInterface* object, bool b) {
  if (OnInterfaceItemVisibleChanged) OnInterfaceItemVisibleChanged(this, object, b);
}

bool TKxInterfaceItemEventsSinkMulti::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IInterfaceItemEvents::IID) {
    *obj = static_cast<IInterfaceItemEvents*>(this);
    return true;
  }
  return TBaseMultiSink::GetOwnInterface(iid, obj);
}

HRESULT TKxInterfaceItemEventsSinkMulti::DoInvoke(int32_t dispId, const QUuid&, int32_t, uint16_t, TDispParams& params,
                                                  const std::vector<int32_t>& argMap, QVariant*, TExcepInfo*,
                                                  uint32_t*) {
  // The counted pointer keeps the sender alive until the handler has returned, while the handler
  // itself gets a plain pointer.
  const ComPtr<IInterface> source = VarToInterface(Arg(params, argMap, 0));
  const bool b = ArgBool(params, argMap, 1);
  if (dispId == KXLib::kDispIdOnEnabledChanged)
    return SafeCall([&] { DoInterfaceItemEnabledChanged(source.get(), b); });
  if (dispId == KXLib::kDispIdOnVisibleChanged)
    return SafeCall([&] { DoInterfaceItemVisibleChanged(source.get(), b); });
  return DISP_E_MEMBERNOTFOUND;
}

// ---- change sinks ----

TKxChangedEventSinkSingle::TKxChangedEventSinkSingle(IInterface* source) {
  SetDispSinkIID(KXLib::IID_IKXChangedEvent);
  SetVTableSinkIID(IChangedEvent::IID);
  SetIFace(source);
}

void TKxChangedEventSinkSingle::SetIFace(IInterface* source) {
  // Same order as in the item sink: leave the old source, then join the new one if there is one.
  Disconnect();
  if (source) Connect(source);
}

HRESULT TKxChangedEventSinkSingle::OnChanged(IInterface*) {
  return SafeCall([&] { DoChanged(); });
}

void TKxChangedEventSinkSingle::DoChanged() {
  if (OnChangedHandler) OnChangedHandler(this);
}

bool TKxChangedEventSinkSingle::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IChangedEvent::IID) {
    *obj = static_cast<IChangedEvent*>(this);
    return true;
  }
  return TBaseOneSink::GetOwnInterface(iid, obj);
}

HRESULT TKxChangedEventSinkSingle::DoInvoke(int32_t dispId, const QUuid&, int32_t, uint16_t, TDispParams&,
                                            const std::vector<int32_t>&, QVariant*, TExcepInfo*, uint32_t*) {
  // The arguments are not looked at, so a call that sends none still reaches the handler.
  if (dispId != KXLib::kDispIdOnChanged) return DISP_E_MEMBERNOTFOUND;
  return SafeCall([&] { DoChanged(); });
}

TKxChangedEventSinkMulti::TKxChangedEventSinkMulti(bool) {
  SetDispSinkIID(KXLib::IID_IKXChangedEvent);
  SetVTableSinkIID(IChangedEvent::IID);
}

HRESULT TKxChangedEventSinkMulti::OnChanged(IInterface* source) {
  return SafeCall([&] { DoChanged(source); });
}

void TKxChangedEventSinkMulti::DoChanged(IInterface* object) {
  if (OnChangedHandler) OnChangedHandler(this, object);
}

bool TKxChangedEventSinkMulti::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IChangedEvent::IID) {
    *obj = static_cast<IChangedEvent*>(this);
    return true;
  }
  return TBaseMultiSink::GetOwnInterface(iid, obj);
}

HRESULT TKxChangedEventSinkMulti::DoInvoke(int32_t dispId, const QUuid&, int32_t, uint16_t, TDispParams& params,
                                           const std::vector<int32_t>& argMap, QVariant*, TExcepInfo*, uint32_t*) {
  if (dispId != KXLib::kDispIdOnChanged) return DISP_E_MEMBERNOTFOUND;
  // Taken from the arguments only once the ID is known to match. It is held in a counted pointer
  // for the length of the handler call.
  const ComPtr<IInterface> source = VarToInterface(Arg(params, argMap, 0));
  return SafeCall([&] { DoChanged(source.get()); });
}
