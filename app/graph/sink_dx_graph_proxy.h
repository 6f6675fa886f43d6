#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The sink that stands for a graph in the signal graph: sources connected to it become traces
// of the graph. This is its least form; the main window's start-up installs the complete one
// through the factory.

#include "graph/dx_graph_event.h"
#include "signals/custom_sink.h"
#include "signals/signal_interfaces.h"

#include <functional>

class TDXGraph;

class TSinkDXGraphProxy : public TCustomSink, public virtual IProxy {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{A1A7098B-5763-4B17-ABB5-1E7A2063A338}");
  static constexpr const char* kClassName = "TSinkDXGraphProxy";
  static constexpr uint32_t kDrawableDataTypes = 0xDDC00;

  explicit TSinkDXGraphProxy(IInterface* controller);
  ~TSinkDXGraphProxy() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSinkDXGraphProxy>(); }
  TFourChars GetChunkTypeID() override { return "SGPR"; }

  TDXGraph* DXGraph() const { return FDXGraph; }
  // Moves the proxy's event handler from the old graph to the new one; null unbinds.
  virtual void SetDXGraph(TDXGraph* graph);
  // Hands the source to the graph, which shows it as a trace; refused without a graph.
  uint32_t ConnectSource(ISource* source) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  virtual void GraphEvent(TDXGraph* graph, TDXGraphEvent event);

 private:
  TDXGraph* FDXGraph = nullptr;
};

using TSinkDXGraphProxyFactory = std::function<ComPtr<TSinkDXGraphProxy>()>;
// Installs the maker of every new graph's proxy (none restores the least form) and returns the
// one it replaces.
TSinkDXGraphProxyFactory SetSinkDXGraphProxyFactory(TSinkDXGraphProxyFactory factory);
ComPtr<TSinkDXGraphProxy> NewSinkDXGraphProxy();
