/*
 * Ties one trace of a graph to its sources, its two coupled scales and its stored settings.
 * Connecting a source sets the colour, scales and menu items; losing a required one takes the
 * trace off the graph. Changes only mark what is pending and ask for a redraw, which happens at
 * once or when the last hold is released. BeginUpdate and EndUpdate must therefore be paired.
 */
#include "graph/sink_line.h"

#include "core/iff/iff_helper.h"
#include "core/resources/app_config.h"
#include "core/resources/text_ids.h"
#include "graph/coupled_scale.h"
#include "graph/dx_graph.h"
#include "graph/fft_window_check.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/events/source_events.h"
#include "signals/signal.h"
#include "signals/signal_interfaces.h"

#include <cmath>
#include <numbers>

namespace {
constexpr uint32_t kRedrawChanges = change::NewData | change::SampleFrequency | change::DataSize;
}  // namespace

const TPublishedClass* TSinkLine::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TSinkLine;
    TPublishedClass c(QStringLiteral("TSinkLine"), TCustomSink::PublishedClass());
    c.Publish<T>()
        .Property("Visible", &T::Visible, &T::SetVisible)
        .Property("MarkPeaks", &T::MarkPeaks, &T::SetMarkPeaks)
        .Property("PeaksThreshold", &T::PeaksThreshold, &T::SetPeaksThreshold)
        .Property("MarkHarmonics", &T::MarkHarmonics, &T::SetMarkHarmonics)
        .Property("Harmonics", &T::Harmonics, &T::SetHarmonics)
        .Property("EvenHarmonics", &T::EvenHarmonics, &T::SetEvenHarmonics)
        .Property("AdvancedPeakDetection", &T::AdvancedPeakDetection, &T::SetAdvancedPeakDetection);
    return c;
  }();
  return &cls;
}

TSinkLine::TSinkLine(TDXGraph* graph) : TCustomSink(nullptr), FGraph(graph), FPersistentID(QUuid::createUuid()) {
  SetMultiConnect(true);
  SetSupportedDataTypesSI(kDrawableDataTypes);
  // An XY trace takes two sources for its axes and a third one, for which SourceConnected builds
  // the colour table.
  SetMaxSourceCount(FGraph && FGraph->GraphType() == gtXY ? 3 : 1);
  if (FGraph) {
    DrawStyle = FGraph->DrawStyle();
    // A trace made while the graph is held starts with a hold too, so it can't draw before that is
    // released.
    if (FGraph->HoldCount() > 0) BeginUpdate();
    FGraph->LineAdded(this);
  }
}

void TSinkLine::CreateObjects() {
  TCustomSink::CreateObjects();
  RegisterItems();
  EventSink().SetWaitOnAll(true);
}

void TSinkLine::RegisterItems() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->Clear();  // the trace shows none of the items of its bases
  const auto add = [&](const char* name, uint32_t text) {
    items->RegisterInterfaceItem(this, name, text, kUICategorySettings);
  };
  add("Visible", KXID_VISIBLE_100521);
  add("MarkPeaks", KXID_MARK_PEAKS);
  add("PeaksThreshold", KXID_PEAKS_THRESHOLD);
  add("MarkHarmonics", KXID_MARK_HARMONICS);
  add("Harmonics", KXID_HARMONICS);
  add("EvenHarmonics", KXID_EVEN_HARMONICS);
  add("AdvancedPeakDetection", KXID_ADVANCED_PEAK_DETECTION);
  auto* harmonics = dynamic_cast<TKxPropertyObject*>(items->InterfaceItemObjectOf("Harmonics"));
  // The same limits as the clamp in SetHarmonics; change both together. The item must be
  // registered before it is looked up here.
  harmonics->AddAttributeIntMin(1);
  harmonics->AddAttributeIntMax(10000);
  items->SetEnabled(QStringList{"PeaksThreshold", "Harmonics", "EvenHarmonics"}, false);
  items->SetAdvanced("AdvancedPeakDetection", true);
  items->SetVisible("AdvancedPeakDetection", AppConfigGraphLineShowAdvancedPeakDetection());
}

// The marks shown depend on graph and source: an XY graph shows none, a source in the time domain
// only the peak items, and one in the frequency domain the harmonics too.
void TSinkLine::UpdateItemVisibility() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  const bool xy = FGraph && FGraph->GraphType() == gtXY;
  const ComPtr<ISource> source = GetSource(0);
  const bool spectrum = !xy && source && source->GetDomain() == dmFrequency;
  items->SetVisible(QStringList{"MarkPeaks", "PeaksThreshold"}, !xy);
  items->SetVisible(QStringList{"MarkHarmonics", "Harmonics", "EvenHarmonics"}, spectrum);
  items->SetVisible("AdvancedPeakDetection", spectrum && AppConfigGraphLineShowAdvancedPeakDetection());
}

void TSinkLine::UpdateMarkItemStates() {
  TKxInterfaceItemListObjectForward* items = InterfaceItems();
  items->SetEnabled("PeaksThreshold", FMarkPeaks);
  items->SetEnabled(QStringList{"Harmonics", "EvenHarmonics"}, FMarkHarmonics);
  items->SetEnabled("AdvancedPeakDetection", FMarkPeaks || FMarkHarmonics);
}

void TSinkLine::ItemChanged(const char* itemName) { InterfaceItems()->Changed(QString::fromLatin1(itemName)); }

TCoupledScale* TSinkLine::GetScale(int nIndex) const {
  return nIndex == 0 || nIndex == 1 ? FScales[size_t(nIndex)].data() : nullptr;
}

void TSinkLine::SetScale(int nIndex, TCoupledScale* AScale) {
  if (nIndex == 0 || nIndex == 1) FScales[size_t(nIndex)] = AScale;
}

// Counts from 1 in the order of the graph's lines, so index 0 gives 1. A trace not in the list
// falls back to the base number.
uint32_t TSinkLine::GetNumber() {
  return FGraph && FGraph->IndexOfLine(this) >= 0 ? uint32_t(FGraph->IndexOfLine(this) + 1) : TCustomSink::GetNumber();
}

bool TSinkLine::Connect(TCoupledScale* AScale) {
  // Trace and scale join by calling each other. The flag answers a nested call with true instead
  // of starting over, and the guard clears it on each way out.
  if (FConnectingScale) return true;
  FConnectingScale = true;
  struct TClear {
    bool& flag;
    ~TClear() { flag = false; }
  } clear{FConnectingScale};
  const size_t axis = AScale->AxisSourceIndex();
  if (FScales[axis] == AScale) return true;
  // When the scale started the pair, it completes the joining itself.
  const bool scaleStarted = AScale->IsConnecting();
  // A refusal leaves before anything changes, so the trace keeps its former scale.
  if (!AScale->Connect(this)) return false;
  // Takes over the hold of a held scale; Disconnect gives it back.
  if (AScale->HoldCount() > 0) BeginUpdate();
  if (TCoupledScale* former = FScales[axis]) {
    // The slot is emptied first, so a call back into Disconnect for the former scale finds nothing
    // to undo.
    FScales[axis] = nullptr;
    former->Disconnect(this);
  }
  FScales[axis] = AScale;
  if (!scaleStarted) AScale->ConvertJoiningLine(this);
  return true;
}

void TSinkLine::Disconnect(TCoupledScale* AScale) {
  for (QPointer<TCoupledScale>& scale : FScales)
    if (scale && scale == AScale) {
      if (AScale->HoldCount() > 0) EndUpdate();
      // Cleared before the scale is told, which ends the mutual calls: a nested Disconnect no
      // longer finds the scale.
      scale = nullptr;
      AScale->Disconnect(this);
    }
}

void TSinkLine::AssignSettings(const TSinkLine& from) {
  SetVisible(from.FVisible);
  // A colour from the graph's shared pool is not copied; this trace then keeps the one it has.
  if (!from.FGotSharedColor) {
    ReturnSharedColor();
    SetColor(from.FColor);
  }
  // Taken as they stand: switching marks on by hand would offer another window for the spectrum.
  FMarkPeaks = from.FMarkPeaks;
  FPeaksThreshold = from.FPeaksThreshold;
  FMarkHarmonics = from.FMarkHarmonics;
  FHarmonics = from.FHarmonics;
  FEvenHarmonics = from.FEvenHarmonics;
  FAdvancedPeakDetection = from.FAdvancedPeakDetection;
  DrawStyle = from.DrawStyle;
  UpdateMarkItemStates();
  InvalidateGraph();
}

TColor TSinkLine::GetInputColor(int32_t) { return FColor; }

void TSinkLine::HideNotify() {
  // Leaving scales and sources can drop the last outside reference, while members are still used
  // down to LineRemoved.
  ComPtr<IInterface> keepAlive(OwnUnknown());
  ReturnSharedColor();
  // Disconnect empties the slot being visited, hence the separate pointer.
  for (QPointer<TCoupledScale>& scale : FScales)
    if (TCoupledScale* s = scale) Disconnect(s);
  TCustomSink::HideNotify();
  if (FGraph) FGraph->LineRemoved(this);
}

// Gives back whatever FColor holds, so it must run before SetColor puts in another colour;
// otherwise the pool would receive a colour it did not lend.
void TSinkLine::ReturnSharedColor() {
  if (!FGotSharedColor) return;
  if (FGraph) FGraph->LineColors().Return(FColor);
  FGotSharedColor = false;
}

void TSinkLine::AssignColor() {
  const ComPtr<ISource> source = GetSource(0);
  if (!source) return;
  // -1 means the source has no colour of its own. The trace then borrows one from the pool, once:
  // a further call keeps the borrowed colour.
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
  // The legend and the reference pictures show the colour too.
  if (FGraph && !FGraph->Destroying()) FGraph->LineSourceChanged(this);
  // Set before Redraw, so that the new colour is still drawn by EndUpdate if the trace is held
  // now.
  if (FGraph && FGraph->GraphType() == gtXY) FOtherData = true;
  Redraw();
}

// Three squared sines, 60 degrees apart, give the low, middle and high byte. Entry 0 starts at 126
// degrees with the levels 167, 3 and 213. The 256 steps cover less than the full period of 279, so
// the last colours don't run into the first.
void TSinkLine::BuildColorArray() {
  FColorArray.resize(256);
  auto level = [](double a) { return int32_t(std::lround(255 * std::pow(std::sin(a), 2))); };
  for (int i = 0; i < 256; ++i) {
    const double a = 0.7 * std::numbers::pi + i * std::numbers::pi / 279;
    FColorArray[size_t(i)] =
        level(a) + 256 * level(a + std::numbers::pi / 3) + 65536 * level(a + 2 * std::numbers::pi / 3);
  }
}

void TSinkLine::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  InvalidateGraph();
  // Either flag makes EndUpdate draw later if Redraw is refused during a hold.
  if (value)
    FErase = false;
  else
    FJustErase = true;
  Redraw();
  OnVisibleChanged.Fire(this);
  ItemChanged("Visible");
}

void TSinkLine::SetMarkPeaks(bool value) {
  if (value == FMarkPeaks) return;
  // Only switching on makes the offer, and it comes before the flag and the display change.
  if (value) OfferNuttallWindow(this);
  FMarkPeaks = value;
  InvalidateGraph();
  UpdateMarkItemStates();
  ItemChanged("MarkPeaks");
}

void TSinkLine::SetPeaksThreshold(double value) {
  if (value == FPeaksThreshold) return;  // NaN always counts as a change
  FPeaksThreshold = value;
  InvalidateGraph();
  ItemChanged("PeaksThreshold");
}

void TSinkLine::SetMarkHarmonics(bool value) {
  if (value == FMarkHarmonics) return;
  if (value) OfferNuttallWindow(this);
  FMarkHarmonics = value;
  InvalidateGraph();
  UpdateMarkItemStates();
  ItemChanged("MarkHarmonics");
}

void TSinkLine::SetHarmonics(int32_t value) {
  // Clamped before the comparison, so asking for 20000 when 10000 is set changes nothing and fires
  // no event.
  value = std::clamp(value, 1, 10000);
  if (value == FHarmonics) return;
  FHarmonics = value;
  InvalidateGraph();
  ItemChanged("Harmonics");
}

void TSinkLine::SetEvenHarmonics(bool value) {
  if (value == FEvenHarmonics) return;
  FEvenHarmonics = value;
  InvalidateGraph();
  ItemChanged("EvenHarmonics");
}

void TSinkLine::SetAdvancedPeakDetection(bool value) {
  if (value == FAdvancedPeakDetection) return;
  FAdvancedPeakDetection = value;
  InvalidateGraph();
  ItemChanged("AdvancedPeakDetection");
}

void TSinkLine::InvalidateGraph() {
  if (FGraph) FGraph->InvalidateAll();
}

void TSinkLine::SourceConnected() {
  FJustErase = false;
  // Holds drawing until the trace is fully set up. The guard clears FConnectingSource before
  // EndUpdate, as that may draw at once.
  BeginUpdate();
  FConnectingSource = true;
  struct TRelease {
    TSinkLine* line;
    ~TRelease() {
      line->FConnectingSource = false;
      line->EndUpdate();
    }
  } release{this};
  const int32_t count = GetSourceCount();
  // Every further source must have the sample type of the first.
  SetSupportedDataTypesSI(GetSupportedDataTypesSI() & GetSource(count - 1)->GetDataTypeSI());
  if (count == 1) AssignColor();
  if (count == 3) BuildColorArray();
  // Source 0 belongs to scale 0 and source 1 to scale 1; the third source has no scale.
  if (count <= 2 && FScales[size_t(count - 1)]) FScales[size_t(count - 1)]->LineSourceConnected(this);
  CreateLoadedScale(count);
  if (FGraph) FGraph->ConnectBaseScale(this);
  UpdateItemVisibility();
  // All bits are set, among them the name, colour and data changes that SourcesChanged tests.
  EventSink().PretendChanges(GetSource(count - 1).get(), ~uint32_t(0));
  if (FGraph) FGraph->UpdateReferencesMenu();
  TCustomSink::SourceConnected();
}

// Runs while the source is still connected, so the scale and the graph can still reach it.
void TSinkLine::DisconnectingSource(int32_t index) {
  const bool xy = FGraph && FGraph->GraphType() == gtXY;
  if (!xy && FVisible) EraseNow();
  if (index <= 1 && FScales[size_t(index)]) FScales[size_t(index)]->LineSourceDisconnecting(this, index);
  if (FGraph) FGraph->LineSourcesChanged(this, index);
  // A trace can't go on without its first source, nor an XY trace without its second. The mark is
  // acted on in SourceDisconnected, once the source is gone; a reconnection does not set it.
  if (!FReconnecting && (index == 0 || (xy && index == 1))) FDestoyAfterDisconnect = true;
  HideGraphObjects(index);
  TCustomSink::DisconnectingSource(index);
}

void TSinkLine::SourceDisconnected() {
  // HideNotify may release the last reference, yet the base class is still called afterwards.
  ComPtr<IInterface> keepAlive(OwnUnknown());
  // Connecting narrows the accepted types to those of the first source; only an empty trace
  // accepts all drawable types again.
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
  // While this hold lasts, the Redraw calls below do nothing. The guard's EndUpdate then draws
  // once for all changes together, unless an outer hold remains.
  BeginUpdate();
  struct TRelease {
    TSinkLine* line;
    ~TRelease() { line->EndUpdate(); }
  } release{this};
  const uint32_t changes = EventSink().GetORedChanges();
  if (changes & change::General) {
    for (const QPointer<TCoupledScale>& scale : FScales)
      if (scale) scale->LineChanged(this);
    if (FGraph) FGraph->LineNameChanged(this);
    EventSink().ClearChanges(change::General);
  }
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

bool TSinkLine::CanDrawNow() const {
  // A pending paint over the drawing area would draw the trace anyway.
  return FHoldCount == 0 && FGraph && FGraph->isVisible() && !FGraph->DrawRectNeedsPaint();
}

// Needs a graph; both callers ask CanDrawNow first, which tests for one.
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
  // Going from 2 to 1 draws nothing, as CanDrawNow still sees a hold; going from 1 to 0 draws if
  // something is pending. A surplus call leaves the count at 0.
  if (FHoldCount > 0) --FHoldCount;
  if ((FOtherData || FJustErase || !FErase) && CanDrawNow()) DrawOrInvalidate();
}

void TSinkLine::Redraw() {
  if (CanDrawNow()) DrawOrInvalidate();
}

void TSinkLine::RedrawOtherData() {
  FOtherData = true;
  Redraw();
}

void TSinkLine::EraseNow() {
  // During a hold or with a hidden graph nothing is erased and no flag changes.
  if (!CanDrawNow()) return;
  FJustErase = true;
  Redraw();
  FErase = false;
}

// Spreads n scales over two sides, the first half on side 0. With n = 3, k = 0, 1, 2 gives 0.03,
// 0.37, 0.7 and so the sides 0, 0, 1. An n of 0 or less gives side 0 without dividing.
int32_t TSinkLine::LoadedScaleSide(int32_t k, int32_t n) { return n > 0 && std::lround((k + 0.1) / n) >= 1 ? 1 : 0; }

uint32_t TSinkLine::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomSink::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper h(AIFF, AChunk);
  h.WriteDWORD("LVIS", FVisible ? 1 : 0);
  // A borrowed colour is stored as -1, so loading borrows a new one from the pool of its own
  // graph.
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
  // The bounds are taken only if the entry holds both doubles, 16 bytes; otherwise FVisibleBounds
  // stays as it was.
  if (h.GetSize("VISR") >= sizeof bounds && h.Read("VISR", bounds, sizeof bounds))
    FVisibleBounds = {bounds[0], bounds[1]};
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
  // Loading goes through the setters, so their limits and events apply: a stored 0 for NRHM
  // becomes 1. Missing entries take the defaults given here.
  SetMarkPeaks(h.ReadLongBool("MRPK", false));
  SetPeaksThreshold(h.ReadDouble("PKTH", -50.0));
  SetMarkHarmonics(h.ReadLongBool("MRHM", false));
  SetHarmonics(int32_t(h.ReadDWORD("NRHM", 150)));
  SetEvenHarmonics(h.ReadLongBool("EVHM", true));
  SetAdvancedPeakDetection(h.ReadLongBool("ADPD", true));
  // Without a stored value the trace keeps the identifier made in the constructor.
  FPersistentID = h.ReadGUID("PSID", FPersistentID);
  return result;
}
