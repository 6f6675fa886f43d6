/*
 * Adds a published link to a graph's proxy sink to the general signal combiner. The link lives in
 * a TObjectRef, which the getter queries for ISink and the setter fills.
 */
#include "graph/graph_signal_combiner.h"

#include "core/objects/object_references.h"
#include "objectmodel/items/published_class.h"

TGraphSignalCombiner::TGraphSignalCombiner(IInterface* controller)
    : TCustomSignalCombiner(controller), FObjectRef(new TObjectRef()) {}

TGraphSignalCombiner::~TGraphSignalCombiner() { FObjectRef->Free(); }

const TPublishedClass* TGraphSignalCombiner::PublishedClass() const {
  // Built once, on the first call, and shared by all instances. The property functions therefore
  // take the object as a parameter; this is captured only to reach the base class's description.
  static const TPublishedClass cls = [this] {
    using T = TGraphSignalCombiner;
    TPublishedClass c(QStringLiteral("TGraphSignalCombiner"), TCustomSignalCombiner::PublishedClass());
    // Published so that the group stores and restores the link with its members.
    c.Publish<T>().Property(
        "GraphSinkProxy",
        [](const T& t) { return ComPtr<IInterface>(QueryAs<IInterface>(const_cast<T&>(t).GetGraphSinkProxy().get())); },
        [](T& t, const ComPtr<IInterface>& proxy) { t.SetGraphSinkProxy(QueryAs<ISink>(proxy.get()).get()); });
    return c;
  }();
  return &cls;
}

ComPtr<ISink> TGraphSignalCombiner::GetGraphSinkProxy() { return QueryAs<ISink>(FObjectRef->IFace().get()); }

void TGraphSignalCombiner::SetGraphSinkProxy(ISink* proxy) { FObjectRef->SetIFace(proxy); }

bool TGraphSignalCombiner::GetOwnInterface(const QUuid& iid, void** obj) {
  // Only IGraphSignals is answered here; other interfaces are left to the base class.
  if (iid == IGraphSignals::IID) return Provide<IGraphSignals>(this, obj);
  return TCustomSignalCombiner::GetOwnInterface(iid, obj);
}
