/*
 * Tiles graphs inside a widget by nesting panels, each split in two by a splitter. NewGraph finds
 * the widget under a rectangle and InsertGraph splits it there; TakeOutOfSplit reverses this when
 * a graph leaves, so that the remaining part fills the gap. FGraphs fixes the order, and thereby
 * the numbers and the digit shortcuts, while FSelectedGraph follows the graphs' own selection
 * calls. Deleting a graph has to lead to RemoveGraph, since the clearing loops wait for the list
 * to shrink.
 */
#include "graph/dx_view.h"

#include "core/resources/text_ids.h"
#include "coregui/objects/image_strips.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/drag_rectangle_form.h"
#include "coregui/routines/widget_routines.h"
#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "graph/split_panel.h"
#include "signals/routines/color_pool.h"

#include <algorithm>

namespace {

// view must be control itself or one of its ancestors, as mapTo requires. Right and Bottom are
// origin plus size, so they lie one past the last pixel.
TRect ClientRectIn(const QWidget* control, const QWidget* view) {
  const QPoint origin = control == view ? QPoint() : control->mapTo(view, QPoint());
  return {origin.x(), origin.y(), origin.x() + control->width(), origin.y() + control->height()};
}

bool Encloses(const TRect& outer, const TRect& inner) {
  return inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Top >= outer.Top &&
         inner.Bottom <= outer.Bottom;
}

bool DockedSideways(const QWidget* control) {
  return DockAlign(control) == TAlign::alLeft || DockAlign(control) == TAlign::alRight;
}

// The list is a snapshot, so callers may delete or reparent children while walking it. Child
// widgets that are windows take no part in the docking and are left out.
QList<QWidget*> DockedChildren(const QWidget* parent) {
  QList<QWidget*> result;
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isWindow()) result.append(child);
  return result;
}

// replacement takes control's parent, bounds, alignment and place in the docking order.
void ReplaceDocked(QWidget* control, QWidget* replacement) {
  QWidget* parent = control->parentWidget();
  // The parent comes first because the bounds count from the parent's corner. Qt hides a widget
  // that changes parent, hence the show() at the end.
  replacement->setParent(parent);
  replacement->setGeometry(control->geometry());
  replacement->setProperty("dockAlign", int(DockAlign(control)));
  replacement->stackUnder(control);
  replacement->show();
}

// A graph leaving its split: its splitter goes and the remaining control takes the split's
// place, filling the view when the split was the view itself.
void TakeOutOfSplit(QWidget* graph, QWidget* view) {
  QWidget* parent = graph->parentWidget();
  // Detached first, so that the children examined below are only those staying behind.
  graph->setParent(nullptr);
  if (!parent || (parent != view && !qobject_cast<TPanelWithSmartResize*>(parent))) return;
  for (QWidget* child : DockedChildren(parent))
    if (qobject_cast<TGraphSplitter*>(child)) delete child;
  const auto rest = DockedChildren(parent);
  // There is no single part to move up when, for example, the view's only graph has left.
  if (rest.size() != 1) return;
  if (parent == view) {
    SetDockAlign(rest.first(), TAlign::alClient);
    RealignChildren(view);
    return;
  }
  if (!parent->parentWidget()) return;
  // The remaining control moves up before the panel is deleted, because the panel would take its
  // children with it.
  ReplaceDocked(parent, rest.first());
  delete parent;
  if (QWidget* holder = rest.first()->parentWidget()) RealignChildren(holder);
}

}  // namespace

TDXView::TDXView(QWidget* parent)
    : QWidget(parent), FImageListList(new TKxImageListList(this)), FGraphToolBarImages(new TKxImageList(this)) {
  FGraphToolBarImages->OnReSize = [](TKxImageList* list) { LoadStaticImages(list, MainImageSet()); };
  FImageListList->Add(FGraphToolBarImages);
  FImageListList->SetSize(ScaleImageSize(24), ScaleImageSize(24));
  if (FGraphToolBarImages->Count() == 0) LoadStaticImages(FGraphToolBarImages, MainImageSet());
  // Within the constructor this virtual call reaches TDXView's own version, not an override in a
  // derived class.
  TDXGraph* first = CreateDXGraph();
  first->setParent(this);
  SetDockAlign(first, TAlign::alClient);
  // Ten actions exist however many graphs there are; the handler checks the index when triggered,
  // so a digit without a graph does nothing. Index 0 gets digit 1, and index 9 gets digit 0 from
  // (9 + 1) % 10.
  for (int i = 0; i < 10; ++i) {
    auto* action = new TKXAction(UIString(KXID_LAYOUT) + ' ' + QString::number(i + 1), this);
    action->setObjectName(QStringLiteral("GraphSelection%1").arg(i + 1));
    action->setProperty("category", QStringLiteral("GraphSelection"));
    // The digit key: Shift+0 arrives as another character on most layouts.
    action->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key(Qt::Key_0 + (i + 1) % 10)));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, [this, i] {
      if (i < GraphCount()) FGraphs[size_t(i)]->SetSelected(true);
    });
    addAction(action);
    FSelectionActions.push_back(action);
  }
  GraphColorPool().ChangeEvent.Add(this, &TDXView::ColorPoolChanged);
}

// The static colour pool lives on after the view, so its handler has to be removed. The graphs are
// deleted here because QWidget would delete its children only after FGraphs is gone.
TDXView::~TDXView() {
  GraphColorPool().ChangeEvent.Remove(this, &TDXView::ColorPoolChanged);
  CloseDragRect();
  while (!FGraphs.empty()) DeleteGraph(FGraphs.back());
}

void TDXView::DeleteGraph(TDXGraph* graph) {
  if (graph && graph->IsGraphOnOwnForm())
    delete graph->parentWidget();
  else
    delete graph;
}

void TDXView::RegisterObjects(IObjectRegister* ARegister) {
  for (TDXGraph* graph : FGraphs) graph->RegisterObjects(ARegister);
}

void TDXView::ShowDragRect(const QPoint& screenStart, const QPoint& screenPoint) {
  if (!FDragRectWindow) FDragRectWindow = new TDragRectangleForm(this);
  FDragStartPt = screenStart;
  FDragRectWindow->SetCorner1(screenStart);
  FDragRectWindow->SetCorner2(screenPoint);
  FDragRectWindow->Show();
}

void TDXView::CloseDragRect() {
  if (!FDragRectWindow) return;
  FDragRectWindow->Close();
  delete FDragRectWindow;
  // Cleared so that the next ShowDragRect makes a new band.
  FDragRectWindow = nullptr;
}

TDXGraph* TDXView::CreateDXGraph() { return new TDXGraph(this); }

TDXGraph* TDXView::GetGraph(int32_t index) const {
  if (index < 0 || index >= GraphCount()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FGraphs[size_t(index)];
}

void TDXView::Clear() {
  // Counting down keeps the lower indexes valid while deletions shorten the list. With graph 0 in
  // its own window and graph 1 in the view, graph 1 is the one that survives.
  for (int32_t i = GraphCount() - 1; i >= 0; --i)
    if (!IsControlInside(FGraphs[size_t(i)], this)) DeleteGraph(FGraphs[size_t(i)]);
  while (GraphCount() > 1) DeleteGraph(FGraphs.back());
  if (!FGraphs.empty()) FGraphs.front()->Clear();
}

void TDXView::Reset() {
  Clear();
  if (!FGraphs.empty()) FGraphs.front()->Reset();
}

void TDXView::AddGraph(TDXGraph* graph) {
  // Adding a graph twice would give it two numbers, so a repeat is ignored.
  if (std::find(FGraphs.begin(), FGraphs.end(), graph) != FGraphs.end()) return;
  FGraphs.push_back(graph);
  if (FGraphs.size() == 1) graph->SetSelected(true);
  graph->SetNumber(GraphCount() - 1);
  // Fired last, so that listeners find the graph already listed and numbered.
  OnNewGraph.Fire(graph);
}

void TDXView::RemoveGraph(TDXGraph* graph) {
  const auto it = std::find(FGraphs.begin(), FGraphs.end(), graph);
  if (it == FGraphs.end()) return;
  const auto index = it - FGraphs.begin();
  // Off the list before the selection is passed on, so that front() below cannot be the leaving
  // graph.
  FGraphs.erase(it);
  if (IsControlInside(graph, this)) TakeOutOfSplit(graph, this);
  if (FSelectedGraph == graph) {
    FSelectedGraph = nullptr;
    if (!FGraphs.empty())
      FGraphs.front()->SetSelected(true);
    else
      OnSelectedGraphChanged.Fire(nullptr);
  }
  // Numbers equal list positions: when graph 1 of four leaves, the former 2 and 3 become 1 and 2.
  for (size_t i = size_t(index); i < FGraphs.size(); ++i) FGraphs[i]->SetNumber(int32_t(i));
}

void TDXView::SetSelectedGraph(TDXGraph* graph) {
  if (graph == FSelectedGraph) return;
  FSelectedGraph = graph;
  OnSelectedGraphChanged.Fire(graph);
}

void TDXView::GraphParentChanged() {
  for (TDXGraph* graph : FGraphs) graph->UpdateWindowActions();
}

bool TDXView::TakeGraphOutOfSplit(TDXGraph* graph) {
  QWidget* parent = graph->parentWidget();
  // Three children mean the graph, the splitter and the other part; a graph filling the view alone
  // is refused.
  if (!parent || !IsControlInside(graph, this) || DockedChildren(parent).size() != 3) return false;
  TakeOutOfSplit(graph, this);
  return true;
}

int32_t TDXView::GraphsInsideCount() const {
  return int32_t(
      std::count_if(FGraphs.begin(), FGraphs.end(), [this](TDXGraph* g) { return IsControlInside(g, this); }));
}

// Places a strip 10 pixels thick across the middle of the largest graph inside the view. Its long
// side tells InsertGraph the direction: an 800 by 300 graph gives x 400 to 410 and y 5 to 295,
// taller than wide, so the new graph goes to the right half. A 600 by 400 graph gives y 200 to
// 210, and the new graph goes below.
TRect TDXView::GetNewGraphRect() const {
  const TDXGraph* chosen = nullptr;
  double chosenArea = 0;
  for (const TDXGraph* graph : FGraphs) {
    if (!IsControlInside(graph, this)) continue;
    const double area = double(graph->width()) * graph->height();
    // The 2 percent margin lets the earlier graph win among nearly equal ones: after an area of
    // 100000, one of 101000 is not chosen.
    if (area > 1.02 * chosenArea) {
      chosen = graph;
      chosenArea = area;
    }
  }
  if (!chosen) throw EListError(QStringLiteral("List index out of bounds (0)"));
  TRect r{0, 0, chosen->width(), chosen->height()};
  // Both edges counted, as the split halves the graph.
  if (r.Right - r.Left + 1 >= 2 * (r.Bottom - r.Top + 1)) {
    r.Left = (r.Left + r.Right) / 2;
    r.Right = r.Left + 10;
    r.Top += 5;
    r.Bottom -= 5;
  } else {
    r.Top = (r.Top + r.Bottom) / 2;
    r.Bottom = r.Top + 10;
    r.Left += 5;
    r.Right -= 5;
  }
  const QPoint origin = chosen->mapTo(this, QPoint());
  return {r.Left + origin.x(), r.Top + origin.y(), r.Right + origin.x(), r.Bottom + origin.y()};
}

TDXGraph* TDXView::CreateEmptyGraph(int32_t maxGraphCount) {
  if (maxGraphCount != -1 && GraphsInsideCount() >= maxGraphCount) return nullptr;
  return NewGraph(GetNewGraphRect(), nullptr);
}

TDXGraph* TDXView::GetEmptyGraph(int32_t maxGraphCount) {
  // A graph without lines is reused even when it sits in its own window; the limit applies only to
  // making a new one.
  for (TDXGraph* graph : FGraphs)
    if (graph->LineCount() == 0) return graph;
  return CreateEmptyGraph(maxGraphCount);
}

TDXGraph* TDXView::AddExistingGraph(TDXGraph* graph) { return NewGraph(GetNewGraphRect(), graph); }

TDXGraph* TDXView::NewGraph(const TRect& rect, TDXGraph* graph) {
  FDragRect = rect;
  QWidget* current = this;
  QPoint p(rect.Left, rect.Top);
  // Descends to the innermost child under the rectangle's top left corner, with p kept relative to
  // current. InsertGraph climbs back up if that child does not hold the whole rectangle.
  for (;;) {
    QWidget* hit = nullptr;
    for (QWidget* child : DockedChildren(current))
      if (child->geometry().contains(p)) hit = child;
    if (!hit) break;
    current = hit;
    p -= hit->pos();
  }
  InsertGraph(current, graph);
  return FGraphs.empty() ? nullptr : FGraphs.back();
}

TGraphSplitter* TDXView::NewSplitter() {
  auto* splitter = new TGraphSplitter(this);
  splitter->OnMoved = SplitterMoved;
  return splitter;
}

TDXGraph* TDXView::InsertGraph(QWidget* control, TDXGraph* graph) {
  // A reference, so the ordered and clipped edges are also what DragRect() returns afterwards.
  TRect& r = FDragRect;
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  const TRect client{0, 0, width(), height()};
  if (r.Left < client.Right && r.Right > client.Left && r.Top < client.Bottom && r.Bottom > client.Top)
    r = {std::max(r.Left, client.Left), std::max(r.Top, client.Top), std::min(r.Right, client.Right),
         std::min(r.Bottom, client.Bottom)};
  // Refused before the widget tree is touched, so there is nothing to undo.
  if (r.Right - r.Left < 10 || r.Bottom - r.Top < 10) return nullptr;

  // control must be the view or lie inside it. The climb stops at the first widget enclosing the
  // rectangle, or at the view even when that does not enclose it.
  QWidget* c = control;
  while (c != this && !Encloses(ClientRectIn(c, this), r)) c = c->parentWidget();
  // A rectangle taller than wide makes columns; a square one counts as stacked.
  const bool sideBySide = r.Bottom - r.Top > r.Right - r.Left;
  const TRect area = ClientRectIn(c, this);
  // True only when the climb ended at the view without enclosing the rectangle. left and top then
  // stay false, which puts the new graph after the existing content.
  bool outside = !Encloses(area, r);
  bool left = false, top = false;
  if (!outside) {
    // The midpoints pick the side: in an area from 0 to 800, a drag from 100 to 300 has its middle
    // at 200, below 400, and goes left.
    left = (r.Left + r.Right) / 2 < (area.Left + area.Right) / 2;
    top = (r.Top + r.Bottom) / 2 < (area.Top + area.Bottom) / 2;
  }
  const QWidget* holder = qobject_cast<TDXGraph*>(c) ? c->parentWidget() : c;
  const auto holderChildren = DockedChildren(holder);
  const bool existingSideBySide = std::any_of(holderChildren.begin(), holderChildren.end(), DockedSideways);

  // A graph cannot hold a split itself, so a panel takes its place and the graph becomes the
  // panel's single child.
  if (qobject_cast<TDXGraph*>(c)) {
    auto* panel = new TPanelWithSmartResize;
    ReplaceDocked(c, panel);
    c->setParent(panel);
    c->move(0, 0);
    SetDockAlign(c, TAlign::alClient);
    c->show();
    c = panel;
  }
  const QPoint origin = c == this ? QPoint() : c->mapTo(this, QPoint());
  const int L = r.Left - origin.x(), T = r.Top - origin.y(), R = r.Right - origin.x(), B = r.Bottom - origin.y();
  if (!graph) graph = CreateDXGraph();
  // Measured from the container's near edge to the rectangle's far edge: dragging 100 to 300 at
  // the left gives a graph 300 wide. The straddling case below sets another size.
  graph->resize(R, B);

  QWidget* x = nullptr;
  const auto children = DockedChildren(c);
  // A single child, such as the graph just wrapped, can be split directly. Otherwise the container
  // is already divided, and its content is regrouped in a new panel first.
  if (children.size() == 1) {
    x = children.first();
  } else {
    auto* p = new TPanelWithSmartResize;
    const QWidget* edge = nullptr;
    for (QWidget* child : children)
      if (!qobject_cast<TGraphSplitter*>(child) &&
          (DockAlign(child) == TAlign::alLeft || DockAlign(child) == TAlign::alTop)) {
        edge = child;
        break;
      }
    // True when the boundary behind the left or top part falls strictly within the rectangle, so
    // that the new graph belongs between the two parts.
    const bool straddles =
        edge && (sideBySide ? edge->width() > L && edge->width() < R : edge->height() > T && edge->height() < B);
    if (sideBySide == existingSideBySide && straddles) {
      // With a left part 400 wide and a drag from 300 to 500, the left part gives up half the
      // dragged width and becomes 300 wide. The new graph gets 200, and the filling part keeps the
      // rest inside p.
      for (QWidget* child : children) {
        if (qobject_cast<TGraphSplitter*>(child)) continue;
        if (DockAlign(child) == TAlign::alLeft) child->resize(child->width() - (R - L) / 2, child->height());
        if (DockAlign(child) == TAlign::alBottom) child->resize(child->width(), child->height() - (B - T) / 2);
      }
      graph->resize(R - L, B - T);
      for (QWidget* child : children)
        if (DockAlign(child) == TAlign::alClient) x = child;
      p->setGeometry(x->geometry());
      x->setProperty("dockAlign", int(TAlign::alNone));
      x->setParent(p);
      x->move(0, 0);
      SetDockAlign(x, TAlign::alClient);
      x->show();
      p->setParent(c);
      SetDockAlign(p, TAlign::alClient);
      p->show();
      c = p;
      // Forces the new graph in front of x within p, next to the part that was narrowed.
      left = top = true;
      outside = false;
      RealignChildren(c);
      x = FirstDockedControl(c);
    } else {
      // The existing split moves into p as a whole and the new graph goes beside it, for instance
      // below two columns. The splitter position is carried over to p.
      if (auto* cPanel = qobject_cast<TPanelWithSmartResize*>(c)) p->SetSplitterPosition(cPanel->SplitterPosition());
      TGraphSplitter* splitter = nullptr;
      p->setGeometry(0, 0, c->width(), c->height());
      for (QWidget* child : children) {
        if (sideBySide == existingSideBySide) {
          if (DockAlign(child) == TAlign::alLeft) child->resize(child->width() - R / 2, child->height());
          if (DockAlign(child) == TAlign::alBottom) child->resize(child->width(), child->height() - B / 2);
        }
        if (!splitter) splitter = qobject_cast<TGraphSplitter*>(child);
        // Changing the parent resets the position to 0, 0, so it is saved and put back.
        const QPoint at = child->pos();
        child->setParent(p);
        child->move(at);
        child->show();
      }
      p->setParent(c);
      p->show();
      if (splitter) {
        if (DockAlign(splitter) == TAlign::alLeft) splitter->resize(3, splitter->height());
        if (DockAlign(splitter) == TAlign::alTop) splitter->resize(splitter->width(), 3);
      }
      RealignChildren(p);
      x = p;
    }
  }

  // From here all cases are alike: x is the existing part, and c receives x, the new splitter and
  // the graph.
  TGraphSplitter* s = NewSplitter();
  x->setProperty("dockAlign", int(TAlign::alNone));
  // When the existing part stays in front, it ends where the rectangle begins: a drag from 500 to
  // 700 leaves it 500 wide.
  if (!outside && !left) x->resize(L, x->height());
  if (!outside && !top) x->resize(x->width(), T);
  graph->setParent(c);
  s->setParent(c);
  graph->show();
  s->show();
  if ((left && sideBySide) || (top && !sideBySide))
    ArrangeWithSplitter(graph, s, x, sideBySide);
  else
    ArrangeWithSplitter(x, s, graph, sideBySide);
  SplitterMoved(s);
  return graph;
}

void TDXView::SetBorderWidth(int32_t value) {
  // Clamped before the comparison, so a negative value on a view without a border changes nothing.
  value = std::max(value, 0);
  if (value == BorderWidth()) return;
  setContentsMargins(value, value, value, value);
  RealignChildren(this);
}

void TDXView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RealignChildren(this);
}

void TDXView::ColorPoolChanged(TColorPool* pool) {
  for (TDXGraph* graph : FGraphs) graph->LineColors().SetColorsString(pool->ColorsString());
}

TColorPool& GraphColorPool() {
  static TColorPool pool;
  // The initializer runs once, on the first call, so later calls do not overwrite colours set
  // since.
  static const bool filled = [] {
    pool.SetColorsString(QStringLiteral("$FF00FF;$FF8000;$008000;$0080FF;$8080FF;$808000;$008080;$8000FF"));
    return true;
  }();
  (void)filled;
  return pool;
}
