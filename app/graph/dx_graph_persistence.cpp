// SPDX-License-Identifier: GPL-3.0-or-later
// A graph saved as one chunk container and loaded from it: its place, settings, scale
// containers, comments, cursors, value window, phase-cursor settings and, through a signal
// group, its lines with the objects the graph made to feed them.

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "coregui/resources/small_controls.h"
#include "coregui/routines/widget_routines.h"
#include "coregui/uibase/dpi_scaling.h"
#include "graph/coupled_scale.h"
#include "graph/cursor_window.h"
#include "graph/cursor_window_xy.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/graph_signal_combiner.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/phase_cursors_settings.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/source_scale.h"
#include "graph/view_layout_persistence.h"
#include "signals/mem_hold_replacement.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"
#include "signals/sink_container.h"

#include <cmath>
#include <initializer_list>

namespace {

// The processing objects a graph makes for itself, known here by their identities only.
constexpr QUuid kIOMemHoldClassGUID = KxGuid("{F02274C2-0209-463D-B1BE-D46B81E6D050}");
constexpr QUuid kIOMemHold2ClassGUID = KxGuid("{2477353A-D129-47E6-9F4D-DD92B66B710C}");
constexpr QUuid kIOMemHold3ClassGUID = KxGuid("{35DFE250-FD98-46D2-B030-339BA6834589}");
constexpr QUuid kIOLogClassGUID = KxGuid("{6B0E646D-6742-4295-B5B5-CA1E45334F95}");

using TPair = std::array<double, 2>;

// Decides whether a remembered cursor place is worth saving: one NaN half is enough to drop the
// pair, and SaveCursorChunks then writes no position chunk.
bool IsNumberPair(const TPair& pair) { return !std::isnan(pair[0]) && !std::isnan(pair[1]); }

// The pair goes out as 16 raw bytes, the first number first. ReadPair relies on this layout, so
// the two must change together.
void WritePair(TIFFHelper& h, const TFourChars& id, const TPair& pair) { h.Write(id, pair.data(), sizeof(TPair)); }

// False, with the pair unchanged, when the chunk is missing, shorter than two numbers or holds
// one that is not finite (a damaged file): the caller keeps its default.
bool ReadPair(TIFFHelper& h, const TFourChars& id, TPair& pair) {
  TPair stored{};
  // Only a chunk that is too short is refused. A longer one passes, and its first 16 bytes are
  // used.
  if (h.GetSize(id) < sizeof(TPair) || !h.Read(id, stored.data(), sizeof(TPair))) return false;
  if (!std::isfinite(stored[0]) || !std::isfinite(stored[1])) return false;
  pair = stored;
  return true;
}

void WriteRect(TIFFHelper& h, const QRect& r) {
  // The right and bottom edges are stored exclusively, because QRect::right() is one less than
  // left plus width. A rectangle at x 10 that is 100 wide stores 10 and 110, where right() would
  // give 109.
  const int32_t bounds[4] = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  h.Write("RECT", bounds, sizeof bounds);
}

bool HasChild(TIFFStream* AIFF, PChunkItem AChunk, const TFourChars& id) {
  return AIFF->FindChunkIn(AChunk, {id}, 1) != nullptr;
}

// The direct children of AChunk that are "RIFF" containers of the type.
std::vector<PChunkItem> Containers(TIFFStream* AIFF, PChunkItem AChunk, const TFourChars& type) {
  // The result keeps the order of the file. Callers that take front() therefore get the first
  // container of that type, and comments are loaded in the order they were saved.
  std::vector<PChunkItem> found;
  for (int32_t i = 0; i < AIFF->GetChildCount(AChunk); ++i) {
    const PChunkItem child = AIFF->GetChunk(AChunk, i);
    if (child && child->sID == iffid::RIFF && child->sTypeID == type) found.push_back(child);
  }
  return found;
}

// Visits the object, after the processing objects the graph made that feed it, depth first.
void AddWithFeeds(TDXGraph& graph, TGraphSignalCombiner& combiner, ISink* sink, ISignal* self) {
  // A null sink ends the recursion, which happens for a block that takes no input. With a line fed
  // by a hold that is fed by a log object, the combiner receives the log, the hold and then the
  // line, so a feeding object comes before what it feeds.
  for (int32_t i = 0; sink && i < sink->GetSourceCount(); ++i) {
    const ComPtr<IMIMO> block = QueryAs<IMIMO>(sink->GetSource(i).get());
    // Blocks the graph does not own are not followed, which keeps signals from elsewhere out of
    // the saved group. The temporary pointers in the call below live until it returns, so the raw
    // pointers passed down stay valid.
    if (block && graph.IsSubObject(block.get()))
      AddWithFeeds(graph, combiner, block.get(), QueryAs<ISignal>(block.get()).get());
  }
  if (self) combiner.Add(self);
}

}  // namespace

uint32_t TDXGraph::SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions) {
  // On entry a true flag means that AChunk is the parent. The new GRPH container then replaces
  // AChunk and the flag turns false, so the caller gets back the graph's own chunk. With a false
  // flag everything is written straight into the chunk given.
  if (bParentChunk) {
    AChunk = AIFF->AddStdChunkIn(AChunk, iffid::RIFF, "GRPH");
    bParentChunk = false;
  }
  TIFFHelper h(AIFF, AChunk);
  h.WriteDWORD("NUM ", uint32_t(FNumber));
  h.WriteDWORD("GRTY", uint32_t(FGraphType));
  // A docked graph stores its own geometry with its host's identity and alignment, and any other
  // graph stores the geometry of its window. WIND tells the two apart, 0 for docked and 1 for a
  // window. LoadFromIFFStream reads none of these place chunks.
  if (FView && parentWidget() && IsControlInside(this, FView)) {
    h.WriteInt64("PCID", LayoutControlID(parentWidget()));
    h.WriteWord("ALGN", uint16_t(DockAlign(this)));
    WriteRect(h, geometry());
    h.WriteWord("SPPI", uint16_t(ScreenPixelsPerInch()));
    h.WriteDWORD("WIND", 0);
  } else {
    WriteRect(h, window()->geometry());
    h.WriteWord("SPPI", uint16_t(ScreenPixelsPerInch()));
    h.WriteDWORD("WIND", 1);
  }
  h.WriteDWORD("ZERL", FShowZeroH ? 1 : 0);
  h.WriteDWORD("CTRL", FShowControls ? 1 : 0);
  h.WriteDWORD("REFV", ReferencesVisible() ? 1 : 0);
  // The flags are stored in different widths: double words, a long bool here and word bools below.
  // LoadFromIFFStream reads each with the matching call, so a change of width has to be made on
  // both sides.
  h.WriteLongBool("SNVC", FSnapVCursors);
  h.WriteDWORD("DRST", uint32_t(FDrawStyle));
  h.WriteWordBool("VNRD", FActions.acSmoothDrawing->isChecked());
  const TPair visible{FScrollBar->Bounds().rLow, FScrollBar->Bounds().rHigh};
  WritePair(h, "VISR", visible);
  h.WriteDWORD("AXLA", uint32_t(FAxisLayout));
  // A true AXLM makes loading skip ApplyAxisLayout, so the scales stay as they were stored instead
  // of being arranged again.
  h.WriteWordBool("AXLM", AxisLayoutOutdated());
  for (TScaleContainer* container : {FLeftScales, FRightScales, FBottomScales}) {
    // Each container starts from a fresh copy of the graph's chunk and a true flag, because saving
    // changes both arguments. Passing on the same variables would nest the second container inside
    // the first.
    PChunkItem chunk = AChunk;
    bool parent = true;
    container->SaveToIFFStream(AIFF, chunk, parent, dwOptions);
  }
  for (TCustomComment* comment : FComments) {
    PChunkItem chunk = AChunk;
    bool parent = true;
    SaveCommentToIFF(comment, AIFF, chunk, parent, dwOptions);
  }
  SaveCursorChunks(AIFF, AChunk);
  {
    PChunkItem chunk = AChunk;
    bool parent = true;
    FPhaseCursorsSettings->SaveToIFFStream(AIFF, chunk, parent, dwOptions);
  }
  if (TCursorWindow* cursorWindow = CursorWindow()) {
    PChunkItem chunk = AChunk;
    bool parent = true;
    cursorWindow->SaveToIFFStream(AIFF, chunk, parent, dwOptions);
    // After the call above, chunk is the window's own container. The cursor pair is repeated
    // there, and LoadCursorChunks falls back on it when the graph's own flag says that the
    // vertical cursors are hidden.
    if (FShowVCursors) {
      TIFFHelper inside(AIFF, chunk);
      WritePair(inside, "FCOO", {FVCursors[0]->Position(), FVCursors[1]->Position()});
    }
  } else if (TCursorWindowXY* windowXY = CursorWindowXY()) {
    PChunkItem chunk = AChunk;
    bool parent = true;
    windowXY->SaveToIFFStream(AIFF, chunk, parent, dwOptions);
  }
  const ComPtr<TGraphSignalCombiner> combiner = BuildSignalCombiner();
  PChunkItem chunk = AChunk;
  // False puts the signal group directly into the graph's chunk without a container of its own.
  // Loading depends on this: it hands the same chunk to the combiner and looks for RIDX among the
  // graph's children.
  bool parent = false;
  combiner->SaveToIFFStream(AIFF, chunk, parent, dwOptions);
  combiner->HideNotify();
  return 0;
}

// Each kind of cursor gets a visibility flag and, where known, a pair of positions. Hidden cursors
// still write their last position, so that showing them after a load can bring them back to the
// same place.
void TDXGraph::SaveCursorChunks(TIFFStream* AIFF, PChunkItem AChunk) {
  TIFFHelper h(AIFF, AChunk);
  h.WriteWordBool("SVCR", FShowVCursors);
  if (FShowVCursors)
    WritePair(h, "FCOO", {FVCursors[0]->Position(), FVCursors[1]->Position()});
  else if (IsNumberPair(FVCursorsLastPosition))
    WritePair(h, "FCOO", FVCursorsLastPosition);
  h.WriteWordBool("SHCR", FShowHCursors);
  // Horizontal cursors are stored within the visible vertical range.
  // An empty range (never set so by the graph) would divide by zero; the places stay as they are.
  const bool empty = !(FVerticalRange.rHigh - FVerticalRange.rLow != 0);
  const double low = empty ? 0 : FVerticalRange.rLow, span = empty ? 1 : FVerticalRange.rHigh - FVerticalRange.rLow;
  // With a visible range from -10 to 10, a cursor at 5 is stored as (5 + 10) / 20 = 0.75. One at
  // 15, outside the range, is stored as 1.25 and clamped to 1 when loaded.
  const auto normalised = [&](const TPair& p) { return TPair{(p[0] - low) / span, (p[1] - low) / span}; };
  if (FShowHCursors)
    WritePair(h, "FCO2", normalised({FHCursors[0]->Position(), FHCursors[1]->Position()}));
  else if (IsNumberPair(FHCursorsLastPosition))
    WritePair(h, "FCO2", normalised(FHCursorsLastPosition));
  h.WriteWordBool("SPCR", FShowPhaseCursors);
  if (FShowPhaseCursors)
    WritePair(h, "FCO3", {FPhaseCursors[0]->Position(), FPhaseCursors[1]->Position()});
  else if (IsNumberPair(FPhaseCursorsLastPosition))
    WritePair(h, "FCO3", FPhaseCursorsLastPosition);
}

uint32_t TDXGraph::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  TIFFHelper h(AIFF, AChunk);
  BeginUpdate();
  // Ends the update on every way out, exceptions included. It is declared before the other guards
  // and so destroyed after them: EndUpdate runs once the scale callbacks are detached and the
  // memory hold setting is restored.
  struct TRelease {
    TDXGraph* graph;
    ~TRelease() { graph->EndUpdate(); }
  } release{this};

  const uint32_t type = h.ReadDWORD("GRTY", gtTime);
  // A missing type reads as a time graph, while a number above gtBin leaves the present type
  // alone.
  if (type <= gtBin) SetGraphType(TGraphType(type));
  TPair visible{0, 1};
  ReadPair(h, "VISR", visible);
  FScrollBar->SetMinMax(visible[0], visible[1]);
  SetShowZeroH(h.ReadDWORD("ZERL", 0) != 0);
  // The second argument is what a file without the chunk gets: controls and references shown, the
  // zero line and cursor snapping off.
  SetShowControls(h.ReadDWORD("CTRL", 1) != 0);
  SetReferencesVisible(h.ReadDWORD("REFV", 1) != 0);
  SetSnapVCursors(h.ReadLongBool("SNVC", false));
  SetDrawStyle(h.ReadDWORD("DRST", 0) != 0 ? dsLinearInterpolation : dsNoInterpolation);
  SmoothDrawingChanged(h.ReadWordBool("VNRD", true));

  // While they load, the containers ask the graph for each scale object through this callback, and
  // ScaleNeeded picks or creates it from the stored chunk. The hook has to be in place before the
  // first container is loaded.
  for (TScaleContainer* container : {FLeftScales, FRightScales, FBottomScales})
    container->OnScaleNeeded = [this](TScaleContainer* sender, TIFFStream* iff, PChunkItem chunk, uint32_t,
                                      TCustomScale*& scale) { scale = ScaleNeeded(sender, iff, chunk); };
  struct TUnhook {
    std::initializer_list<TScaleContainer*> containers;
    ~TUnhook() {
      for (TScaleContainer* container : containers) container->OnScaleNeeded = nullptr;
    }
  } unhook{{FLeftScales, FRightScales, FBottomScales}};
  for (const PChunkItem container : Containers(AIFF, AChunk, "AXCO")) {
    TIFFHelper ch(AIFF, container);
    // A container without ALIG reads as 0 and is skipped like one with an unknown side.
    switch (ch.ReadDWORD("ALIG", 0)) {
      case 1: FBottomScales->LoadFromIFFStream(AIFF, container, dwOptions); break;
      case 2: FLeftScales->LoadFromIFFStream(AIFF, container, dwOptions); break;
      case 3: FRightScales->LoadFromIFFStream(AIFF, container, dwOptions); break;
      default: break;  // no known side
    }
  }
  // The sides are loaded before the bottom container, whose tabs decide how wide an empty side
  // opposite a filled one is: with the base scale in place, an empty side is sized again as a
  // graph built up by hand has it.
  for (TScaleContainer* side : {FLeftScales, FRightScales}) SideScaleRemoved(side);

  const uint32_t layout = h.ReadDWORD("AXLA", alOff);
  if (layout <= alOneToMOverlap) FAxisLayout = TAxisLayout(layout);
  // The layout is applied only now because it arranges the scales loaded above. It is left out
  // when the layout is off or was stored as outdated.
  if (!h.ReadWordBool("AXLM", false) && FAxisLayout != alOff) ApplyAxisLayout();
  UpdateAxisLayoutActions();

  for (const PChunkItem comment : Containers(AIFF, AChunk, "COMM")) AddCommentFromIFF(AIFF, comment, dwOptions);

  LoadCursorChunks(AIFF, AChunk);
  if (const std::vector<PChunkItem> settings = Containers(AIFF, AChunk, "PCST"); !settings.empty())
    FPhaseCursorsSettings->LoadFromIFFStream(AIFF, settings.front(), 0);

  FLinesLoaded = 0;
  const ComPtr<TGraphSignalCombiner> combiner(NewObject<TGraphSignalCombiner>(nullptr));
  // The combiner reads the group's structure and calls back for each object. Lines have to be made
  // by the graph itself, so CreateSignalFromIFF decides what is created.
  combiner->OnCreateSignalFromIFFStream = [this](TCustomMSMO*, TIFFStream* iff, PChunkItem chunk, uint32_t options) {
    return CreateSignalFromIFF(iff, chunk, options);
  };
  {
    // Stored memory holds are this graph's references and must come back as they are.
    const bool replacing = MemHoldReplacerEnabled();
    // The replacer setting lives outside the graph, so its earlier value is put back as soon as
    // the group is loaded, even when loading throws.
    SetMemHoldReplacerEnabled(false);
    struct TRestore {
      bool enabled;
      ~TRestore() { SetMemHoldReplacerEnabled(enabled); }
    } restore{replacing};
    combiner->LoadFromIFFStream(AIFF, AChunk, dwOptions);
  }
  // The combiner can outlive this call through FSinkContainer. The callback captures this graph
  // and must not stay with it.
  combiner->OnCreateSignalFromIFFStream = nullptr;
  bool anyReference = false;
  for (int32_t i = 0; i < combiner->GetSubObjectCount(); ++i) {
    const ComPtr<IInterface> object = combiner->GetSubObject(i);
    const ComPtr<IMIMO> block = QueryAs<IMIMO>(object.get());
    if (!block) continue;
    // Registering the loaded blocks makes IsSubObject recognise them, which is how AddWithFeeds
    // finds them at the next save. Objects that are not IMIMO are passed over.
    AddSubObject(block.get());
    block->SetDisconnectOnNoSink(true);
    if (QueryAs<ILog>(block.get())) block->SetDisconnectOnNoSources(true);
  }
  combiner->SetGraphSinkProxy(SinkProxy());
  FSinkContainer = QueryAs<IInterface>(combiner.get());
  // This walks the graph's own list, so it has to follow the loop that fills it. Each memory hold
  // gets its reference button here.
  for (int32_t i = 0; i < SubObjectCount(); ++i)
    if (QueryAs<IMemHold>(SubObject(i))) {
      anyReference = true;
      AddReferenceButton(SubObject(i));
    }
  if (anyReference) FActions.miDeleteRefs->setEnabled(true);

  if (!FLines.empty() && !HasChild(AIFF, AChunk, "RIDX")) {
    // An older file without stored connections: the graph's entries are its sinks without sources.
    const ComPtr<TCustomSinkContainer> sinks(NewObject<TCustomSinkContainer>(nullptr));
    for (int32_t i = 0; i < combiner->GetSubObjectCount(); ++i)
      if (const ComPtr<ISink> sink = QueryAs<ISink>(combiner->GetSubObject(i).get());
          sink && sink->GetSourceCount() == 0)
        sinks->Add(sink.get());
    FSinkContainer = QueryAs<IInterface>(sinks.get());
  }
  return 0;
}

void TDXGraph::LoadCursorChunks(TIFFStream* AIFF, PChunkItem AChunk) {
  TIFFHelper h(AIFF, AChunk);
  const auto clamp01 = [](double x) { return std::clamp(x, 0.0, 1.0); };

  TPair horizontal{};
  const bool hasH = ReadPair(h, "FCO2", horizontal);
  // Without a visibility flag, a stored position counts as visible. A flag without a position
  // shows both cursors at 0.
  const bool shH = h.ReadWordBool("SHCR", hasH);
  SetShowHCursors(shH);
  // A graph may refuse a cursor pair; it then has no cursors to place.
  if (FShowHCursors) {
    for (int i = 0; i < 2; ++i) FHCursors[i]->SetPosition(clamp01(horizontal[i]));
  } else if (hasH) {
    FHCursorsLastPosition = {clamp01(horizontal[0]), clamp01(horizontal[1])};
    FCursorsAutoEnable = false;
  } else {
    FHCursorsLastPosition = {kNoPosition, kNoPosition};
  }

  TPair vertical{};
  const bool hasV = ReadPair(h, "FCOO", vertical);
  bool shV = h.ReadWordBool("SVCR", hasV);
  const std::vector<PChunkItem> windows = Containers(AIFF, AChunk, "CUWI");
  // The window has to be opened before it can be asked for: its stored settings go to whichever of
  // the two window kinds then exists.
  SetShowValueWindow(!windows.empty());
  if (!windows.empty()) {
    TIFFHelper inside(AIFF, windows.front());
    // A pair found in the window's chunk also switches the vertical cursors on. hasV keeps its
    // value, as it speaks only of the graph's own chunk.
    if (!shV) shV = ReadPair(inside, "FCOO", vertical);
    if (TCursorWindow* cursorWindow = CursorWindow())
      cursorWindow->LoadFromIFFStream(AIFF, windows.front(), 0);
    else if (TCursorWindowXY* windowXY = CursorWindowXY())
      windowXY->LoadFromIFFStream(AIFF, windows.front(), 0);
  }
  // Opening the value window may have switched cursors on.
  SetShowHCursors(shH);
  SetShowVCursors(shV);
  if (FShowVCursors)
    for (int i = 0; i < 2; ++i) FVCursors[i]->SetPosition(SnapVCursorPos(vertical[i]));
  // A stored vertical pair turns automatic enabling off whether or not the cursors are shown. For
  // the horizontal cursors only a hidden pair does so.
  if (hasV) {
    FVCursorsLastPosition = {SnapVCursorPos(vertical[0]), SnapVCursorPos(vertical[1])};
    FCursorsAutoEnable = false;
  } else {
    FVCursorsLastPosition = {kNoPosition, kNoPosition};
  }

  TPair phase{};
  const bool hasP = ReadPair(h, "FCO3", phase);
  SetShowPhaseCursors(h.ReadWordBool("SPCR", hasP));
  if (FShowPhaseCursors)
    for (int i = 0; i < 2; ++i) FPhaseCursors[i]->SetPosition(SnapVCursorPos(phase[i]));
  FPhaseCursorsLastPosition =
      hasP ? TPair{SnapVCursorPos(phase[0]), SnapVCursorPos(phase[1])} : TPair{kNoPosition, kNoPosition};
}

TCustomScale* TDXGraph::ScaleNeeded(TScaleContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunk) {
  // The child chunk tells the kind of scale: DWAR asks for a new scale on the container's side,
  // DOMN for the base scale. Without either the result is null.
  if (HasChild(AIFF, AChunk, "DWAR"))
    return NewScale(AContainer == FRightScales    ? TAlign::alRight
                    : AContainer == FBottomScales ? TAlign::alBottom
                                                  : TAlign::alLeft);
  if (HasChild(AIFF, AChunk, "DOMN")) {
    // A base scale that already exists is reused, so the stored settings go into it and no second
    // one is created.
    if (TCustomScale* first = FBottomScales->Scales(0)) return first;
    return NewBaseScale();
  }
  return nullptr;
}

namespace {

// Returns the first match in the order of the containers given, or null when no coupled scale
// lists the number. Scales of other classes are passed over.
TCoupledScale* FindScaleOfLineNumber(std::initializer_list<TScaleContainer*> AContainers, uint32_t Number) {
  for (TScaleContainer* container : AContainers)
    for (int i = 0; i < container->ScaleCount(); ++i)
      if (auto* scale = dynamic_cast<TCoupledScale*>(container->Scales(i))) {
        const std::vector<int32_t>& numbers = scale->LineNumbers();
        if (std::find(numbers.begin(), numbers.end(), int32_t(Number)) != numbers.end()) return scale;
      }
  return nullptr;
}

}  // namespace

ComPtr<ISignal> TDXGraph::CreateSignalFromIFF(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  TIFFHelper h(AIFF, AChunk);
  if (h.GetSize("CLID") < 16) return nullptr;
  const QUuid classID = h.ReadGUID("CLID", QUuid());
  if (classID == TSinkLine::kClassGUID) {
    const ComPtr<TSinkLine> line(NewLine());
    ++FLinesLoaded;
    line->LoadFromIFFStream(AIFF, AChunk, dwOptions);
    if (h.GetSize("NUM ") >= 4) {
      const uint32_t number = h.ReadDWORD("NUM ", 0);
      // The scales must already be loaded, since the stored line number is looked up in their
      // lists. A line can be connected twice, to one side scale, with left searched before right,
      // and to one bottom scale.
      if (TCoupledScale* scale = FindScaleOfLineNumber({FLeftScales, FRightScales}, number)) line->Connect(scale);
      if (TCoupledScale* scale = FindScaleOfLineNumber({FBottomScales}, number)) line->Connect(scale);
    }
    return QueryAs<ISignal>(line.get());
  }
  // Only these blocks are created through the registry. For any other class the result is null, as
  // it is when the registry cannot make the object.
  for (const QUuid& known : {kIOMemHoldClassGUID, kIOMemHold2ClassGUID, kIOMemHold3ClassGUID, kIOLogClassGUID})
    if (classID == known) {
      const ComPtr<ISignal> object = AvailableSignals().CreateSignal(classID);
      if (object) object->LoadFromIFFStream(AIFF, AChunk, dwOptions);
      return object;
    }
  return nullptr;
}

ComPtr<TGraphSignalCombiner> TDXGraph::BuildSignalCombiner() {
  const ComPtr<TGraphSignalCombiner> combiner(NewObject<TGraphSignalCombiner>(nullptr));
  const QString name = GetName(0, nfAliasIfAvailable | nfShort);
  combiner->SetName(name);
  combiner->SetNameShort(name);
  combiner->SetNumber(uint32_t(FNumber));
  combiner->SetEmbedded(true);
  combiner->BeginUpdate();
  // The guard holds a plain pointer, so it must be declared after the combiner: it is then
  // destroyed first, while the combiner still exists.
  struct TRelease {
    TGraphSignalCombiner* combiner;
    ~TRelease() { combiner->EndUpdate(); }
  } release{combiner.get()};
  for (const ComPtr<TSinkLine>& line : FLines) AddWithFeeds(*this, *combiner, line.get(), line.get());
  combiner->SetGraphSinkProxy(SinkProxy());
  return combiner;
}

// After a load, the first call hands out the container prepared by LoadFromIFFStream and forgets
// it. Later calls build a new group from the present lines. The local pointer keeps the loaded
// container alive while the field is cleared.
ComPtr<ISinkContainer> TDXGraph::GetSinkContainer() {
  if (FSinkContainer) {
    const ComPtr<ISinkContainer> loaded = QueryAs<ISinkContainer>(FSinkContainer.get());
    FSinkContainer = nullptr;
    return loaded;
  }
  return QueryAs<ISinkContainer>(BuildSignalCombiner().get());
}
