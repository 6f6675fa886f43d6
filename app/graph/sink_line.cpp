#include "graph/sink_line.h"

#include "core/iff/iff_helper.h"
#include "graph/dx_graph.h"
#include "signals/events/source_events.h"
#include "signals/signal.h"
#include "signals/signal_interfaces.h"

#include <cmath>
#include <numbers>

namespace {
constexpr uint32_t kRedrawChanges = change::NewData | change::SampleFrequency | change::DataSize;
}

TSinkLine::TSinkLine(TDXGraph* graph) : TCustomSink(nullptr), FGraph(graph), FPersistentID(QUuid::createUuid()) {
  SetMultiConnect(true);
  SetSupportedDataTypesSI(kDrawableDataTypes);
  SetMaxSourceCount(FGraph && FGraph->GraphType() == gtXY ? 3 : 1);
  if (FGraph) {
    DrawStyle = FGraph->DrawStyle();
    if (FGraph->HoldCount() > 0) BeginUpdate();
    FGraph->LineAdded(this);
  }
}

void TSinkLine::CreateObjects() {
  TCustomSink::CreateObjects();
  EventSink().SetWaitOnAll(true);
}

TCoupledScale* TSinkLine::GetScale(int nIndex) const {
  return nIndex == 0 || nIndex == 1 ? FScales[size_t(nIndex)].data() : nullptr;
}

void TSinkLine::SetScale(int nIndex, TCoupledScale* AScale) {
  if (nIndex == 0 || nIndex == 1) FScales[size_t(nIndex)] = AScale;
}

uint32_t TSinkLine::GetNumber() {
  return FGraph && FGraph->IndexOfLine(this) >= 0 ? uint32_t(FGraph->IndexOfLine(this) + 1) : TCustomSink::GetNumber();
}

bool TSinkLine::Connect(TCoupledScale* AScale) {
  if (FConnectingScale) return true;
  FConnectingScale = true;
  struct TClear {
    bool& flag;
    ~TClear() { flag = false; }
  } clear{FConnectingScale};
  const size_t axis = AScale->AxisSourceIndex();
  if (FScales[axis] == AScale) return true;
  if (!AScale->Connect(this)) return false;
  if (AScale->HoldCount() > 0) BeginUpdate();
  if (TCoupledScale* former = FScales[axis]) {
    FScales[axis] = nullptr;
    former->Disconnect(this);
  }
  FScales[axis] = AScale;
  return true;
}

void TSinkLine::Disconnect(TCoupledScale* AScale) {
  for (QPointer<TCoupledScale>& scale : FScales)
    if (scale && scale == AScale) {
      if (AScale->HoldCount() > 0) EndUpdate();
      scale = nullptr;
      AScale->Disconnect(this);
    }
}

TColor TSinkLine::GetInputColor(int32_t) { return FColor; }

void TSinkLine::HideNotify() {
  ComPtr<IInterface> keepAlive(OwnUnknown());
  ReturnSharedColor();
  for (QPointer<TCoupledScale>& scale : FScales)
    if (TCoupledScale* s = scale) Disconnect(s);
  TCustomSink::HideNotify();
  if (FGraph) FGraph->LineRemoved(this);
}

void TSinkLine::ReturnSharedColor() {
  if (!FGotSharedColor) return;
  if (FGraph) FGraph->LineColors().Return(FColor);
  FGotSharedColor = false;
}

void TSinkLine::AssignColor() {
  const ComPtr<ISource> source = GetSource(0);
  if (!source) return;
  if (source->GetColor() != -1) {
    ReturnSharedColor();
    SetColor(source->GetColor());
  } else if (!FGotSharedColor && FGraph) {
    SetColor(FGraph->LineColors().Get(-1));
    FGotSharedColor = true;
  }
}

void TSinkLine::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  for (const QPointer<TCoupledScale>& scale : FScales)
    if (scale) scale->LineColorChanged(this);
  for (int32_t i = 0; i < GetSourceCount(); ++i) {
    const ComPtr<ISource> source = GetSource(i);
    source->LineChanged();
    // A logarithm block passes the trace's colour on to its own inputs.
    if (QueryAs<ILog>(source.get()))
      if (const ComPtr<ISink> sink = QueryAs<ISink>(source.get()))
        for (int32_t k = 0; k < sink->GetSourceCount(); ++k) sink->GetSource(k)->LineChanged();
  }
  if (FGraph && FGraph->GraphType() == gtXY) FOtherData = true;
  Redraw();
}

void TSinkLine::BuildColorArray() {
  FColorArray.resize(256);
  auto level = [](double a) { return int32_t(std::lround(255 * std::pow(std::sin(a), 2))); };
  for (int i = 0; i < 256; ++i) {
    const double a = 0.7 * std::numbers::pi + i * std::numbers::pi / 279;
    FColorArray[size_t(i)] = level(a) + 256 * level(a + std::numbers::pi / 3) + 65536 * level(a + 2 * std::numbers::pi / 3);
  }
}

void TSinkLine::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  InvalidateGraph();
  if (value)
    FErase = false;
  else
    FJustErase = true;
  Redraw();
  OnVisibleChanged.Fire(this);
}

void TSinkLine::SetMarkPeaks(bool value) {
  if (value == FMarkPeaks) return;
  FMarkPeaks = value;
  InvalidateGraph();
}

void TSinkLine::SetPeaksThreshold(double value) {
  if (value == FPeaksThreshold) return;  // NaN always counts as a change
  FPeaksThreshold = value;
  InvalidateGraph();
}

void TSinkLine::SetMarkHarmonics(bool value) {
  if (value == FMarkHarmonics) return;
  FMarkHarmonics = value;
  InvalidateGraph();
}

void TSinkLine::SetHarmonics(int32_t value) {
  value = std::clamp(value, 1, 10000);
  if (value == FHarmonics) return;
  FHarmonics = value;
  InvalidateGraph();
}

void TSinkLine::SetEvenHarmonics(bool value) {
  if (value == FEvenHarmonics) return;
  FEvenHarmonics = value;
  InvalidateGraph();
}

void TSinkLine::SetAdvancedPeakDetection(bool value) {
  if (value == FAdvancedPeakDetection) return;
  FAdvancedPeakDetection = value;
  InvalidateGraph();
}

void TSinkLine::InvalidateGraph() {
  if (FGraph) FGraph->InvalidateAll();
}

void TSinkLine::SourceConnected() {
  FJustErase = false;
  BeginUpdate();
  struct TRelease {
    TSinkLine* line;
    ~TRelease() { line->EndUpdate(); }
  } release{this};
  const int32_t count = GetSourceCount();
  // Every further source must have the sample type of the first.
  SetSupportedDataTypesSI(GetSupportedDataTypesSI() & GetSource(count - 1)->GetDataTypeSI());
  if (count == 1) AssignColor();
  if (count == 3) BuildColorArray();
  if (count <= 2 && FScales[size_t(count - 1)]) FScales[size_t(count - 1)]->LineSourceConnected(this);
  if (count == 1 && FLoadedFromStream && GetMaxSourceCount() == 1) FLoadedFromStream = false;
  if (count == 2 && FLoadedFromStream && GetMaxSourceCount() <= 2) FLoadedFromStream = false;
  EventSink().PretendChanges(GetSource(count - 1).get(), ~uint32_t(0));
  TCustomSink::SourceConnected();
}

void TSinkLine::DisconnectingSource(int32_t index) {
  const bool xy = FGraph && FGraph->GraphType() == gtXY;
  if (!xy && FVisible) EraseNow();
  if (index <= 1 && FScales[size_t(index)]) FScales[size_t(index)]->LineSourceDisconnecting(this, index);
  if (!FReconnecting && (index == 0 || (xy && index == 1))) FDestoyAfterDisconnect = true;
  TCustomSink::DisconnectingSource(index);
}

void TSinkLine::SourceDisconnected() {
  ComPtr<IInterface> keepAlive(OwnUnknown());
  if (GetSourceCount() == 0) SetSupportedDataTypesSI(kDrawableDataTypes);
  if (GetSourceCount() < 3) FColorArray.clear();
  if (FDestoyAfterDisconnect) {
    FDestoyAfterDisconnect = false;
    DisconnectSources();
    HideNotify();
  }
  TCustomSink::SourceDisconnected();
}

void TSinkLine::SourcesChanged(void*) {
  BeginUpdate();
  struct TRelease {
    TSinkLine* line;
    ~TRelease() { line->EndUpdate(); }
  } release{this};
  const uint32_t changes = EventSink().GetORedChanges();
  if (changes & change::General) EventSink().ClearChanges(change::General);
  if (changes & change::Color) {
    AssignColor();
    EventSink().ClearChanges(change::Color);
  }
  if (changes & kRedrawChanges) {
    FOtherData = true;
    Redraw();
    EventSink().ClearChanges();
  }
}

uint32_t TSinkLine::ReconnectSource(int32_t index, ISource* source) {
  if (FGraph && !FGraph->Compatible(source)) return connect_result::NotCompatible;
  FReconnecting = true;
  struct TRestore {
    bool& flag;
    ~TRestore() { flag = false; }
  } restore{FReconnecting};
  TCustomSink::ReconnectSource(index, source);
  if (source) source->LineChanged();
  return connect_result::Done;
}

bool TSinkLine::CanDrawNow() const {
  // A pending paint over the drawing area would draw the trace anyway.
  return FHoldCount == 0 && FGraph && FGraph->isVisible();
}

void TSinkLine::DrawOrInvalidate() {
  if (FGraph->DrawOnlyOnPaint()) {
    FJustErase = false;
    InvalidateGraph();
  } else {
    Draw(sldsMainLayer);
  }
}

void TSinkLine::BeginUpdate() { ++FHoldCount; }

void TSinkLine::EndUpdate() {
  if (FHoldCount > 0) --FHoldCount;
  if ((FOtherData || FJustErase || !FErase) && CanDrawNow()) DrawOrInvalidate();
}

void TSinkLine::Redraw() {
  if (CanDrawNow()) DrawOrInvalidate();
}

void TSinkLine::EraseNow() {
  if (!CanDrawNow()) return;
  FJustErase = true;
  Redraw();
  FErase = false;
}

void TSinkLine::Draw(TSinkLineDrawStage) {
  ++FDrawCount;
  FJustErase = false;
  FOtherData = false;
}

int32_t TSinkLine::LoadedScaleSide(int32_t k, int32_t n) {
  return n > 0 && std::lround((k + 0.1) / n) >= 1 ? 1 : 0;
}

uint32_t TSinkLine::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  h.WriteDWORD("LVIS", FVisible ? 1 : 0);
  h.WriteLongInt("COLR", FGotSharedColor ? -1 : FColor);
  h.WriteLongBool("MRPK", FMarkPeaks);
  h.WriteDouble("PKTH", FPeaksThreshold);
  h.WriteLongBool("MRHM", FMarkHarmonics);
  h.WriteDWORD("NRHM", uint32_t(FHarmonics));
  h.WriteLongBool("EVHM", FEvenHarmonics);
  h.WriteLongBool("ADPD", FAdvancedPeakDetection);
  h.WriteGUID("PSID", FPersistentID);
  return result;
}

uint32_t TSinkLine::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  FLoadedFromStream = true;
  TIFFHelper h(AIFF, AChunk);
  double bounds[2] = {0, 1};
  if (h.GetSize("VISR") >= sizeof bounds && h.Read("VISR", bounds, sizeof bounds)) FVisibleBounds = {bounds[0], bounds[1]};
  SetVisible(h.ReadDWORD("LVIS", 1) != 0);
  if (h.Contains("COLR")) {
    const int32_t color = h.ReadLongInt("COLR", -1);
    if (color != -1) {
      ReturnSharedColor();
      SetColor(color);
    } else if (!FGotSharedColor && FGraph) {
      SetColor(FGraph->LineColors().Get(-1));
      FGotSharedColor = true;
    }
  }
  SetMarkPeaks(h.ReadLongBool("MRPK", false));
  SetPeaksThreshold(h.ReadDouble("PKTH", -50.0));
  SetMarkHarmonics(h.ReadLongBool("MRHM", false));
  SetHarmonics(int32_t(h.ReadDWORD("NRHM", 150)));
  SetEvenHarmonics(h.ReadLongBool("EVHM", true));
  SetAdvancedPeakDetection(h.ReadLongBool("ADPD", true));
  FPersistentID = h.ReadGUID("PSID", FPersistentID);
  return result;
}
