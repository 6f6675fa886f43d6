// SPDX-License-Identifier: GPL-3.0-or-later
// How a trace changes its sources: a reconnection that swaps one source without the upstream
// blocks or the scales giving up meanwhile, the scales a loaded trace makes again, and the
// removal of the processing objects the graph made for a source that leaves.

#include "core/objects/common_interfaces.h"
#include "graph/dx_graph.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"

#include <QPointer>
#include <QScopeGuard>

namespace {

using TBlocks = std::vector<ComPtr<IMIMO>>;

bool Contains(const TBlocks& blocks, IMIMO* block) {
  const ComPtr<IInterface> identity = QueryAs<IInterface>(block);
  for (const ComPtr<IMIMO>& b : blocks)
    if (QueryAs<IInterface>(b.get()) == identity) return true;
  return false;
}

// The graph's own blocks at and above source, depth first; the walk passes only through them.
void CollectGraphBlocks(TDXGraph* graph, ISource* source, TBlocks& found) {
  const ComPtr<IMIMO> block = QueryAs<IMIMO>(source);
  if (!block || !graph->IsSubObject(block.get()) || Contains(found, block.get())) return;
  found.push_back(block);
  for (int32_t i = 0; i < block->GetSourceCount(); ++i) CollectGraphBlocks(graph, block->GetSource(i).get(), found);
}

struct TBlockFlags {
  ComPtr<IMIMO> block;
  bool disconnectOnNoSink;
  bool deleteOnNoSink;
};

}  // namespace

uint32_t TSinkLine::ReconnectSource(int32_t index, ISource* source) {
  if (FGraph && !FGraph->Compatible(source)) return connect_result::NotCompatible;
  if (index < 0 || index > GetSourceCount()) return connect_result::NoObject;
  std::vector<ComPtr<ISource>> sources;
  for (int32_t i = 0; i < GetSourceCount(); ++i) sources.push_back(GetSource(i));
  if (index == int32_t(sources.size()))
    sources.emplace_back(source);
  else
    sources[size_t(index)] = ComPtr<ISource>(source);

  // No block upstream may disconnect or delete itself while it briefly has no sink.
  std::vector<TBlockFlags> blocks;
  for (const ComPtr<ISource>& s : sources)
    if (const ComPtr<IMIMO> block = QueryAs<IMIMO>(s.get())) {
      blocks.push_back({block, block->GetDisconnectOnNoSink(), block->GetDeleteOnNoSink()});
      block->SetDisconnectOnNoSink(false);
      block->SetDeleteOnNoSink(false);
    }
  std::array<bool, 2> scaleFlags{};
  for (size_t axis = 0; axis < FScales.size(); ++axis)
    scaleFlags[axis] = FScales[axis] && FScales[axis]->DestroyIfNoSources;
  // The base scale would free itself when the trace's sources leave it for a moment.
  QPointer<TSourceSinkScale> base =
      FGraph ? dynamic_cast<TSourceSinkScale*>(FGraph->BottomScales().Scales(0)) : nullptr;
  const bool baseFlag = base && base->DestroyIfNoSources;
  if (base) base->DestroyIfNoSources = false;

  FReconnecting = true;
  FReconnectSources = sources;
  const auto restore = qScopeGuard([&] {
    for (const TBlockFlags& b : blocks) {
      if (b.disconnectOnNoSink) b.block->SetDisconnectOnNoSink(true);
      if (b.deleteOnNoSink) b.block->SetDeleteOnNoSink(true);
    }
    for (size_t axis = 0; axis < FScales.size(); ++axis)
      if (FScales[axis]) FScales[axis]->DestroyIfNoSources = scaleFlags[axis];
    if (base) base->DestroyIfNoSources = baseFlag;
    FReconnecting = false;
    FReconnectSources.clear();
  });
  const ComPtr<IInterface> keepAlive(OwnUnknown());
  DisconnectSources();
  for (const ComPtr<ISource>& s : sources)
    if (s) ConnectSource(s.get());
  if (source) source->LineChanged();
  return connect_result::Done;
}

void TSinkLine::HideGraphObjects(int32_t index) {
  if (!FGraph) return;
  TBlocks found;
  CollectGraphBlocks(FGraph, GetSource(index).get(), found);
  if (found.empty()) return;
  TBlocks reconnected;
  for (const ComPtr<ISource>& s : FReconnectSources) CollectGraphBlocks(FGraph, s.get(), reconnected);
  for (const ComPtr<IMIMO>& block : found)
    if (!Contains(reconnected, block.get()))
      if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(block.get())) hide->HideNotify();
}

void TSinkLine::CreateLoadedScale(int32_t count) {
  if (!FLoadedFromStream || !FGraph) return;
  if (count == 1 && !FScales[0]) {
    if (GetMaxSourceCount() == 1) FLoadedFromStream = false;
    const int32_t loaded = FGraph->LinesLoaded();
    const int32_t k = FGraph->IndexOfLine(this);
    const bool right = loaded > 0 && k >= 0 && LoadedScaleSide(k, loaded) == 1;
    TCoupledScale* scale = FGraph->NewScale(right ? TAlign::alRight : TAlign::alLeft);
    if (Connect(scale)) {
      scale->SetMinMax(FVisibleBounds.rLow, FVisibleBounds.rHigh);
    } else if (scale->LineCount() == 0) {
      scale->deleteLater();
    }
  } else if (count == 2 && !FScales[1]) {
    if (GetMaxSourceCount() <= 2) FLoadedFromStream = false;
    TCoupledScale* scale = FGraph->NewScale(TAlign::alBottom);
    if (!Connect(scale) && scale->LineCount() == 0) scale->deleteLater();
  }
}
