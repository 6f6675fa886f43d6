#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The tool dialogs' view of a graph. The graph is asked for at every call, since a dialog may
// outlive it; without one every call does nothing.

#include "graph/tool_graph.h"

#include <functional>

class TCustomScale;
class TDXGraph;

class TDXToolGraph final : public IToolGraph {
 public:
  // graph returns the current graph, or null when there is none.
  explicit TDXToolGraph(std::function<TDXGraph*()> graph) : FGraph(std::move(graph)) {}

  void Add(ISource* source, TMyAlign align) override;
  int32_t BottomScaleCount() override;
  TTextFormat BottomScaleTextFormat() override;
  void SetBottomScaleTextFormat(TTextFormat format) override;
  bool GetShowValueWindow() override;
  void SetShowValueWindow(bool show) override;
  void SetShowVCursors(bool show) override;
  void SetMeasurements(const QList<TStdMeasurement>& rows) override;

 private:
  TDXGraph* Graph() const { return FGraph ? FGraph() : nullptr; }
  TCustomScale* FirstBottomScale() const;

  std::function<TDXGraph*()> FGraph;
};
