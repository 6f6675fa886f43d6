/*
 * Lets a graph take part in the signal graph as a sink without holding sources itself: a
 * connection request goes on to the bound graph, and the graph's renaming comes back as a general
 * change. New proxies come from an installed factory or, without one, from this class.
 */
#include "graph/sink_dx_graph_proxy.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/dx_graph.h"
#include "signals/signal.h"
#include "signals/signal_interfaces.h"

#include <utility>

namespace {

TSinkDXGraphProxyFactory& ProxyFactory() {
  static TSinkDXGraphProxyFactory factory;
  return factory;
}

}  // namespace

TSinkDXGraphProxy::TSinkDXGraphProxy(IInterface* controller) : TCustomSink(controller) {
  // The proxy keeps no source of its own; ConnectSource gives them to the graph instead of the
  // base class.
  SetMaxSourceCount(0);
  SetSupportedDataTypesSI(kDrawableDataTypes);
  SetName(UIString(KXID_GRAPH));
}

TSinkDXGraphProxy::~TSinkDXGraphProxy() {
  // Without this the graph's event would call a destroyed proxy. The pointer is plain, so a graph
  // that dies first must be unbound with SetDXGraph(nullptr).
  if (FDXGraph) FDXGraph->OnEvent().Remove(this, &TSinkDXGraphProxy::GraphEvent);
}

void TSinkDXGraphProxy::SetDXGraph(TDXGraph* graph) {
  if (graph == FDXGraph) return;
  if (FDXGraph) FDXGraph->OnEvent().Remove(this, &TSinkDXGraphProxy::GraphEvent);
  FDXGraph = graph;
  if (FDXGraph) FDXGraph->OnEvent().Add(this, &TSinkDXGraphProxy::GraphEvent);
}

uint32_t TSinkDXGraphProxy::ConnectSource(ISource* source) {
  if (!source) return connect_result::NoObject;
  if (!FDXGraph || !FDXGraph->Compatible(source)) return connect_result::NotCompatible;
  return FDXGraph->AddSource(source) ? connect_result::Done : connect_result::NotCompatible;
}

bool TSinkDXGraphProxy::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IProxy::IID) return Provide<IProxy>(this, obj);
  return TCustomSink::GetOwnInterface(iid, obj);
}

void TSinkDXGraphProxy::GraphEvent(TDXGraph*, TDXGraphEvent event) {
  // Whatever shows the graph's name in the signal graph follows its renaming.
  if (event == DXGraphEvent_NameChanged) Changed(change::General);
}

TSinkDXGraphProxyFactory SetSinkDXGraphProxyFactory(TSinkDXGraphProxyFactory factory) {
  // Returning the former factory lets a caller put it back later.
  return std::exchange(ProxyFactory(), std::move(factory));
}

ComPtr<TSinkDXGraphProxy> NewSinkDXGraphProxy() {
  if (ProxyFactory()) return ProxyFactory()();
  return ComPtr<TSinkDXGraphProxy>(NewObject<TSinkDXGraphProxy>(nullptr));
}
