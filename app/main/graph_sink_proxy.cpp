/*
 * Presents a graph's traces as the inputs of one sink. The sources aren't stored: a query walks
 * from the traces through the processing objects the graph owns and lists the leaves it meets, so
 * an index holds until the traces change. Edits go to the trace or block behind an index, and
 * removal tells whole traces to hide. What is kept is a list of watched objects, whose changes and
 * departures lead to one notice that raises the change flag and updates the menu items.
 */
#include "main/graph_sink_proxy.h"

#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/dx_graph.h"
#include "graph/sink_line.h"
#include "graph/trace_feeds.h"
#include "signals/signal_list_routines.h"
#include "signals/sink_input.h"

#include <QPointer>

namespace {

constexpr int32_t kImageTime = 190, kImageFrequency = 186, kImageXY = 189;
constexpr int32_t kHelpContext = 42;
// Results for an index that names nothing: DisconnectSourceByIndex() gives the first,
// ReconnectSource() the second.
constexpr uint32_t kNoLeaf = 2, kBeyondLines = 5;

// The graph frees a trace when the trace is told to go.
void FreeLine(ISink* line) {
  if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(line)) hide->HideNotify();
}

}  // namespace

TGraphSinkProxy::TGraphSinkProxy(IInterface* controller)
    : TSinkDXGraphProxy(controller), FGraphSinkReferences(new TObjectReferences(), FreeReferences) {
  SetHelpContext(kHelpContext);
  FGraphSinkReferences->OnObjectHiding = [this](TObjectReferences*, IInterface* object) {
    EventSink().Disconnect(object);
    SourcesChangedNotice();
  };
}

TGraphSinkProxy::~TGraphSinkProxy() { EventSink().DisconnectAll(); }

void TGraphSinkProxy::CreateObjects() {
  TSinkDXGraphProxy::CreateObjects();
  // A graph has no alias and cannot be duplicated.
  InterfaceItems()->UnRegisterInterfaceItem(QStringLiteral("Alias"));
  InterfaceItems()->UnRegisterInterfaceItem(QStringLiteral("Duplicate"));
}

void TGraphSinkProxy::SetDXGraph(TDXGraph* graph) {
  if (graph == DXGraph()) return;
  TSinkDXGraphProxy::SetDXGraph(graph);
  if (graph) Rescan();
}

// Gives a list of its own that holds a reference to each line, so callers can free lines while
// they loop over it. Without a graph it is empty, which is why code inside those loops uses
// DXGraph() unchecked.
std::vector<ComPtr<ISink>> TGraphSinkProxy::ReferenceFreeLines() const {
  std::vector<ComPtr<ISink>> lines;
  if (TDXGraph* graph = DXGraph())
    for (int32_t i = 0; i < graph->LineCount(); ++i)
      if (TSinkLine* line = graph->GetLine(i); line && !IsFedByMemHold(line)) lines.emplace_back(line);
  return lines;
}

// Depth first, in input order. A trace fed by source A and by an own block with sources B and C
// gives (trace, 0, A), (block, 0, B), (block, 1, C); the block itself is no leaf. An own block
// without sources adds nothing.
void TGraphSinkProxy::Walk(ISink* sink, std::vector<TLeaf>& leaves) {
  for (int32_t i = 0; i < sink->GetSourceCount(); ++i) {
    const ComPtr<ISource> source = sink->GetSource(i);
    const ComPtr<IMIMO> block = QueryAs<IMIMO>(source.get());
    if (block && DXGraph()->IsSubObject(block.get()))
      Walk(block.get(), leaves);
    else
      leaves.push_back({ComPtr<ISink>(sink), i, source});
  }
}

std::vector<TGraphSinkProxy::TLeaf> TGraphSinkProxy::Leaves() {
  std::vector<TLeaf> leaves;
  for (const ComPtr<ISink>& line : ReferenceFreeLines()) Walk(line.get(), leaves);
  return leaves;
}

ComPtr<ISource> TGraphSinkProxy::GetSource(int32_t index) {
  const std::vector<TLeaf> leaves = Leaves();
  return index >= 0 && index < int32_t(leaves.size()) ? leaves[size_t(index)].source : nullptr;
}

int32_t TGraphSinkProxy::GetSourceCount() { return int32_t(Leaves().size()); }

// With three leaves, indexes 0 to 2 give inputs of the traces or blocks, 3 gives the free input
// and 4 nothing, in step with GetInputCount(), which is one above the leaves.
ComPtr<ISinkInput> TGraphSinkProxy::GetInput(int32_t index) {
  if (index < 0) return nullptr;
  const std::vector<TLeaf> leaves = Leaves();
  if (index < int32_t(leaves.size())) {
    const TLeaf& leaf = leaves[size_t(index)];
    return leaf.holder->GetInput(leaf.index);
  }
  if (index > int32_t(leaves.size())) return nullptr;
  // One free input after the sources: connecting to it adds a trace.
  ComPtr<TCustomSinkInput> input(NewObject<TCustomSinkInput>());
  input->SetSink(this);
  input->SetInputIndex(index);
  return ComPtr<ISinkInput>(input.get());
}

bool TGraphSinkProxy::Compatible(ISource* source) { return DXGraph() && DXGraph()->Compatible(source); }

uint32_t TGraphSinkProxy::ConnectSource(ISource* source) {
  if (!DXGraph()) return connect_result::LimitReached;
  return TSinkDXGraphProxy::ConnectSource(source);
}

uint32_t TGraphSinkProxy::ReconnectSource(int32_t index, ISource* source) {
  for (const ComPtr<ISink>& line : ReferenceFreeLines()) {
    const int32_t count = line->GetSourceCount();
    // Takes the index down line by line by each line's direct sources: with lines of one and two
    // sources, index 2 becomes 1, the second line's second input.
    if (index >= count) {
      index -= count;
      continue;
    }
    ComPtr<IMIMO> block = QueryAs<IMIMO>(line->GetSource(index).get());
    if (!block || !DXGraph()->IsSubObject(block.get())) return line->ReconnectSource(index, source);
    // Through the graph's own processing objects to the innermost one's first input.
    for (;;) {
      // Follows first inputs only, and stops at the block whose first source is missing or not the
      // graph's own.
      const ComPtr<IMIMO> inner = block->GetSourceCount() > 0 ? QueryAs<IMIMO>(block->GetSource(0).get()) : nullptr;
      if (!inner || !DXGraph()->IsSubObject(inner.get())) break;
      block = inner;
    }
    return block->ReconnectSource(0, source);
  }
  return kBeyondLines;
}

// A source that feeds several traces frees them all; one that feeds none still gives Done.
uint32_t TGraphSinkProxy::DisconnectSource(ISource* source) {
  if (!source) return connect_result::NoObject;
  const std::vector<ComPtr<ISink>> lines = ReferenceFreeLines();
  for (auto line = lines.rbegin(); line != lines.rend(); ++line)
    if (IsSourceInputOf(source, line->get(), false)) FreeLine(line->get());
  return connect_result::Done;
}

// Frees the whole trace the leaf belongs to, so its other leaves go too. With traces of two and
// one leaves, index 2 becomes 0 on the second trace, while 0 and 1 both free the first.
uint32_t TGraphSinkProxy::DisconnectSourceByIndex(int32_t index) {
  if (index < 0) return kNoLeaf;
  for (const ComPtr<ISink>& line : ReferenceFreeLines()) {
    std::vector<TLeaf> leaves;
    Walk(line.get(), leaves);
    if (index < int32_t(leaves.size())) {
      FreeLine(line.get());
      return connect_result::Done;
    }
    index -= int32_t(leaves.size());
  }
  return kNoLeaf;
}

uint32_t TGraphSinkProxy::DisconnectSources() {
  const std::vector<ComPtr<ISink>> lines = ReferenceFreeLines();
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) FreeLine(line->get());
  return connect_result::Done;
}

QString TGraphSinkProxy::GetName(int32_t, TNameFlags) {
  TDXGraph* graph = DXGraph();
  if (!graph) return QString();
  return UIString(KXID_GRAPH) + u' ' + QString::number(graph->Number() + 1);
}

int32_t TGraphSinkProxy::GetImageIndex() {
  TDXGraph* graph = DXGraph();
  if (!graph) return kImageTime;
  switch (graph->GraphType()) {
    case gtFrequency: return kImageFrequency;
    case gtXY: return kImageXY;
    default: return kImageTime;
  }
}

void TGraphSinkProxy::HideNotify() {
  // Removing the object removes its graph, later, as the graph's own delete command does; the
  // graph's going then hides this object.
  if (TDXGraph* graph = DXGraph()) {
    // A graph in a window of its own goes with that window, as the view deletes it: else the
    // empty window stayed.
    QWidget* doomed = graph->IsGraphOnOwnForm() ? graph->parentWidget() : graph;
    // The deletion waits for the event loop, so the widget still exists when this call returns.
    // The base's part is left for a call without a graph.
    doomed->deleteLater();
    return;
  }
  TSinkDXGraphProxy::HideNotify();
}

void TGraphSinkProxy::GraphEvent(TDXGraph*, TDXGraphEvent event) {
  switch (event) {
    case DXGraphEvent_GraphTypeChanged: Changed(kGraphTypeChanged); break;
    // A new trace has to be watched, with the blocks that hold its leaves, before the notice goes
    // out. A trace's leaving has no case here: OnObjectHiding reports it.
    case DXGraphEvent_SinkAdded: Rescan(); break;
    case DXGraphEvent_NameChanged: Changed(kNameChanged); break;
    default: break;
  }
}

void TGraphSinkProxy::WatchObject(IInterface* object) {
  // Rescans meet the same objects again; this check keeps an object from being listed and
  // connected twice.
  if (!object || FGraphSinkReferences->IndexOf(object) >= 0) return;
  FGraphSinkReferences->Add(object);
  EventSink().TryConnect(object);
}

void TGraphSinkProxy::Rescan() {
  for (const ComPtr<ISink>& line : ReferenceFreeLines()) {
    WatchObject(line.get());
    std::vector<TLeaf> leaves;
    Walk(line.get(), leaves);
    for (const TLeaf& leaf : leaves)
      if (leaf.holder.get() != line.get()) WatchObject(leaf.holder.get());
  }
  SourcesChangedNotice();
}

void TGraphSinkProxy::SourcesChangedNotice() {
  Changed(kSourcesChanged);
  // Disconnecting all is offered from one leaf on, the dialog from two; without a graph both items
  // are off.
  const int32_t count = DXGraph() ? GetSourceCount() : 0;
  InterfaceItems()->SetEnabled(QStringLiteral("DisconnectAllSources"), count > 0);
  InterfaceItems()->SetEnabled(QStringLiteral("DisconnectSourcesDialog"), count > 1);
}

void TGraphSinkProxy::DoSourceChanged(void*, IInterface*, uint32_t changes) {
  if (changes & kSourcesChanged) SourcesChangedNotice();
}

void InstallGraphSinkProxy() {
  SetSinkDXGraphProxyFactory([] { return ComPtr<TSinkDXGraphProxy>(NewObject<TGraphSinkProxy>(nullptr)); });
}
