#include "signals/events/source_events.h"

#include "signals/signal.h"

namespace {

IInterface* ArgumentSource(TDispParams& params, const std::vector<int32_t>& argMap, ComPtr<IInterface>& hold) {
  if (argMap.empty() || !params.rgvarg) return nullptr;
  hold = VarToInterface(params.rgvarg[argMap[0]]);
  return hold.get();
}

// The dispatch members 301 OnChanging(source) and 302 OnChanged(source, changes).
HRESULT InvokeSourceEvents(ISourceEvents& sink, int32_t dispId, TDispParams& params,
                           const std::vector<int32_t>& argMap) {
  ComPtr<IInterface> hold;
  if (dispId == KXLib::kDispIdOnChanging) return sink.OnChanging(ArgumentSource(params, argMap, hold));
  if (dispId == KXLib::kDispIdOnSourceChanged) {
    const uint32_t changes = argMap.size() > 1 ? params.rgvarg[argMap[1]].toUInt() : 0;
    return sink.OnChanged(ArgumentSource(params, argMap, hold), changes);
  }
  return DISP_E_MEMBERNOTFOUND;
}

bool IsChangingSignal(IInterface* source) {
  ComPtr<ISignal> signal = QueryAs<ISignal>(source);
  return signal && signal->GetIsChanging();
}

}  // namespace

// ---- broadcaster ----

TCustomSourceEventsSrc::TCustomSourceEventsSrc(IInterface* controller, TConnectionPoints& points)
    : TEventPointPair(controller, points, ISourceEvents::IID, KXLib::IID_IKXSourceEvents) {}

TCustomSourceEventsSrc::~TCustomSourceEventsSrc() = default;

void TCustomSourceEventsSrc::DeliverChanging() {
  ComPtr<IInterface> keep(FController);
  NotifyTableSinks<ISourceEvents>(FVTableEvents, [&](ISourceEvents* sink) { sink->OnChanging(FController); });
  NotifyDispatchSinks(FDispEvents, KXLib::kDispIdOnChanging, {VarFromUnknown(FController)});
}

void TCustomSourceEventsSrc::DeliverChanged(uint32_t changes) {
  ComPtr<IInterface> keep(FController);
  NotifyTableSinks<ISourceEvents>(FVTableEvents, [&](ISourceEvents* sink) { sink->OnChanged(FController, changes); });
  NotifyDispatchSinks(FDispEvents, KXLib::kDispIdOnSourceChanged, {VarFromUnknown(FController), QVariant(changes)});
}

void TCustomSourceEventsSrc::DoChanging() {
  if (FIsChanging) return;
  FIsChanging = true;
  DeliverChanging();
}

void TCustomSourceEventsSrc::DoChanged(uint32_t changes) {
  if (FHoldCount > 0) {
    FSavedChanges |= changes;
    return;
  }
  if (changes == 0 && !FIsChanging) return;
  FIsChanging = false;
  DeliverChanged(changes);
}

void TCustomSourceEventsSrc::HoldChanges(bool fireChanging) {
  ++FHoldCount;
  if (fireChanging) DoChanging();
}

void TCustomSourceEventsSrc::ReleaseChanges() {
  if (--FHoldCount != 0) return;
  DoChanged(std::exchange(FSavedChanges, 0));
}

// ---- single receiver ----

TSourceEventsSingleSink::TSourceEventsSingleSink() {
  SetDispSinkIID(KXLib::IID_IKXSourceEvents);
  SetVTableSinkIID(ISourceEvents::IID);
}

bool TSourceEventsSingleSink::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ISourceEvents::IID) {
    *obj = static_cast<ISourceEvents*>(this);
    return true;
  }
  return TBaseOneSink::GetOwnInterface(iid, obj);
}

HRESULT TSourceEventsSingleSink::OnChanging(IInterface* source) {
  return SafeCall([&] {
    if (OnChangingEvent) OnChangingEvent(this, source);
  });
}

HRESULT TSourceEventsSingleSink::OnChanged(IInterface* source, uint32_t changes) {
  return SafeCall([&] {
    if (OnChangedEvent) OnChangedEvent(this, source, changes);
  });
}

void TSourceEventsSingleSink::PretendChanges(IInterface* source, uint32_t changes) {
  if (OnChangedEvent) OnChangedEvent(this, source, changes);
}

HRESULT TSourceEventsSingleSink::DoInvoke(int32_t dispId, const QUuid&, int32_t, uint16_t, TDispParams& params,
                                          const std::vector<int32_t>& argMap, QVariant*, TExcepInfo*, uint32_t*) {
  return InvokeSourceEvents(*this, dispId, params, argMap);
}

// ---- multi receiver ----

TSourceEventsMultiSink::TSourceEventsMultiSink() {
  SetDispSinkIID(KXLib::IID_IKXSourceEvents);
  SetVTableSinkIID(ISourceEvents::IID);
}

bool TSourceEventsMultiSink::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ISourceEvents::IID) {
    *obj = static_cast<ISourceEvents*>(this);
    return true;
  }
  return TBaseMultiSink::GetOwnInterface(iid, obj);
}

HRESULT TSourceEventsMultiSink::DoInvoke(int32_t dispId, const QUuid&, int32_t, uint16_t, TDispParams& params,
                                         const std::vector<int32_t>& argMap, QVariant*, TExcepInfo*, uint32_t*) {
  return InvokeSourceEvents(*this, dispId, params, argMap);
}

void TSourceEventsMultiSink::EndBurst() {
  if (!OnSourcesChanged) return;
  FWasChanging = true;
  struct TClear {
    bool& flag;
    ~TClear() { flag = false; }
  } clear{FWasChanging};
  OnSourcesChanged(this);
}

void TSourceEventsMultiSink::SourceAdded(IInterface* source, int32_t index) {
  FSourceChanges.resize(SourceCount());
  FSourceChanging.resize(SourceCount());
  FSourceChanges[index] = 0;
  FSourceChanging[index] = IsChangingSignal(source);
  if (FSourceChanging[index] && !FWaitOnAll && OnChangingEvent) OnChangingEvent(this, source);
}

void TSourceEventsMultiSink::AfterConnect(IInterface* source, int32_t) {
  if (!IsChangingSignal(source)) return;
  if (FWaitOnAll && FChangingCount == 0 && OnSourcesChanging) OnSourcesChanging(this);
  ++FChangingCount;
}

void TSourceEventsMultiSink::SourceRemoved(IInterface* source, int32_t index) {
  FSourceChanges.removeAt(index);
  FSourceChanging.removeAt(index);
  if (!FWaitOnAll && OnChangingEvent && IsChangingSignal(source)) OnChangingEvent(this, source);
}

void TSourceEventsMultiSink::AfterDisconnect(IInterface* source, int32_t) {
  if (!IsChangingSignal(source)) return;
  --FChangingCount;
  if (FWaitOnAll && FChangingCount == 0) EndBurst();
}

HRESULT TSourceEventsMultiSink::OnChanging(IInterface* source) {
  return SafeCall([&] {
    const int32_t index = IndexOf(source);
    if (index < 0 || FSourceChanging[index]) return;
    FSourceChanging[index] = true;
    if (FWaitOnAll) {
      if (FChangingCount == 0 && OnSourcesChanging) OnSourcesChanging(this);
    } else if (OnChangingEvent) {
      OnChangingEvent(this, source);
    }
    FChangingCount += TBaseMultiSink::ConnectionCount(index);
  });
}

HRESULT TSourceEventsMultiSink::OnChanged(IInterface* source, uint32_t changes) {
  return SafeCall([&] {
    if (FChangingCount <= 0) {
      // No burst open: a change nobody announced is reported at once.
      if (FWaitOnAll) {
        const int32_t index = IndexOf(source);
        if (index >= 0) FSourceChanges[index] |= changes;
        if (OnSourcesChanged) OnSourcesChanged(this);
      } else if (OnChangedEvent) {
        OnChangedEvent(this, source, changes);
      }
      return;
    }
    const int32_t index = IndexOf(source);
    if (index < 0) return;
    FSourceChanges[index] |= changes;
    if (FSourceChanging[index]) {
      FSourceChanging[index] = false;
      FChangingCount -= TBaseMultiSink::ConnectionCount(index);
      if (FChangingCount == 0 && FWaitOnAll) EndBurst();
    }
    if (!FWaitOnAll && OnChangedEvent) OnChangedEvent(this, source, changes);
  });
}

void TSourceEventsMultiSink::PretendChanges(IInterface* source, uint32_t changes) {
  const int32_t index = IndexOf(source);
  if (index < 0) return;
  if (FWaitOnAll) {
    FSourceChanges[index] |= changes;
    if (OnSourcesChanged) OnSourcesChanged(this);
  } else if (OnChangedEvent) {
    OnChangedEvent(this, source, changes);
  }
}

uint32_t TSourceEventsMultiSink::GetORedChanges() const {
  if (!FWaitOnAll) return 0;
  uint32_t all = 0;
  for (uint32_t c : FSourceChanges) all |= c;
  return all;
}

void TSourceEventsMultiSink::ClearChanges(uint32_t clearThese) {
  for (uint32_t& c : FSourceChanges) c &= ~clearThese;
}
