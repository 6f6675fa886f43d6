#include "main/reference_switches.h"

#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/sink_line.h"
#include "graph/trace_feeds.h"
#include "main/param_strings.h"

#include <QStringList>

namespace {

bool IsAll(const QString& part) {
  return part.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0 ||
         part.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
}

// Applies the specification to every graph it names: all lines, or the line at its index when
// the graph has it.
template <class AllLines, class OneLine>
void ForReferenceSpec(TDXView& view, const QString& spec, AllLines all, OneLine one) {
  TReferenceSpec parsed;
  if (!ParseReferenceSpec(spec, view.GraphCount(), parsed)) return;
  for (const int32_t index : parsed.graphs) {
    TDXGraph* graph = view.GetGraph(index);
    if (!graph) continue;
    if (parsed.line < 0)
      all(*graph);
    else if (parsed.line < graph->LineCount())
      one(*graph, parsed.line);
  }
}

void TakeSwitches(TParamStrings& params, const QString& name, TDXView& view, void (*apply)(TDXView&, const QString&)) {
  for (int32_t i = params.IndexOfSwitch(name); i > 0 && i + 1 < params.Count(); i = params.IndexOfSwitch(name)) {
    const QString spec = params[i + 1];
    params.DeleteItems({i, i + 1});
    apply(view, spec);
  }
}

}  // namespace

bool ParseReferenceSpec(const QString& spec, int32_t graphCount, TReferenceSpec& result) {
  const QStringList parts = spec.split(u',');
  if (parts.size() != 2) return false;
  TReferenceSpec parsed;
  const QString graph = parts[0].trimmed(), line = parts[1].trimmed();
  bool ok = false;
  if (IsAll(graph)) {
    for (int32_t i = 0; i < graphCount; ++i) parsed.graphs.push_back(i);
  } else {
    const int32_t n = graph.toInt(&ok);
    if (!ok || n < 1 || n > graphCount) return false;
    parsed.graphs.push_back(n - 1);
  }
  if (!IsAll(line)) {
    const int32_t m = line.toInt(&ok);
    if (!ok || m < 1) return false;
    parsed.line = m - 1;
  }
  result = std::move(parsed);
  return true;
}

void ApplyCreateRef(TDXView& view, const QString& spec) {
  ForReferenceSpec(
      view, spec, [](TDXGraph& graph) { emit graph.ReferenceRequested(-1); },
      [](TDXGraph& graph, int32_t line) { emit graph.ReferenceRequested(line); });
}

void ApplyDeleteRef(TDXView& view, const QString& spec) {
  ForReferenceSpec(
      view, spec, [](TDXGraph& graph) { graph.DeleteReferences(); },
      [](TDXGraph& graph, int32_t line) {
        if (TSinkLine* reference = graph.GetLine(line); reference && IsFedByMemHold(reference)) reference->HideNotify();
      });
}

void ApplyReferenceSwitches(TParamStrings& params, TDXView& view) {
  TakeSwitches(params, QStringLiteral("DeleteRef"), view, ApplyDeleteRef);
  TakeSwitches(params, QStringLiteral("CreateRef"), view, ApplyCreateRef);
}
