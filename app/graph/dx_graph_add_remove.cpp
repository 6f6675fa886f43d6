// SPDX-License-Identifier: GPL-3.0-or-later
// Toggling sources in a graph, and copying the processing objects of another graph that feed
// traces taken over from it.

#include "graph/coupled_scale.h"
#include "graph/dx_graph.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"

#include <vector>

namespace {

// Toggles sources in the graph and copies the processing blocks that another graph owns. The
// single-source calls wrap their source in a list and share the code of the multiple ones. A
// toggle first offers a lone source to a waiting bottom scale, then removes traces that already
// show the sources, and only when there were none adds new ones. Copying walks from a trace's
// source up through the blocks feeding it and rebuilds that chain from its inputs down.
TInterfaceList ListOf(ISource* source) {
  TInterfaceList list;
  if (source) list.append(QueryAs<IInterface>(source));
  return list;
}

// The other channel of a channel of a two-channel instrument; null for any other source.
ComPtr<ISource> PartnerChannel(ISource* source) {
  const ComPtr<IChannel> channel = QueryAs<IChannel>(source);
  const ComPtr<IInstrument> instrument = channel ? channel->GetInstrument() : nullptr;
  // Only channels numbered 0 and 1 have a partner, and 1 - nr swaps them: 0 gives 1, 1 gives 0.
  if (!instrument || instrument->GetChannelCount() != 2) return nullptr;
  const int32_t nr = channel->GetChannelNr();
  if (nr != 0 && nr != 1) return nullptr;
  return QueryAs<ISource>(instrument->GetChannel(1 - nr).get());
}

std::vector<ComPtr<ISource>> SourcesOf(const TInterfaceList& list) {
  std::vector<ComPtr<ISource>> sources;
  // Entries that are not sources are dropped, so the result can be shorter than the list.
  for (const ComPtr<IInterface>& entry : list)
    if (ComPtr<ISource> source = QueryAs<ISource>(entry.get())) sources.push_back(std::move(source));
  return sources;
}

}  // namespace

TSinkLine* TDXGraph::ConnectToWaitingBottomScale(ISource* source) {
  if (FGraphType != gtXY || !source) return nullptr;
  for (int i = 0; i < FBottomScales->ScaleCount(); ++i) {
    auto* scale = dynamic_cast<TCoupledScale*>(FBottomScales->Scales(i));
    // The first compatible waiting scale that has a waiting line decides. If connecting to it
    // fails, the result is null and no further scale is tried, so the caller goes on with its
    // normal toggle.
    if (scale && scale->IsWaitingForSource() && scale->Compatible(source))
      if (TSinkLine* waiting = scale->GetWaitingLine())
        return source->ConnectSink(waiting) == connect_result::Done ? waiting : nullptr;
  }
  return nullptr;
}

bool TDXGraph::CanAddRemove(ISource* ASource) const { return CanAddRemoveMultiple(ListOf(ASource)); }

bool TDXGraph::CanAddRemoveMultiple(const TInterfaceList& SrcList) const {
  // An empty list is refused, and one incompatible entry refuses the whole list.
  if (SrcList.isEmpty()) return false;
  for (const ComPtr<IInterface>& entry : SrcList)
    if (!Compatible(QueryAs<ISource>(entry.get()).get())) return false;
  return true;
}

void TDXGraph::AddRemove(ISource* ASource) { AddRemoveMultiple(ListOf(ASource)); }

void TDXGraph::AddRemoveMultiple(const TInterfaceList& SrcList) {
  const std::vector<ComPtr<ISource>> sources = SourcesOf(SrcList);
  if (sources.size() == 1 && ConnectToWaitingBottomScale(sources[0].get())) return;
  // Shown already, directly or through blocks: the toggle takes the traces away.
  bool removed = false;
  // The ComPtr holds the line while HideNotify runs, and counting down keeps the remaining indexes
  // valid if the line leaves the list.
  for (const ComPtr<ISource>& source : sources)
    for (int32_t i = LineCount() - 1; i >= 0; --i)
      if (const ComPtr<TSinkLine> line(GetLine(i)); line && line->IsInput(source.get(), false)) {
        line->HideNotify();
        removed = true;
      }
  // One removal settles the whole call: with A shown and B not, toggling both takes A away and
  // does not add B.
  if (removed) return;
  // In an XY graph, a lone channel of a two-channel instrument is added together with its partner
  // as one pair.
  if (FGraphType == gtXY && sources.size() == 1)
    if (const ComPtr<ISource> partner = PartnerChannel(sources[0].get())) {
      Add(sources[0].get(), partner.get(), TAlign::alLeft);
      return;
    }
  for (const ComPtr<ISource>& source : sources) AddEx(source.get(), ChannelSide(source.get()));
}

TInterfaceList TDXGraph::CloneSourceIfIOInLIst(const TInterfaceList& SrcList, const TDXGraph& AObjectOwner) {
  // Each block of the other graph is copied once per call, so traces that shared it share its copy.
  std::vector<ComPtr<IMIMO>> originals, copies;
  // A std::function, because the lambda has to call itself for the inputs of each block.
  const std::function<TInterfaceList(const TInterfaceList&)> treat = [&](const TInterfaceList& list) {
    TInterfaceList result;
    for (const ComPtr<IInterface>& entry : list) {
      const ComPtr<ISource> source = QueryAs<ISource>(entry.get());
      if (!source) continue;
      const ComPtr<IMIMO> block = QueryAs<IMIMO>(source.get());
      // Sources that do not come from a block owned by the other graph are passed on as they are,
      // so the copies read from the same origin.
      if (!block || !AObjectOwner.IsSubObject(block.get())) {
        result.append(QueryAs<IInterface>(source.get()));
        continue;
      }
      // Blocks are compared by their IInterface pointer, since one object may be reached through
      // different interface pointers.
      const ComPtr<IInterface> identity = QueryAs<IInterface>(block.get());
      size_t k = 0;
      while (k < originals.size() && QueryAs<IInterface>(originals[k].get()) != identity) ++k;
      if (k == originals.size()) {
        TInterfaceList inputs;
        for (int32_t i = 0; i < block->GetSourceCount(); ++i)
          inputs.append(QueryAs<IInterface>(block->GetSource(i).get()));
        // Inputs are treated before the block itself is copied: for a chain X to Y to trace, X's
        // copy exists by the time Y's copy is connected.
        const TInterfaceList treated = treat(inputs);
        // Memory holds are cloned with true, and are neither marked as auto-created nor set to
        // disconnect when they have no sources.
        const bool hold = bool(QueryAs<IMemHold>(block.get()));
        const ComPtr<IMIMO> copy = QueryAs<IMIMO>(block->Clone(hold).get());
        // A block that cannot be cloned drops this source from the result. It is not recorded
        // either, so another source from the same block tries again.
        if (!copy) continue;
        if (!hold) copy->SetAutoCreated(true);
        for (const ComPtr<IInterface>& input : treated) copy->ConnectSource(QueryAs<ISource>(input.get()).get());
        // Set after the connect loop, so the copy does not carry this flag while its inputs are
        // still missing.
        if (!hold) copy->SetDisconnectOnNoSources(true);
        copy->SetDisconnectOnNoSink(true);
        AddSubObject(copy.get());
        originals.push_back(block);
        copies.push_back(copy);
      }
      // Outputs are matched by index: a trace on output 1 of the original gets output 1 of the
      // copy. Without a matching output the source is left out.
      const int32_t output = originals[k]->IndexOfOutput(source.get());
      if (const ComPtr<ISource> copied = output >= 0 ? copies[k]->GetOutput(output) : nullptr)
        result.append(QueryAs<IInterface>(copied.get()));
    }
    return result;
  };
  return treat(SrcList);
}
