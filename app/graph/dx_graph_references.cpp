// SPDX-License-Identifier: GPL-3.0-or-later
// References: frozen copies of a graph's traces. A memory hold the graph makes takes the copied
// trace's sources, a new trace shows the hold's outputs on the same scales, and a button on the
// reference tool bar takes a new snapshot.

#include "coregui/objects/color_replace.h"
#include "coregui/objects/emf_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/bound_toolbar_items.h"
#include "coregui/uibase/usage_trace.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/routines/stream_types.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/event_guard.h"
#include "graph/graph_action_images.h"
#include "graph/graph_header.h"
#include "graph/sink_line.h"
#include "graph/trace_feeds.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/item_names.h"
#include "signals/mem_hold_replacement.h"
#include "signals/signal_interfaces.h"
#include "signals/signal_registry.h"

#include <QScopeGuard>
#include <QToolBar>

namespace {

// Makes and manages references, the traces that show a memory hold's outputs instead of live data.
// A request reaches CreateRef, which builds the chain of hold, cloned converters and new trace,
// puts that trace on the copied one's scales and adds a button. Sub-objects, button pictures and
// tool bar are matched by one reference index, so a hold joins the graph before its button is
// made. LineSourceChanged later passes a trace's colour on to the holds fed by the same source and
// redraws their buttons.
constexpr QUuid kMemHoldClassGUIDs[] = {KxGuid("{F02274C2-0209-463D-B1BE-D46B81E6D050}"),
                                        KxGuid("{2477353A-D129-47E6-9F4D-DD92B66B710C}"),
                                        KxGuid("{35DFE250-FD98-46D2-B030-339BA6834589}")};
// Each reference adds this same name to the image list again, so that each button has an entry of
// its own that can be recoloured by index.
const QString kReferenceImage = QStringLiteral("EMF_REFERENCES_REF_COPY");
// The reference picture's second colour: the box that stands for the reference trace.
constexpr TColorTriplet kReferenceBoxTriplet{0xFF, 0xFF, 0xFF};

// The trace an output feeds first, itself or through the processing block it feeds first.
const TSinkLine* FirstTraceFedBy(ISource* AOutput) {
  if (!AOutput || AOutput->GetSinkCount() == 0) return nullptr;
  const ComPtr<ISink> sink = AOutput->GetSink(0);
  if (const auto* line = dynamic_cast<const TSinkLine*>(sink.get())) return line;
  // CreateRef puts a cloned converter between hold and trace for decibel data, so the search goes
  // one block further, and no deeper.
  const ComPtr<IMIMO> block = QueryAs<IMIMO>(sink.get());
  const ComPtr<ISource> next = block ? block->GetOutput(0) : nullptr;
  if (!next || next->GetSinkCount() == 0) return nullptr;
  return dynamic_cast<const TSinkLine*>(next->GetSink(0).get());
}

// The memory hold for a trace of ACount sources. The registry leaves the one-port hold out, so
// that stored user blocks reach their replacement; it is made the way the graph loads its stored
// references: from a chunk that names its class, with the replacement off.
ComPtr<IMIMO> NewReferenceHold(int32_t ACount) {
  // The array is ordered by source count: a trace of two sources takes entry 1. ACount must be 1
  // to 3, which CreateRef checks before calling.
  const QUuid& classID = kMemHoldClassGUIDs[ACount - 1];
  if (const ComPtr<ISignal> hold = AvailableSignals().CreateSignal(classID)) return QueryAs<IMIMO>(hold.get());
  TMemoryStream memory;
  const ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, false);
  const PChunkItem chunk = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "SIGN");
  TIFFHelper(iff.get(), chunk).WriteGUID("CLID", classID);
  // The replacement switch is global to the signal code, so its former state is kept and put back
  // by the guard, also when creating the signal throws. The guard runs after the return value has
  // been made.
  const bool replacing = MemHoldReplacerEnabled();
  SetMemHoldReplacerEnabled(false);
  const auto restore = qScopeGuard([replacing] { SetMemHoldReplacerEnabled(replacing); });
  return QueryAs<IMIMO>(AvailableSignals().CreateSignalFromIFFStream(iff.get(), chunk, 0).get());
}

}  // namespace

void TDXGraph::ConnectReferenceCommands() {
  // An index of -1 asks for a reference of each live trace, any other value for one trace.
  // CreateRef throws on failure, and exceptions must not escape into Qt's event loop, hence
  // ReportExceptions.
  connect(this, &TDXGraph::ReferenceRequested, this, [this](int32_t index) {
    ReportExceptions([&] {
      if (index == -1)
        CreateRefAll();
      else
        CreateRef(index);
    });
  });
  connect(FActions.acReferencesVisible, &QAction::triggered, this, [this](bool checked) {
    ReportExceptions([&] {
      SetReferencesVisible(checked);
      TUsageStatistics::TraceValue(QStringLiteral("Graph.ReferencesVisible"), checked);
    });
  });
  // The picture is handed over by reference before it is loaded, so the colours are replaced in
  // its bytes.
  FHeader->RefToolImages()->OnBeforeLoadEMF = [this](TEMFImageList*, int index, QByteArray& picture) {
    RefButtonImageColors(index, picture);
  };
}

void TDXGraph::RefButtonImageColors(int32_t AIndex, QByteArray& APicture) const {
  IInterface* hold = nullptr;
  // AIndex counts references, not sub-objects. With sub-objects (converter, hold, converter,
  // hold), AIndex 1 passes the hold at 1, raising the counter, and stops at the one at 3.
  for (int32_t i = 0, references = 0; i < SubObjectCount() && !hold; ++i)
    if (FSubObjectIsReference[size_t(i)] && references++ == AIndex) hold = SubObject(i);
  const ComPtr<IMemHold> memHold = QueryAs<IMemHold>(hold);
  // Without a hold at this index the picture keeps its placeholder colours.
  if (!memHold) return;
  // The copied trace's colour, and the colour the reference is shown in.
  if (const int32_t copied = memHold->GetSourceLineColor(); copied != -1)
    ReplaceSvgColor(APicture, PlaceholderTriplet, uint32_t(copied));
  const ComPtr<IMIMO> block = QueryAs<IMIMO>(hold);
  const ComPtr<ISource> output = block ? block->GetOutput(0) : nullptr;
  // The box takes the colour of the trace the hold feeds; if no trace is found, the output's own
  // colour serves, unless it is -1, which stands for no colour.
  if (!output) return;
  if (const TSinkLine* reference = FirstTraceFedBy(output.get()))
    ReplaceSvgColor(APicture, kReferenceBoxTriplet, reference->Color());
  else if (const TColor own = output->GetColor(); own != -1)
    ReplaceSvgColor(APicture, kReferenceBoxTriplet, uint32_t(own));
}

void TDXGraph::RefreshReferenceButton(IInterface* AHold) {
  // Negative for an object that is not a reference of this graph, which then has no button to
  // redraw.
  const int32_t index = IndexOfReference(AHold);
  if (index < 0) return;
  TEMFImageList* images = FHeader->RefToolImages();
  // The list entry is refreshed first, so that the buttons below get the recoloured picture and
  // not the former one.
  images->Refresh(index);
  for (QAction* button : FHeader->RefToolbar()->actions())
    if (ActionImageIndex(button) == index) SetActionImage(button, index, images);
}

void TDXGraph::LineSourceChanged(TSinkLine* Line) {
  // Before the native window exists there is nothing to repaint.
  if (testAttribute(Qt::WA_WState_Created)) InvalidateAll();
  const ComPtr<ISource> first = Line->GetSourceCount() > 0 ? Line->GetSource(0) : nullptr;
  const ComPtr<IMIMO> converter = first && QueryAs<ILog>(first.get()) ? QueryAs<IMIMO>(first.get()) : nullptr;
  // A converter stands for its first input.
  const ComPtr<ISource> fed = converter ? (converter->GetSourceCount() > 0 ? converter->GetSource(0) : nullptr) : first;
  // A trace fed by a hold is itself a reference, and its own button shows its colour. Otherwise
  // the trace is live, and the holds among its source's sinks belong to copies of it.
  if (fed && QueryAs<IMemHold>(fed.get())) {
    RefreshReferenceButton(QueryAs<IMIMO>(fed.get()).get());
  } else if (fed) {
    // The references of this trace take its new colour.
    for (int32_t i = 0; i < fed->GetSinkCount(); ++i) {
      const ComPtr<ISink> sink = fed->GetSink(i);
      const ComPtr<IMemHold> hold = QueryAs<IMemHold>(sink.get());
      // Holds that already have this colour are skipped, which spares reloading their pictures.
      if (!hold || hold->GetSourceLineColor() == int32_t(Line->Color())) continue;
      hold->SetSourceLineColor(int32_t(Line->Color()));
      RefreshReferenceButton(QueryAs<IMIMO>(sink.get()).get());
    }
  }
  // A new source can turn a trace into a reference or back, which changes what the menu lists.
  UpdateReferencesMenu();
}

ComPtr<IMIMO> TDXGraph::CreateRef(int32_t nLineIndex) {
  TSinkLine* copied = GetLine(nLineIndex);
  const int32_t count = copied ? copied->GetSourceCount() : 0;
  // GetLine may give null for a bad index; that counts as zero sources and ends here, before
  // anything is added to the graph.
  if (count < 1 || count > 3) throw Exception(QStringLiteral("Internal error: could not create reference."));
  const ComPtr<IMIMO> hold = NewReferenceHold(count);
  if (!hold) throw Exception(QStringLiteral("Internal error: could not create reference."));
  const ComPtr<TSinkLine> reference(NewLine());
  // A reference made while references are hidden starts hidden too.
  reference->SetVisible(ReferencesVisible());
  AddSubObject(hold.get());
  for (int32_t i = 0; i < count; ++i) {
    const ComPtr<ISource> source = copied->GetSource(i);
    const ComPtr<IMIMO> converter = QueryAs<ILog>(source.get()) ? QueryAs<IMIMO>(source.get()) : nullptr;
    // Only a converter this graph owns is looked through. Any other source, including a converter
    // from elsewhere, is held as it is.
    if (!converter || !IsSubObject(converter.get())) {
      hold->ConnectSource(source.get());
      // Output i of the hold carries input i, so sources must be connected in the trace's order;
      // in an XY trace a swap would exchange the axes.
      reference->ConnectSource(hold->GetOutput(i).get());
      continue;
    }
    // The hold keeps the raw data; a clone of the graph's converter shows it in decibels.
    const ComPtr<ISource> input = converter->GetSourceCount() > 0 ? converter->GetSource(0) : nullptr;
    hold->ConnectSource(input.get());
    const ComPtr<IMIMO> clone = QueryAs<IMIMO>(converter->Clone(true).get());
    if (!clone) continue;
    clone->SetAutoCreated(true);
    AddSubObject(clone.get());
    clone->SetDisconnectOnNoSources(true);
    clone->SetDisconnectOnNoSink(true);
    clone->ConnectSource(hold->GetOutput(i).get());
    reference->ConnectSource(clone->GetOutput(0).get());
  }
  if (TCoupledScale* scale = copied->GetScale(0)) scale->Connect(reference.get());
  // Only XY traces have a second scale of their own to join.
  if (FGraphType == gtXY)
    if (TCoupledScale* scale = copied->GetScale(1)) scale->Connect(reference.get());
  // Set after the outputs have been connected, so the hold already has its sinks when the rule
  // starts to apply.
  hold->SetDisconnectOnNoSink(true);
  // Comes before AddReferenceButton, because RefButtonImageColors reads this colour when the
  // button's picture is loaded.
  if (const ComPtr<IMemHold> memHold = QueryAs<IMemHold>(hold.get()))
    memHold->SetSourceLineColor(int32_t(copied->Color()));
  AddReferenceButton(hold.get());
  FActions.miDeleteRefs->setEnabled(true);
  return hold;
}

void TDXGraph::CreateRefAll() {
  BeginUpdate();
  const auto release = qScopeGuard([this] { EndUpdate(); });
  // The count is taken once, since each CreateRef adds a trace to the list being walked.
  const int32_t count = LineCount();
  for (int32_t i = 0; i < count; ++i)
    if (!IsFedByMemHold(GetLine(i))) CreateRef(i);
}

bool TDXGraph::DeleteReference(int32_t nReferenceIndex) {
  BeginUpdate();
  // Runs on each way out, so the update is closed and the graph repainted even if no reference
  // matched.
  const auto release = qScopeGuard([this] {
    EndUpdate();
    InvalidateAll();
  });
  for (int32_t i = 0; i < LineCount(); ++i) {
    TSinkLine* line = GetLine(i);
    if (!IsFedByMemHold(line)) continue;
    // The index counts down over reference traces only. For traces (live, reference, live,
    // reference), index 1 drops to 0 at the first reference and hits the second. A negative index
    // never reaches 0, so the result is false.
    if (nReferenceIndex-- == 0) {
      // Hiding the trace can change the line list, so the loop is left at once.
      line->HideNotify();
      return true;
    }
  }
  return false;
}

// The action's check mark is the one place where this state is kept.
bool TDXGraph::ReferencesVisible() const { return FActions.acReferencesVisible->isChecked(); }

void TDXGraph::SetReferencesVisible(bool Value) {
  UpdateReferencesVisibleAction(Value);
  BeginUpdate();
  const auto release = qScopeGuard([this] { EndUpdate(); });
  for (int32_t i = 0; i < LineCount(); ++i)
    if (TSinkLine* line = GetLine(i); IsFedByMemHold(line)) line->SetVisible(Value);
}

void TDXGraph::UpdateReferencesVisibleAction(bool Value) {
  // setChecked does not emit triggered, so this does not call SetReferencesVisible again through
  // the handler in ConnectReferenceCommands.
  FActions.acReferencesVisible->setChecked(Value);
  SetActionImage(FActions.acReferencesVisible, Value ? 84 : 83, FView ? FView->GraphToolBarImages() : nullptr);
}

void TDXGraph::AddReferenceButton(IInterface* AObject) {
  const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(AObject);
  const ComPtr<IKxInterfaceItem> sample = items ? FindInterfaceItem(items.get(), QStringLiteral("Sample")) : nullptr;
  // Leaving before the image list is touched keeps names and buttons in step: a hold without a
  // Sample item adds neither.
  if (!sample) return;
  TKxInterfaceItemTBItem* button = NewInterfaceItemTBItem(sample.get(), FHeader->Toolbar());
  if (!button) return;
  TEMFImageList* images = FHeader->RefToolImages();
  QStringList names = images->ResourceNames();
  // The new entry goes to the end, so the old size is its index: with two references present, the
  // third gets index 2.
  const int32_t index = int32_t(names.size());
  names.append(kReferenceImage);
  images->SetResourceNames(names);
  SetActionImage(button, index, images);
  FHeader->RefToolbar()->addAction(button);
  FActions.acReferencesVisible->setEnabled(true);
}
