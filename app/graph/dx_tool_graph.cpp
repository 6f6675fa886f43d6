/*
 * Carries out the tool dialogs' requests on whichever graph Graph() yields at that moment, so no
 * method keeps a graph pointer past its own call. Without a graph the queries answer 0, false or a
 * default format. The scale methods work through the first bottom scale, and SetMeasurements
 * replaces the table's whole content.
 */
#include "graph/dx_tool_graph.h"

#include "graph/custom_scale.h"
#include "graph/dx_graph.h"
#include "graph/scale_container.h"
#include "signals/signal_interfaces.h"

void TDXToolGraph::Add(ISource* source, TMyAlign align) {
  // An alignment other than alLeft puts the source on the right.
  if (TDXGraph* graph = Graph()) graph->Add(source, align == alLeft ? TAlign::alLeft : TAlign::alRight, nullptr);
}

int32_t TDXToolGraph::BottomScaleCount() {
  const TDXGraph* graph = Graph();
  return graph ? graph->BottomScales().ScaleCount() : 0;
}

TCustomScale* TDXToolGraph::FirstBottomScale() const {
  const TDXGraph* graph = Graph();
  return graph ? graph->BottomScales().Scales(0) : nullptr;
}

TTextFormat TDXToolGraph::BottomScaleTextFormat() {
  const TCustomScale* scale = FirstBottomScale();
  return scale ? scale->TextFormat() : TTextFormat{};
}

void TDXToolGraph::SetBottomScaleTextFormat(TTextFormat format) {
  if (TCustomScale* scale = FirstBottomScale()) scale->SetTextFormat(format);
}

bool TDXToolGraph::GetShowValueWindow() {
  const TDXGraph* graph = Graph();
  return graph && graph->ShowValueWindow();
}

void TDXToolGraph::SetShowValueWindow(bool show) {
  if (TDXGraph* graph = Graph()) graph->SetShowValueWindow(show);
}

void TDXToolGraph::SetShowVCursors(bool show) {
  if (TDXGraph* graph = Graph()) graph->SetShowVCursors(show);
}

void TDXToolGraph::SetMeasurements(const QList<TStdMeasurement>& rows) {
  const TDXGraph* graph = Graph();
  IValueCollection* table = graph ? graph->ValueCollection() : nullptr;
  if (!table) return;  // the table exists while the value window is shown
  // Counting down keeps the rows still to be visited at their indexes while the table shrinks;
  // with three rows it takes 2, 1, 0.
  for (int32_t row = table->GetMeasurementCount() - 1; row >= 0; --row)
    table->Remove(TStdMeasurement(table->GetMeasurement(row).nStdNum));
  for (TStdMeasurement row : rows) table->Add(row);
}
