/*
 * Keeps one process-wide provider and calls it anew for each request, so the graph pointer is not
 * cached here and can change between calls.
 */
#include "graph/tool_graph.h"

namespace {
TToolGraphProvider& Provider() {
  static TToolGraphProvider provider;
  return provider;
}
}  // namespace

void SetMainToolGraphProvider(TToolGraphProvider provider) { Provider() = std::move(provider); }

IToolGraph* MainToolGraph() { return Provider() ? Provider()() : nullptr; }

void SwitchBottomScale(IToolGraph* graph, TTextFormat from, TTextFormat to) {
  if (graph && graph->BottomScaleCount() > 0 && graph->BottomScaleTextFormat() == from)
    graph->SetBottomScaleTextFormat(to);
}
