// SPDX-License-Identifier: GPL-3.0-or-later
// Scale tabs dropped on a graph: a side scale of this graph changes sides; a value scale of
// another graph is copied here with its traces (their processing objects copied along) and moved
// unless Ctrl is held.

#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "coregui/resources/small_controls.h"
#include "graph/coupled_scale.h"
#include "graph/dx_graph.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "signals/signal_interfaces.h"

#include <map>

namespace {

TCoupledScale* PressedScale(const TScaleContainer* container) {
  return container ? dynamic_cast<TCoupledScale*>(container->Scales(container->Pressed())) : nullptr;
}

// The settings of one scale given to another through a chunk stream, without lines.
void CopyScaleSettings(TCoupledScale* from, TCoupledScale* to) {
  TMemoryStream memory;
  const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  from->SaveToIFFStream(iff.get(), chunk, parent, 0);
  to->LoadFromIFFStream(iff.get(), chunk, 0);
  to->ClearLineNumbers();
}

}  // namespace

bool TDXGraph::DragOverScaleContainer(const TScaleContainer* AContainer, int32_t X) const {
  if (!AContainer || !PressedScale(AContainer)) return false;
  const bool leftHalf = X < (FDrawRect.Left + FDrawRect.Right) / 2;
  if (AContainer == FBottomScales) return false;
  if (AContainer == FLeftScales) return !leftHalf;
  if (AContainer == FRightScales) return leftHalf;
  if (AContainer->Orientation() != ooVertical) return false;
  const TDXGraph* other = PressedScale(AContainer)->Graph();
  return other && (FLines.empty() || other->GraphType() == FGraphType);
}

void TDXGraph::DragDropScaleContainer(TScaleContainer* AContainer, int32_t X) {
  if (!DragOverScaleContainer(AContainer, X)) return;
  TCoupledScale* scale = PressedScale(AContainer);
  const TAlign side = X < (FDrawRect.Left + FDrawRect.Right) / 2 ? TAlign::alLeft : TAlign::alRight;
  if (AContainer == FLeftScales || AContainer == FRightScales) {
    TScaleContainer* target = side == TAlign::alLeft ? FLeftScales : FRightScales;
    AContainer->RemoveScale(scale);
    scale->SetSide(side == TAlign::alLeft ? opLeft : opRight);
    target->InsertComponent(scale);
    scale->setVisible(true);
    return;
  }
  CopyScaleWithLines(scale, side);
  // Ctrl copies; without it the scale leaves its graph, taking its traces along.
  if (!(KeyShiftState() & ssCtrl)) delete scale;
}

void TDXGraph::CopyScaleWithLines(TCoupledScale* AScale, TAlign ASide) {
  const TDXGraph* other = AScale->Graph();
  if (!other) return;
  BeginUpdate();
  struct TRelease {
    TDXGraph* graph;
    ~TRelease() { graph->EndUpdate(); }
  } release{this};
  if (FLines.empty()) SetGraphType(other->GraphType());
  const int32_t subObjectsBefore = SubObjectCount();
  TCoupledScale* vertical = NewScale(ASide);
  CopyScaleSettings(AScale, vertical);
  // XY traces that shared a horizontal scale share its copy.
  std::map<TCoupledScale*, TCoupledScale*> horizontals;
  for (int i = 0; i < AScale->LineCount(); ++i) {
    TSinkLine* dragged = AScale->GetLine(i);
    TInterfaceList sources;
    for (int32_t k = 0; k < dragged->GetSourceCount(); ++k)
      sources.append(QueryAs<IInterface>(dragged->GetSource(k).get()));
    TCoupledScale* horizontal = nullptr;
    if (TCoupledScale* draggedHorizontal = dragged->GetScale(1)) {
      TCoupledScale*& copy = horizontals[draggedHorizontal];
      if (!copy) {
        copy = NewScale(TAlign::alBottom);
        CopyScaleSettings(draggedHorizontal, copy);
      }
      horizontal = copy;
    }
    sources = CloneSourceIfIOInLIst(sources, *other);
    const ComPtr<TSinkLine> line(NewLine());
    line->BeginUpdate();
    struct TLineRelease {
      TSinkLine* line;
      ~TLineRelease() { line->EndUpdate(); }
    } lineRelease{line.get()};
    for (const ComPtr<IInterface>& source : sources) line->ConnectSource(QueryAs<ISource>(source.get()).get());
    // After the sources, which would otherwise give the trace a colour of the pool.
    line->AssignSettings(*dragged);
    if (horizontal) line->Connect(horizontal);
    line->Connect(vertical);
  }
  for (int32_t i = subObjectsBefore; i < SubObjectCount(); ++i)
    if (QueryAs<IMemHold>(SubObject(i))) {
      AddReferenceButton(SubObject(i));
      FActions.miDeleteRefs->setEnabled(true);
    }
}
