/*
 * Ranks the entries of a list by their place in the signal flow and rebuilds the list greedily:
 * the highest rank leaves the pending entries, then whatever it feeds is pulled in behind it by
 * recursion. Pending entries and their ranks shrink together until both are empty, so each entry
 * is emitted once. The scheme variant sorts a separate list of the scheme's objects and replays
 * the result as moves. The menu's Sort entry runs that variant on a click.
 */
#include "main/object_list_sort.h"

#include "graph/dx_graph.h"
#include "graph/event_guard.h"
#include "graph/sink_dx_graph_proxy.h"
#include "graph/sink_line.h"
#include "main/object_panel.h"
#include "scheme/object_scheme.h"
#include "services/available_signals_menu.h"
#include "signals/function_generator_interfaces.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/source_sink.h"

#include <QAction>
#include <QPointer>

namespace {

bool HasSinks(ISource* source) { return source && source->GetSinkCount() > 0; }

int32_t OutputsWithSinks(ISourceContainer* container) {
  int32_t count = 0;
  for (int32_t i = 0; container && i < container->GetOutputCount(); ++i)
    if (HasSinks(container->GetOutput(i).get())) ++count;
  return count;
}

// The thousands give the class and the rest counts outputs that feed something: an instrument with
// two such outputs (5002) precedes an idle one (5000), which precedes an idle container (4000).
// The order of the tests matters, as an object that is both generator and instrument must rank 0.
int32_t FlowRank(IInterface* object) {
  if (QueryAs<IFunctionGenerator>(object)) return 0;
  const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(object);
  if (QueryAs<IInstrument>(object)) return 5000 + OutputsWithSinks(container.get());
  const ComPtr<ISource> source = QueryAs<ISource>(object);
  if (QueryAs<ISink>(object)) {
    if (container) return 2000 + OutputsWithSinks(container.get());
    return HasSinks(source.get()) ? 2001 : 2000;
  }
  if (container) return 4000 + OutputsWithSinks(container.get());
  if (source) return HasSinks(source.get()) ? 3001 : 3000;
  return 1000;
}

// A graph's proxy holds the graph's traces; a sink container holds its sinks.
bool HoldsSink(IInterface* object, ISink* sink) {
  if (const ComPtr<ISinkContainer> container = QueryAs<ISinkContainer>(object))
    if (container->IndexOfSink(sink) >= 0) return true;
  const auto* proxy = dynamic_cast<TSinkDXGraphProxy*>(object);
  const TDXGraph* graph = proxy ? proxy->DXGraph() : nullptr;
  for (int32_t i = 0; graph && i < graph->LineCount(); ++i)
    if (SameObject(graph->GetLine(i), sink)) return true;
  return false;
}

class TFlowOrder {
 public:
  explicit TFlowOrder(TInterfaceList& list) : FList(list), FPending(std::move(list)) {
    // A moved-from list is only guaranteed to be valid, so it is emptied explicitly before Emit
    // fills it again.
    FList.clear();
    for (const ComPtr<IInterface>& object : FPending) FRanks.append(FlowRank(object.get()));
  }

  void Run() {
    while (!FPending.isEmpty()) {
      qsizetype best = 0;
      for (qsizetype i = 1; i < FRanks.size(); ++i)
        if (FRanks[i] > FRanks[best]) best = i;
      Emit(best);
    }
  }

 private:
  void Emit(qsizetype index) {
    // Taken out before its sinks are followed, so a loop of connections no longer finds it and the
    // recursion ends. The local pointer keeps the object alive meanwhile.
    const ComPtr<IInterface> object = FPending.takeAt(index);
    FRanks.removeAt(index);
    FList.append(object);
    if (const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(object.get()))
      for (int32_t i = 0; i < container->GetOutputCount(); ++i) EmitSinksOf(container->GetOutput(i).get());
    EmitSinksOf(QueryAs<ISource>(object.get()).get());
  }

  void EmitSinksOf(ISource* source) {
    for (int32_t i = 0; source && i < source->GetSinkCount(); ++i) {
      const ComPtr<ISink> sink = source->GetSink(i);
      if (!sink) continue;
      // Looked up anew for each sink, because a nested Emit shifts the indexes.
      qsizetype at = PendingIndexOf(sink.get());
      if (at < 0) at = PendingHolderOf(sink.get());
      if (at >= 0) Emit(at);
    }
  }

  qsizetype PendingIndexOf(ISink* sink) const {
    for (qsizetype i = 0; i < FPending.size(); ++i)
      if (SameObject(FPending[i].get(), sink)) return i;
    return -1;
  }

  qsizetype PendingHolderOf(ISink* sink) const {
    for (qsizetype i = FPending.size() - 1; i >= 0; --i)
      if (HoldsSink(FPending[i].get(), sink)) return i;
    return -1;
  }

  TInterfaceList& FList;
  TInterfaceList FPending;
  QList<int32_t> FRanks;  // parallel to FPending
};

}  // namespace

void SortObjectList(TInterfaceList& list) { TFlowOrder(list).Run(); }

void SortSchemeObjects(TObjectScheme& scheme) {
  if (scheme.GetObjectsCount() == 0) return;
  TInterfaceList objects;
  for (int32_t i = 0; i < scheme.GetObjectsCount(); ++i) objects.append(scheme.GetObject(i));
  SortObjectList(objects);
  // The sorted first object is placed against the present front one, then each later object
  // against its predecessor, so these moves must run in ascending order.
  scheme.Move(objects.first().get(), scheme.GetObject(0).get(), true);
  for (qsizetype i = 1; i < objects.size(); ++i) scheme.Move(objects[i].get(), objects[i - 1].get(), false);
}

void InstallSchemeSorting(TLMSMainForm& form) {
  TAvailableSignalsMenu* menu = AvailableSignalsMenuOf(form);
  if (!menu) return;
  // The connection ends with the menu, but the scheme may go earlier; the guarded pointer then
  // turns the click into a no-op.
  QPointer<TObjectScheme> scheme(ObjectSchemeOf(form));
  menu->SortItem()->setEnabled(true);
  QObject::connect(menu->SortItem(), &QAction::triggered, menu, [scheme] {
    if (scheme) ReportExceptions([&] { SortSchemeObjects(*scheme); });
  });
}
