// SPDX-License-Identifier: GPL-3.0-or-later
// The graph's scale containers: the value scales it places in them, and the widths of the side
// containers, where an empty side opposite a filled one keeps a narrow strip for the bottom scale's tab,
// and the hint of a container that holds value scales.

#include "graph/dx_graph.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/coupled_scale.h"
#include "graph/graph_settings.h"
#include "graph/grid.h"
#include "graph/scale_container.h"

namespace {
constexpr int32_t kEmptySidesWidth = 30;
}  // namespace

void TDXGraph::HookScaleContainers() {
  for (TScaleContainer* side : {FLeftScales, FRightScales}) {
    side->OnScaleAdded = [this](TScaleContainer* sender) {
      UpdateContainerHint(sender);
      SideScaleAdded(sender);
    };
    side->OnScaleRemoved = [this](TScaleContainer* sender) {
      UpdateContainerHint(sender);
      SideScaleRemoved(sender);
    };
  }
  FBottomScales->OnScaleAdded = FBottomScales->OnScaleRemoved = [this](TScaleContainer* sender) {
    UpdateContainerHint(sender);
    if (!FDestroying) FOnEvent.Fire(this, DXGraphEvent_BottomScaleCountChanged);
  };
  // A container that grows or shrinks across its scales moves the plot and the bottom scales' ends.
  for (TScaleContainer* container : {FLeftScales, FRightScales, FBottomScales})
    container->OnSizeChanged = [this](TScaleContainer*) { LayoutChanged(); };
}

void TDXGraph::UpdateContainerHint(TScaleContainer* container) {
  bool coupled = false;
  for (int i = 0; i < container->ScaleCount() && !coupled; ++i)
    coupled = dynamic_cast<TCoupledScale*>(container->Scales(i)) != nullptr;
  container->setToolTip(coupled ? UIString(KXID_THE_SCALES_ARE_COUPLED) : QString());
}

void TDXGraph::SetOverlapWidth(TScaleContainer* container) {
  const TTabPosSet tabs = FBottomScales->TabPosition();
  if (tabs == kTabNone) {
    container->resize(FMinScaleOverlapWidth, container->height());
  } else if ((container == FLeftScales && (tabs & kTabBegin)) || (container == FRightScales && (tabs & kTabEnd))) {
    container->resize(FMinScaleOverlapWidth + FBottomScales->TabSize(), container->height());
  }
}

void TDXGraph::SideScaleAdded(TScaleContainer* container) {
  if (FDestroying) return;
  TScaleContainer* opposite = container == FLeftScales ? FRightScales : FLeftScales;
  if (container->ScaleCount() == 1 && opposite->ScaleCount() == 0) SetOverlapWidth(opposite);
}

void TDXGraph::SideScaleRemoved(TScaleContainer* container) {
  if (FDestroying || container->ScaleCount() != 0) return;
  TScaleContainer* opposite = container == FLeftScales ? FRightScales : FLeftScales;
  if (opposite->ScaleCount() > 0) {
    SetOverlapWidth(container);
  } else {
    FLeftScales->resize(kEmptySidesWidth, FLeftScales->height());
    FRightScales->resize(kEmptySidesWidth, FRightScales->height());
  }
}

void TDXGraph::HookGrid() {
  FGrid->SetRect(&FDrawRect);
  FGrid->Generate();
  FGrid->OnRedrawNeeded = [this](TGrid*) { InvalidateAll(); };
  FGrid->OnXChanged = [this](TGrid* grid) {
    if (!FDestroying && grid->ScaleX()) grid->ScaleX()->GridChanged();
  };
  FGrid->OnYChanged = [this](TGrid*) {
    if (FDestroying) return;
    for (TScaleContainer* side : {FLeftScales, FRightScales})
      for (int i = 0; i < side->ScaleCount(); ++i) side->Scales(i)->GridChanged();
  };
}

void TDXGraph::JoinGrid(TCustomScale* scale) {
  scale->SetGridPos(scale->Orientation() == ooHorizontal ? &FGrid->rXLabel() : &FGrid->rYLabel());
  scale->SetSettings(FSettings->ScaleSettings());
}

TCoupledScale* TDXGraph::NewScale(TAlign align) {
  TScaleContainer* container = align == TAlign::alLeft     ? FLeftScales
                               : align == TAlign::alRight  ? FRightScales
                               : align == TAlign::alBottom ? FBottomScales
                                                           : nullptr;
  const TObjectPosition position = align == TAlign::alRight ? opRight : align == TAlign::alBottom ? opBottom : opLeft;
  auto* scale = new TCoupledScale(align == TAlign::alBottom ? ooHorizontal : ooVertical, position, container, this);
  scale->installEventFilter(this);
  JoinGrid(scale);
  // A range changed by hand or by zooming no longer matches the chosen axis layout.
  scale->OnChanged = [this](TCustomMinMax* sender) {
    if (FDestroying) return;
    ValueWindowScaleChanged(sender);
    UpdateResetZoom();
    UpdateAxisLayoutActions();
  };
  if (container) container->InsertComponent(scale);
  return scale;
}
