// SPDX-License-Identifier: GPL-3.0-or-later
// Putting sources into a graph: one trace per source on a value scale of the side asked for,
// XY traces of two sources, and the entries that choose the graph type and the side.

#include "graph/coupled_scale.h"
#include "graph/dx_graph.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/trace_feeds.h"
#include "signals/object_drag.h"
#include "signals/settings/instrument_interfaces.h"

#include <QPointer>

#include <cmath>

namespace {

// Turns sources into traces. AddSource, DragDrop and AddMultipleEx choose a side and lead to
// AddEx, which settles the graph type and prepares the source, and then to one of the two Add
// methods. These connect sources first and scales second, inside a line update, and undo their own
// work if a step fails. The graph type follows the source's domain while the graph has no bottom
// scale.
TGraphType GraphTypeOfDomain(TDomain domain) {
  return domain == dmFrequency ? gtFrequency : domain == dmBin ? gtBin : gtTime;
}

// Tells a trace made for a failed attempt to leave the graph.
void Discard(TSinkLine* line) { line->HideNotify(); }

}  // namespace

TAlign TDXGraph::ChannelSide(ISource* source) {
  const ComPtr<IChannel> channel = QueryAs<IChannel>(source);
  if (!channel) return TAlign::alLeft;
  const ComPtr<IInstrument> instrument = channel->GetInstrument();
  const uint32_t count = instrument ? instrument->GetChannelCount() : 0;
  if (count == 0) return TAlign::alLeft;
  // Splits the channels into a left and a right half. With four channels, 0 and 1 give 0.025 and
  // 0.275, which round to 0 and go left; 2 and 3 give 0.525 and 0.775 and go right. Without the
  // 0.1, channel 2 would give exactly 0.5, which rounds to the even 0 and would put it on the
  // left.
  return std::nearbyint((channel->GetChannelNr() + 0.1) / count) == 0 ? TAlign::alLeft : TAlign::alRight;
}

TSinkLine* TDXGraph::Add(ISource* ASource, TAlign AAlign, TCoupledScale* AScale) {
  if (!ASource) return nullptr;
  // Read before the trace is added, because a new trace can itself make the layout outdated. Only
  // a layout that was current is applied again at the end.
  const bool layoutCurrent = !AxisLayoutOutdated();
  if (FGraphType == gtXY) {
    // An XY graph can change its type for a single source only while it has no traces.
    if (!FLines.empty() || ASource->GetDomain() > dmBin) return nullptr;
    SetGraphType(GraphTypeOfDomain(ASource->GetDomain()));
    if (FGraphType == gtXY) return nullptr;  // the user kept the XY graph
  }
  const ComPtr<TSinkLine> line(NewLine());
  line->BeginUpdate();
  // The threshold is in decibels and becomes a plain ratio for a linear source: -40 gives 10 to
  // the power -2, or 0.01.
  if (!IsLogarithmicSource(ASource)) line->SetPeaksThreshold(std::pow(10.0, line->PeaksThreshold() / 20));
  if (ASource->ConnectSink(line.get()) != connect_result::Done) {
    // The update is closed before the trace is discarded, so BeginUpdate and EndUpdate stay paired
    // on the failure paths too.
    line->EndUpdate();
    Discard(line.get());
    return nullptr;
  }
  // Remembers a scale made here, as a scale passed in belongs to the caller and must survive a
  // failure. QPointer turns null if the scale is deleted in the meantime, which prevents a second
  // delete.
  QPointer<TCoupledScale> made;
  const TAlign side = AAlign == TAlign::alLeft ? TAlign::alLeft : TAlign::alRight;
  TCoupledScale* scale = AScale ? AScale : (made = NewScale(side)).data();
  if (!line->Connect(scale)) {
    line->EndUpdate();
    Discard(line.get());
    if (made) delete made.data();
    return nullptr;
  }
  line->EndUpdate();
  if (layoutCurrent) ApplyAxisLayout();
  // Closing the update or applying the layout may have made the trace leave the graph, so it is
  // returned only if it is still listed.
  return IndexOfLine(line.get()) >= 0 ? line.get() : nullptr;
}

TSinkLine* TDXGraph::Add(ISource* ASource, ISource* BSource, TAlign AAlign, TCoupledScale* AScale,
                         TCoupledScale* BScale) {
  if (!ASource) return nullptr;
  if (FGraphType != gtXY) {
    // A graph can turn into an XY graph only while it is empty and the first source is in the time
    // domain.
    if (!FLines.empty() || ASource->GetDomain() != dmTime) return nullptr;
    SetGraphType(gtXY);
    if (FGraphType != gtXY) return nullptr;
  }
  const ComPtr<TSinkLine> line(NewLine());
  line->BeginUpdate();
  // BSource may be null: AddEx starts an XY trace that way with one source. The first source must
  // connect first, as the order decides which one is source 0.
  const bool connected = ASource->ConnectSink(line.get()) == connect_result::Done &&
                         (!BSource || BSource->ConnectSink(line.get()) == connect_result::Done);
  if (!connected) {
    line->EndUpdate();
    Discard(line.get());
    return nullptr;
  }
  QPointer<TCoupledScale> madeV, madeH;
  const TAlign side = AAlign == TAlign::alLeft ? TAlign::alLeft : TAlign::alRight;
  TCoupledScale* vertical = AScale ? AScale : (madeV = NewScale(side)).data();
  TCoupledScale* horizontal = BScale ? BScale : (madeH = NewScale(TAlign::alBottom)).data();
  // Both scales must accept the trace. If either refuses, the trace goes and so do the scales made
  // above, leaving no empty ones behind.
  if (!line->Connect(horizontal) || !line->Connect(vertical)) {
    line->EndUpdate();
    Discard(line.get());
    if (madeV) delete madeV.data();
    if (madeH) delete madeH.data();
    return nullptr;
  }
  line->EndUpdate();
  ValueWindowLineConnected(line.get());  // its scales are known only now
  return IndexOfLine(line.get()) >= 0 ? line.get() : nullptr;
}

TSinkLine* TDXGraph::AddEx(ISource* ASource, TAlign AAlign, TCoupledScale* AScale) {
  if (!ASource) return nullptr;
  // An empty base scale left in place would count below and keep the old graph type.
  DropEmptyBaseScale();
  if (FBottomScales->ScaleCount() == 0 && FGraphType != gtXY) SetGraphType(GraphTypeOfDomain(ASource->GetDomain()));
  if (FGraphType == gtXY) return Add(ASource, nullptr, AAlign, AScale, nullptr);
  // Spectra stay in decibels while every trace's value scale is logarithmic, with the preset
  // they share when the new source is of the same kind (power or not).
  bool logarithmic = false;
  TIOLogPreset common = IOLogPreset_None;
  if (FGraphType == gtFrequency) {
    // Holds for an empty frequency graph as well, so its first spectrum also starts logarithmic.
    logarithmic = true;
    for (size_t i = 0; i < FLines.size(); ++i) {
      const TCoupledScale* scale = FLines[i]->GetScale(0);
      if (!scale || !scale->Logarithmic()) {
        logarithmic = false;
        break;
      }
      // The first trace sets the preset and a different one resets it to none. This sticks:
      // presets A, B, A end as none, because the last A is compared with none.
      const TIOLogPreset preset = scale->GetLogarithmicPreset();
      if (i == 0)
        common = preset;
      else if (preset != common)
        common = IOLogPreset_None;
    }
  }
  // Taken from the source as given, since the prepared one may have another unit.
  const TIOLogPreset own = DefaultLogPreset(ASource->GetUnit());
  const ComPtr<ISource> prepared = PrepareSource(ASource);
  TSinkLine* line = prepared ? Add(prepared.get(), AAlign, AScale) : nullptr;
  // The shared preset is used when both it and the new source's are the power preset, or neither
  // is. A power source joining traces with a voltage-type preset gets none instead.
  if (line && logarithmic)
    if (TCoupledScale* scale = line->GetScale(0))
      scale->SetLogarithmic(true, (common == IOLogPreset_dB_from_Power) == (own == IOLogPreset_dB_from_Power)
                                      ? common
                                      : IOLogPreset_None);
  return line;
}

TSinkLine* TDXGraph::AddMultipleEx(const TInterfaceList& SrcList, TAlign AAlign, TCoupledScale* AScale,
                                   TCoupledScale* BScale) {
  const TInterfaceList& sources = SrcList;
  // Two sources become one XY trace only if they share a time base; otherwise each is added by
  // itself.
  if (FGraphType == gtXY && sources.size() == 2 && SourcesShareTimeBase(sources))
    return Add(QueryAs<ISource>(sources[0].get()).get(), QueryAs<ISource>(sources[1].get()).get(), AAlign, AScale,
               BScale);
  TSinkLine* last = nullptr;
  for (const ComPtr<IInterface>& entry : sources)
    if (const ComPtr<ISource> source = QueryAs<ISource>(entry.get())) last = AddEx(source.get(), AAlign, AScale);
  // The result belongs to the last usable source, so it is null if that one failed, even when
  // earlier ones were added.
  return last;
}

TSinkLine* TDXGraph::AddSource(ISource* source) {
  if (!Compatible(source)) return nullptr;
  // A bottom scale waiting for a source comes first; a new trace on the channel's side is made
  // only if none takes it.
  if (TSinkLine* waiting = ConnectToWaitingBottomScale(source)) return waiting;
  return AddEx(source, ChannelSide(source));
}

bool TDXGraph::DragOver(const TObjectDrag* drag) const {
  if (!drag) return false;
  TInterfaceList sources;
  drag->GetSources(sources);
  // The empty list is ruled out separately, because all_of is true for it. One unsuitable source
  // refuses the whole drag.
  return !sources.isEmpty() && std::all_of(sources.begin(), sources.end(), [this](const ComPtr<IInterface>& entry) {
    return Compatible(QueryAs<ISource>(entry.get()).get());
  });
}

TSinkLine* TDXGraph::DragDrop(const TObjectDrag& drag, int32_t X) {
  TInterfaceList sources;
  drag.GetSources(sources);
  if (sources.isEmpty()) return nullptr;
  // The middle of the plot divides the sides: from 100 to 500 it is 300, so 299 goes left and 300
  // right.
  const TAlign side = X < (FDrawRect.Left + FDrawRect.Right) / 2 ? TAlign::alLeft : TAlign::alRight;
  return AddMultipleEx(sources, side);
}
