/*
 * Collects one source per visible trace and hands the list to the installed save hook. When the
 * cursors narrow the range, SpanRange turns their values into one range that all traces share, and
 * SliceOf puts a temporary slice block behind each trace's source. The blocks are gathered in a
 * vector as they are made, and a scope guard hides them on every way out, exceptions included.
 */
#include "graph/save_between_cursors.h"

#include "core/objects/exception.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "graph/dx_graph.h"
#include "graph/graph_cursors.h"
#include "graph/save_data_hook.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/source_captions.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"
#include "workers/bridges/data_outputs.h"

#include <QScopeGuard>

#include <algorithm>
#include <vector>

namespace {

// The slice block of the processing area, known here by its class only.
constexpr QUuid kIOSliceClassGUID = KxGuid("{C176EFFB-E5B0-4A9B-9BEA-90A467B3C4B1}");

// One section over a linear axis from start to end.
TKXDataPtr SpanRange(double start, double end) {
  const ComPtr<IKXDataFactory> axis = CreateDataFactory(nullptr);
  axis->SetStart(start);
  // With a single section, start plus one delta lands on the end: 90 to 270 gives start 90 and
  // delta 180.
  axis->SetDelta(end - start);
  return CreateSectionData(0, 1, axis->Build(), 0, 0, 0);
}

// A slice of range fed by the trace's first source, named after the trace; its output is saved.
ComPtr<ISource> SliceOf(TSinkLine* line, const TKXDataPtr& range, std::vector<ComPtr<ISignal>>& made) {
  const ComPtr<ISignal> block = AvailableSignals().CreateSignal(kIOSliceClassGUID);
  const ComPtr<ISlice> slice = QueryAs<ISlice>(block.get());
  const ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(block.get());
  const ComPtr<ISink> input = QueryAs<ISink>(block.get());
  // Noted before any check can throw, so that the caller's guard also hides a block that proves
  // unusable.
  if (block) made.push_back(block);
  if (!slice || !outputs || !input || outputs->GetOutputCount() == 0)
    throw Exception(QStringLiteral("The data between the cursors cannot be cut out: no slice block is available."));
  const ComPtr<ISource> output = outputs->GetOutput(0);
  // Data before the trigger keeps its negative times in the saved file.
  if (auto* dual = dynamic_cast<TKXDataOutputDual*>(output.get())) dual->SetAllowNegativePreSamples(true);
  slice->SetRange(range);
  slice->SetIsNameTransparent(true);
  // A refused connection abandons the whole save, since the exception leaves before the hook is
  // called.
  if (input->ConnectSource(line->GetSource(0).get()) != connect_result::Done)
    throw Exception(
        QStringLiteral("The data between the cursors cannot be cut out of \"%1\".").arg(GetSinkCaption(line)));
  slice->SetAlias(GetSinkCaption(line));
  return output;
}

}  // namespace

void SaveDataBetweenVCursors(TDXGraph& AGraph) {
  if (AGraph.LineCount() == 0 || !SaveDataHook().SaveObjectData) return;
  double lo = 0, hi = 1;
  TDXGraph::TCursorPair& cursors = AGraph.VCursors();
  if (AGraph.ShowVCursors() && cursors[0] && cursors[1]) {
    lo = std::min(cursors[0]->Position(), cursors[1]->Position());
    hi = std::max(cursors[0]->Position(), cursors[1]->Position());
  }
  // Declared ahead of the guard, so it still exists when the guard runs at scope exit.
  std::vector<ComPtr<ISignal>> slices;
  // The slices leave the signal graph whatever saving did.
  const auto hideSlices = qScopeGuard([&] {
    for (const ComPtr<ISignal>& slice : slices)
      if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(slice.get())) hide->HideNotify();
  });
  TInterfaceList list;
  // Cursors at 0.25 and 0.75 narrow the range; hidden cursors, or cursors at 0 and 1, do not, and
  // the sources then go out uncut. Without a base scale there is no axis to take the cut values
  // from.
  const bool narrowed = (lo > 0 || hi < 1) && AGraph.BottomScales().ScaleCount() > 0;
  TKXDataPtr range;
  if (narrowed) {
    double a = 0, b = 0;
    AGraph.GetVCursorValues(a, b);
    // The values can come in either order; sorting them keeps the delta from turning negative.
    range = SpanRange(std::min(a, b), std::max(a, b));
  }
  for (int32_t i = 0; i < AGraph.LineCount(); ++i) {
    TSinkLine* line = AGraph.GetLine(i);
    const ComPtr<ISource> source = line && line->Visible() ? line->GetSource(0) : nullptr;
    if (!source) continue;
    list.append(QueryAs<IInterface>((narrowed ? SliceOf(line, range, slices) : source).get()));
  }
  if (!list.isEmpty()) SaveDataHook().SaveObjectData(list, {}, 0, {});
}
