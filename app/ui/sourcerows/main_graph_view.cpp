/*
 * Holds the registered view in a QPointer, which turns null when the view is destroyed.
 */
#include "ui/sourcerows/main_graph_view.h"

#include "graph/dx_view.h"

#include <QPointer>

namespace {
QPointer<TDXView>& View() {
  static QPointer<TDXView> view;
  return view;
}
}  // namespace

void SetMainGraphView(TDXView* view) { View() = view; }
TDXView* MainGraphView() { return View().data(); }
