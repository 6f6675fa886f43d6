// SPDX-License-Identifier: GPL-3.0-or-later
// The graph type and what keeps the graph consistent with it: which sources it takes, the base
// scale of time, frequency and bin graphs, the update bracket and the switches into and out of XY.

#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/message_dialogs.h"
#include "graph/base_scales.h"
#include "graph/collector_sources.h"
#include "graph/coupled_scale.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "core/resources/kx_strings.h"
#include "graph/graph_action_images.h"
#include "graph/grid.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "signals/active_signals.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"

namespace {

constexpr QUuid kFFTClassGUID = KxGuid("{B092F0E1-12F5-40EA-B8AC-687D82203AAA}");

// The sources of a trace that are neither memory holds nor logarithmic converters. An XY trace's
// vertical source comes first and its horizontal one second; xFirst collects them the other way
// round, as the X source first.
void CollectPlainSources(TSinkLine* line, bool firstOnly, std::vector<ComPtr<ISource>>& collected,
                         bool xFirst = false) {
  const int32_t count = line->GetSourceCount();
  for (int32_t i = 0; i < count; ++i) {
    const ComPtr<ISource> source = line->GetSource(xFirst && count >= 2 && i < 2 ? 1 - i : i);
    if (source && !QueryAs<IMemHold>(source.get()) && !QueryAs<ILog>(source.get())) {
      collected.push_back(source);
      if (firstOnly) return;
    }
  }
}

// The first sink of the source that is a spectrum block with a rectangular window: its output.
ComPtr<ISource> RectangleSpectrumOf(ISource* source) {
  for (int32_t i = 0; i < source->GetSinkCount(); ++i) {
    const ComPtr<ISink> sink = source->GetSink(i);
    const ComPtr<IFFT> fft = QueryAs<IFFT>(sink.get());
    const ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(sink.get());
    if (fft && outputs && fft->GetWindowType() == wtRectangle && outputs->GetOutputCount() > 0)
      return outputs->GetOutput(0);
  }
  return {};
}

}  // namespace

bool TDXGraph::Compatible(ISource* source) const {
  if (!source || (source->GetDataTypeSI() & TSinkLine::kDrawableDataTypes) == 0) return false;
  const TDomain domain = source->GetDomain();
  const bool empty = FLines.empty();
  switch (FGraphType) {
    case gtTime: return empty || domain == dmTime;
    case gtFrequency: return empty || domain == dmFrequency || domain == dmTime;
    case gtXY: return domain != dmFrequency;
    case gtBin: return empty || domain == dmBin;
  }
  return false;
}

ComPtr<ISource> TDXGraph::PrepareSource(ISource* source) {
  if (!source) return {};
  if (FGraphType == gtTime) return RecordLikeTheTraces(*this, source);
  if (FGraphType != gtFrequency || source->GetDomain() != dmTime) return ComPtr<ISource>(source);
  if (ComPtr<ISource> spectrum = RectangleSpectrumOf(source)) return spectrum;
  const ComPtr<ISignal> made = AvailableSignals().CreateSignal(kFFTClassGUID);
  const ComPtr<IMIMO> block = QueryAs<IMIMO>(made.get());
  if (!block) return {};
  made->SetAutoCreated(true);
  block->SetDeleteOnNoSources(true);
  block->SetDeleteOnNoSink(true);
  if (block->ConnectSource(source) != connect_result::Done) {
    if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(made.get())) hide->HideNotify();
    return {};
  }
  ActiveSignals().Add(made.get());
  return block->GetOutputCount() > 0 ? block->GetOutput(0) : ComPtr<ISource>();
}

void TDXGraph::BeginUpdate() {
  if (FHoldCount == 0)
    for (const ComPtr<TSinkLine>& line : std::vector<ComPtr<TSinkLine>>(FLines)) line->BeginUpdate();
  ++FHoldCount;
}

void TDXGraph::EndUpdate() {
  if (FHoldCount <= 0) return;
  if (--FHoldCount > 0) return;
  HoldBackBlt();
  for (const ComPtr<TSinkLine>& line : std::vector<ComPtr<TSinkLine>>(FLines)) line->EndUpdate();
  ReleaseBackBlt();
}

void TDXGraph::UpdateScaleRanges() {
  BeginUpdate();
  struct TRelease {
    TDXGraph* graph;
    ~TRelease() { graph->EndUpdate(); }
  } release{this};
  for (TScaleContainer* container : {FLeftScales, FRightScales, FBottomScales})
    for (int i = 0; i < container->ScaleCount(); ++i) container->Scales(i)->UpdateRange();
}

bool TDXGraph::XYSwitchAllowed(TGraphType type, std::vector<ComPtr<ISource>>& collected) {
  if (FLines.empty()) return true;
  if (FGraphType == gtTime && type == gtXY && FLines.size() == 2) {
    for (const ComPtr<TSinkLine>& line : FLines) CollectPlainSources(line.get(), true, collected);
    return true;
  }
  if (FGraphType == gtXY && type == gtTime) {
    // X on the left, Y on the right.
    for (const ComPtr<TSinkLine>& line : FLines) CollectPlainSources(line.get(), false, collected, true);
    return true;
  }
  const uint32_t text =
      FGraphType == gtTime ? KXID_CHANGING_THE_GRAPH_TYPE_REMOVES : KXID_CHANGING_THE_GRAPH_TYPE_REMOVES_1000DE;
  return MessageDlgIDs({text}, TMessageKind::Confirmation, Buttons({mbYes, mbCancel})) == mrYes;
}

void TDXGraph::SetGraphType(TGraphType type) {
  if (type == FGraphType) return;
  const bool xySwitch = type == gtXY || FGraphType == gtXY;
  std::vector<ComPtr<ISource>> collected;
  if (xySwitch) {
    if (!XYSwitchAllowed(type, collected)) return;
    if (!FLines.empty()) DeleteLines();
    DropEmptyBaseScale();
  }
  if (FGraphType == gtXY) FreeBackBuffer();  // only XY graphs keep one regardless of the setting
  FGraphType = type;

  const bool xy = type == gtXY;
  FActions.acYt->setChecked(!xy);
  FActions.acXY->setChecked(xy);
  FActions.acToggleXY->setChecked(xy);
  SetActionImage(FActions.acToggleXY, xy ? 80 : 81, FView ? FView->GraphToolBarImages() : nullptr);
  FActions.acSmoothDrawing->setEnabled(!xy);
  FActions.acDrawStyle->setVisible(type == gtTime);
  if (type != gtTime) FDrawStyle = dsNoInterpolation;
  FActions.acSnapVCursors->setEnabled(!xy);
  FActions.acShowZeroH->setVisible(type == gtTime);
  if (type != gtTime) SetShowZeroH(false);
  FActions.acShowPhaseCursors->setVisible(type == gtTime);
  if (type != gtTime) SetShowPhaseCursors(false);
  FScrollBar->SetShowVCursors(FShowVCursors && !xy);
  UpdateBaseAxisTypeAction();

  if (xySwitch) {
    FGrid->SetSquared(xy);
    InvalidateAll();
    if (type == gtTime) {
      const size_t half = collected.size() / 2;
      for (size_t i = 0; i < collected.size(); ++i)
        Add(collected[i].get(), i < half ? TAlign::alLeft : TAlign::alRight);
    } else if (collected.size() == 2) {
      // The first trace's source becomes X, the horizontal source.
      Add(collected[1].get(), collected[0].get(), TAlign::alLeft);
    }
    // The value window of the new kind takes the place of the old one.
    if (ShowValueWindow()) {
      SetShowValueWindow(false);
      SetShowValueWindow(true);
    }
  }
  FOnEvent.Fire(this, DXGraphEvent_GraphTypeChanged);
}

TSourceScale* TDXGraph::NewBaseScale() {
  TSourceScale* scale = FGraphType == gtTime  ? static_cast<TSourceScale*>(new TSourceTimeScale(this))
                        : FGraphType == gtBin ? static_cast<TSourceScale*>(new TSourceBinScale(this))
                                              : static_cast<TSourceScale*>(new TSourceFreqScale(this));
  scale->installEventFilter(this);
  FGrid->SetScaleX(scale);
  JoinGrid(scale);
  FBottomScales->InsertComponent(scale);
  scale->SetMinMax(FScrollBar->Bounds());
  scale->OnChanged = [this](TCustomMinMax* sender) {
    if (!FDestroying) HorizontalRangeChanged(sender);
  };
  scale->OnBeginUpdate = [this](TCustomScale*) { BeginUpdate(); };
  scale->OnCancelUpdate = [this](TCustomScale*) {
    if (FHoldCount > 0) --FHoldCount;
  };
  scale->OnEndUpdate = [this](TCustomScale*) { EndUpdate(); };
  scale->OnGetAutoChangingAllowed = [this](TSourceScale*, bool& allowed) {
    allowed = !FScrollBar->IsUserManipulating();
  };
  scale->OnSampleStepCountChanged = [this](TCustomScale* sender) {
    SampleStepCountChanged();
    if (sender->AxisType() == atLog) FGrid->Invalidate();
  };
  HorizontalRangeChanged(scale);
  scale->setToolTip(UIString(KXID_DOUBLE_CLICK_TO_EDIT_IT));
  FActions.acSnapVCursors->setVisible(scale->AxisType() != atLog);
  return scale;
}

void TDXGraph::DeleteLines() {
  while (!FLines.empty()) {
    const ComPtr<TSinkLine> line = FLines.front();
    line->HideNotify();
    // A trace without its graph link is dropped here.
    if (!FLines.empty() && FLines.front() == line) LineRemoved(line.get());
  }
  FLineColors.Reset();
}

void TDXGraph::DropEmptyBaseScale(ISource* AJoining) {
  auto* base = dynamic_cast<TSourceScale*>(FBottomScales->Scales(0));
  if (!base || base->SourceCount() != 0 || !base->DestroyIfNoSources) return;
  // A base scale whose last source left frees itself from the event loop; a new trace or type
  // must not find it meanwhile. One loaded without sources is kept, with what it stored, for the
  // source of its domain that the desktop connects.
  const bool waitsForIt = !base->FreeingItself() && AJoining && base->Domain() == AJoining->GetDomain();
  if (!waitsForIt) delete base;
}

void TDXGraph::ConnectBaseScale(TSinkLine* line) {
  if (!line || line->GetSourceCount() == 0) return;
  if (FGraphType != gtXY && line->GetSourceCount() == 1) {
    const ComPtr<ISource> first = line->GetSource(0);
    DropEmptyBaseScale(first.get());
    auto* base = dynamic_cast<TSourceSinkScale*>(FBottomScales->Scales(0));
    if (!base) {
      const TDomain domain = first->GetDomain();
      SetGraphType(domain == dmFrequency ? gtFrequency : domain == dmBin ? gtBin : gtTime);
      base = NewBaseScale();
    }
    base->Add(first.get());
    base->DestroyIfNoSources = true;
  }
  ValueWindowLineConnected(line);
  FollowConnectedSource(line);
}

void TDXGraph::LineSourcesChanged(TSinkLine* line, int32_t index) {
  if (!line) return;
  if (FGraphType != gtXY && !FDestroying && index == 0)
    if (auto* base = dynamic_cast<TSourceSinkScale*>(FBottomScales->Scales(0)))
      if (const ComPtr<ISource> source = line->GetSource(index)) base->Remove(source.get());
  ValueWindowLineDisconnecting(line, index);
  FollowDisconnectingSource(line, index);
}
