/*
 * Keeps the trigger symbols of an axis scale in step with its sources, its range and its size. Add
 * and Remove create and delete symbols as sources come and go, while Change, AxisTypeChanged and
 * resizeEvent pass changes of the scale on to them. A symbol leaves FTriggerSymbols through its
 * destroyed signal, so code that deletes symbols walks a copy of the list. Change also redraws the
 * lines and hands the visible value range to the graph's value collection.
 */
#include "graph/coupled_scale.h"

#include "core/platform/message_queue.h"
#include "core/resources/text_ids.h"
#include "graph/dx_graph.h"
#include "graph/event_guard.h"
#include "graph/sink_line.h"
#include "graph/trigger_symbol.h"
#include "signals/signal_interfaces.h"
#include "signals/settings/trigger_interfaces.h"

#include "core/resources/kx_strings.h"
#include "objectmodel/routines/general_routines.h"

TCoupledScale::TCoupledScale(TObjectOrientation AOrientation, TObjectPosition APosition, QWidget* AOwner,
                             TDXGraph* AGraph)
    : TSourceSinkScale(AOwner), FGraph(AGraph) {
  SetOrientation(AOrientation);
  SetPosition(APosition);
  setAcceptDrops(true);
}

TCoupledScale::~TCoupledScale() {
  // Set before anything is freed, because Remove and Disconnect test it and then skip repainting
  // the graph and the deferred delete.
  FDestroying = true;
  // The lines go with their scale.
  FreeLines();
  // Before the widget base deletes its children: each symbol takes itself off the list.
  const QList<TTriggerSymbol*> symbols = FTriggerSymbols;
  qDeleteAll(symbols);
}

void TCoupledScale::Add(ISource* ASource) {
  FPopupSourcesChanged = true;
  TSourceSinkScale::Add(ASource);
  if (const auto trigger = QueryAs<IChannelTrigger>(ASource)) AddTriggerSymbol(trigger.get());
}

void TCoupledScale::Remove(ISource* ASource) {
  FPopupSourcesChanged = true;
  if (const auto trigger = QueryAs<IChannelTrigger>(ASource)) {
    const QList<TTriggerSymbol*> symbols = FTriggerSymbols;  // each deleted symbol leaves the list
    for (TTriggerSymbol* symbol : symbols)
      if (SameObject(symbol->Trigger(), trigger.get())) delete symbol;
  }
  TSourceSinkScale::Remove(ASource);
  if (FGraph && !FGraph->Destroying() && !FDestroying) FGraph->InvalidateAll();
}

void TCoupledScale::AddTriggerSymbol(IChannelTrigger* ATrigger) {
  // Adding the same trigger twice keeps the one symbol it already has.
  for (TTriggerSymbol* symbol : FTriggerSymbols)
    if (SameObject(symbol->Trigger(), ATrigger)) return;
  auto* symbol = new TTriggerSymbol(this);
  FTriggerSymbols.append(symbol);
  // The handler uses the pointer only as a value to find in the list, since the symbol is already
  // being torn down when destroyed is emitted.
  connect(symbol, &QObject::destroyed, this, [this, symbol] {
    FTriggerSymbols.removeOne(symbol);
    LayoutTriggerSymbols();
  });
  symbol->OnVisibleSizeChange = [this](TTriggerSymbol*) { LayoutTriggerSymbols(); };
  symbol->setToolTip(LetteredList({UIString(KXID_DRAG_TO_MOVE_THE_TRIGGER), UIString(KXID_DOUBLE_CLICK_TO_EDIT_IT),
                                   UIString(KXID_DRAG_THE_SYMBOL_TO_MOVE)}));
  symbol->SetAllowShowing(AxisType() != atLog);
  symbol->SetTrigger(ATrigger);
  LayoutTriggerSymbols();
}

void TCoupledScale::Change() {
  TSourceSinkScale::Change();
  PassBoundsToValueCollection();
  // The temporary copy holds a reference to each line, so a line that leaves FLines during its
  // redraw neither upsets the loop nor dies inside it.
  for (const ComPtr<TSinkLine>& line : std::vector<ComPtr<TSinkLine>>(FLines)) line->RedrawOtherData();
  for (TTriggerSymbol* symbol : FTriggerSymbols) symbol->RePosition();
}

void TCoupledScale::PassBoundsToValueCollection() {
  IValueCollection* collection = FGraph && FGraph->ShowHCursors() ? FGraph->ValueCollection() : nullptr;
  if (!collection) return;
  const double low = ValueAtPos(0), high = ValueAtPos(1);
  for (const ComPtr<TSinkLine>& line : FLines)
    if (const ComPtr<ISource> source = line->GetSource(0))
      collection->SetVisisbleAxisBounds(source.get(), low, high, true);
}

void TCoupledScale::AxisTypeChanged() {
  TSourceSinkScale::AxisTypeChanged();
  for (TTriggerSymbol* symbol : FTriggerSymbols) symbol->SetAllowShowing(AxisType() != atLog);
}

void TCoupledScale::resizeEvent(QResizeEvent* event) {
  TSourceSinkScale::resizeEvent(event);
  for (TTriggerSymbol* symbol : FTriggerSymbols) symbol->RePosition();
  LayoutTriggerSymbols();
}
