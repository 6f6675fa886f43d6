#include "graph/dx_graph.h"

#include "graph/dx_view.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "graph/grid.h"

void TDXViewChild::UpdateOverlays() {
  if (!FHoldPaintOverlays) PaintOverlays();
}

void TDXViewChild::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  FHoldPaintOverlays = true;
  try {
    PaintContent();
  } catch (...) {
  }
  FHoldPaintOverlays = false;
  PaintOverlays();
}

void TDXViewChild::mousePressEvent(QMouseEvent* event) {
  setFocus();
  QWidget::mousePressEvent(event);
}

TDXGraph::TDXGraph(TDXView* view) : FView(view), FGrid(std::make_unique<TGrid>()) {
  setFocusPolicy(Qt::StrongFocus);
  FSettings = std::make_unique<TGraphSettings>(this);
  InitializeDXView();
  FSettings->Assign(*GraphDisplayAppearance);
  FInvalidateCount = 0;
  if (FView) FView->AddGraph(this);
}

TDXGraph::~TDXGraph() {
  if (FView) FView->RemoveGraph(this);
}

void TDXGraph::SetSelected(bool selected) {
  if (selected == FSelected) return;
  FSelected = selected;
  if (!FView) return;
  if (selected) {
    if (TDXGraph* previous = FView->SelectedGraph(); previous && previous != this) {
      previous->FSelected = false;
      previous->update();
    }
    FView->SetSelectedGraph(this);
  } else if (FView->SelectedGraph() == this) {
    FView->SetSelectedGraph(nullptr);
  }
}

void TDXGraph::InvalidateAll() {
  ++FInvalidateCount;
  update();
}

void TDXGraph::SmoothDrawingChanged(bool smooth) {
  FSettings->StoreSmoothDrawing(smooth);
  InvalidateAll();
}
