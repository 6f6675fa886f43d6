#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The sink that stands for a graph in the signal graph, in its complete form: it owns no sources
// but shows the graph's traces as its sources, asked afresh at every call. Sources of the
// graph's own processing objects (reference holds, converters) stand in for those objects;
// reference traces are left out. Connecting adds a trace, disconnecting frees the traces the
// source feeds, and the object follows the graph's name, type and traces through its change
// events.

#include "graph/sink_dx_graph_proxy.h"

#include <memory>
#include <vector>

class TObjectReferences;

class TGraphSinkProxy : public TSinkDXGraphProxy {
 public:
  // Change flags of the proxy: its sources, its graph type, its name.
  static constexpr uint32_t kSourcesChanged = 0x02000000;
  static constexpr uint32_t kGraphTypeChanged = 0x08000000;
  static constexpr uint32_t kNameChanged = 0x10000000;

  explicit TGraphSinkProxy(IInterface* controller);
  ~TGraphSinkProxy() override;

  void SetDXGraph(TDXGraph* graph) override;

  ComPtr<ISource> GetSource(int32_t index) override;
  int32_t GetSourceCount() override;
  ComPtr<ISinkInput> GetInput(int32_t index) override;
  int32_t GetInputCount() override { return GetSourceCount() + 1; }
  bool GetDeleteOnNoSources() override { return false; }
  void SetDeleteOnNoSources(bool) override {}
  bool Compatible(ISource* source) override;
  uint32_t ConnectSource(ISource* source) override;
  uint32_t ReconnectSource(int32_t index, ISource* source) override;
  uint32_t DisconnectSource(ISource* source) override;
  uint32_t DisconnectSourceByIndex(int32_t index) override;
  uint32_t DisconnectSources() override;
  QString GetName(int32_t nDepth, TNameFlags options) override;
  int32_t GetImageIndex() override;
  void HideNotify() override;

 protected:
  void CreateObjects() override;
  void GraphEvent(TDXGraph* graph, TDXGraphEvent event) override;
  void DoSourceChanged(void* sender, IInterface* source, uint32_t changes) override;

 private:
  // A source as the walk finds it: the trace or graph-owned processing object it feeds, and its
  // position there.
  struct TLeaf {
    ComPtr<ISink> holder;
    int32_t index;
    ComPtr<ISource> source;
  };
  std::vector<TLeaf> Leaves();
  std::vector<ComPtr<ISink>> ReferenceFreeLines() const;
  void Walk(ISink* sink, std::vector<TLeaf>& leaves);
  void Rescan();
  void WatchObject(IInterface* object);
  void SourcesChangedNotice();

  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FGraphSinkReferences;
};

// Makes every new graph's proxy one of these.
void InstallGraphSinkProxy();
