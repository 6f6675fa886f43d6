#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The window that holds graphs: it divides its client area among them with nested split panels
// and splitters, keeps the list of its graphs (also those moved into windows of their own) and
// the selected one, and offers keyboard actions that select graphs.

#include "graph/dx_graph.h"
#include "objectmodel/routines/rect_routines.h"
#include "signals/events/multicast_event.h"

#include <QWidget>

#include <memory>
#include <vector>

class IObjectRegister;
class QAction;
class TColorPool;
class TDragRectangleForm;
class TGraphSplitter;
class TKxImageList;
class TKxImageListList;

// What a rectangle dragged inside a graph does on release (spelled as stored).
enum TDragRectFuction : uint8_t { drNone, drNewGraph, drZoom };

class TDXView : public QWidget {
  Q_OBJECT

 public:
  explicit TDXView(QWidget* parent = nullptr);
  ~TDXView() override;

  virtual TDXGraph* CreateDXGraph();
  // Raises EListError outside 0..GraphCount()-1.
  TDXGraph* GetGraph(int32_t index) const;
  int32_t GraphCount() const { return int32_t(FGraphs.size()); }
  TDXGraph* SelectedGraph() const { return FSelectedGraph; }
  const std::vector<QAction*>& SelectionActions() const { return FSelectionActions; }

  // Back to one graph: graphs in own windows go first, then all but the first, last first.
  void Clear();
  void Reset();
  // Frees the graph; a graph in a window of its own takes the window with it.
  void DeleteGraph(TDXGraph* graph);
  // Inserts graph (a new one when null) at rect, in client coordinates; returns the last graph.
  TDXGraph* NewGraph(const TRect& rect, TDXGraph* graph);
  TDXGraph* AddExistingGraph(TDXGraph* graph);
  TRect GetNewGraphRect() const;
  // Null when maxGraphCount is not -1 and the view holds that many graphs already.
  TDXGraph* CreateEmptyGraph(int32_t maxGraphCount);
  TDXGraph* GetEmptyGraph(int32_t maxGraphCount);

  // Records every graph's phase-cursor settings and traces, graph by graph, for a desktop.
  void RegisterObjects(IObjectRegister* ARegister);

  // Called by the graphs.
  void AddGraph(TDXGraph* graph);
  void RemoveGraph(TDXGraph* graph);
  void SetSelectedGraph(TDXGraph* graph);
  void GraphParentChanged();
  // The graphs that lie inside the view, not in windows of their own.
  int32_t GraphsInsideCount() const;
  // Takes a graph out of a split of the view (its panel holds it, a splitter and the other
  // part), leaving it without parent; false, and nothing changed, for any other graph.
  bool TakeGraphOutOfSplit(TDXGraph* graph);
  // Splits the control under the drag rectangle; null for a rectangle under 10 pixels.
  TDXGraph* InsertGraph(QWidget* control, TDXGraph* graph);

  TRect DragRect() const { return FDragRect; }
  void SetDragRect(const TRect& rect) { FDragRect = rect; }
  TDragRectFuction DragRectFunction() const { return FDragRectFunction; }
  void SetDragRectFunction(TDragRectFuction function) { FDragRectFunction = function; }
  TDragRectFuction DefaultDragRectFunction() const { return FDefaultDragRectFunction; }
  // The rubber band of the rectangle being dragged in one of the graphs; at most one exists.
  TDragRectangleForm* DragRectWindow() const { return FDragRectWindow; }
  // Shows the band from the drag's start to screenPoint, making it on first need.
  void ShowDragRect(const QPoint& screenStart, const QPoint& screenPoint);
  void CloseDragRect();
  QPoint DragStartPt() const { return FDragStartPt; }
  // The graphs' icon lists follow one common size.
  TKxImageListList& ImageListList() const { return *FImageListList; }
  TKxImageList* GraphToolBarImages() const { return FGraphToolBarImages; }
  // A margin around the graphs, showing the view's background.
  int32_t BorderWidth() const { return contentsMargins().left(); }
  void SetBorderWidth(int32_t value);
  bool HandlingShiftKey() const { return FHandlingShiftKey; }
  void SetHandlingShiftKey(bool handling) { FHandlingShiftKey = handling; }

  TMultiCastEvent<TDXGraph*> OnSelectedGraphChanged;
  TMultiCastEvent<TDXGraph*> OnNewGraph;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TGraphSplitter* NewSplitter();
  void ColorPoolChanged(TColorPool* pool);

  TKxImageListList* FImageListList;
  TKxImageList* FGraphToolBarImages;
  TDragRectangleForm* FDragRectWindow = nullptr;
  QPoint FDragStartPt;
  TRect FDragRect;
  TDragRectFuction FDragRectFunction = drZoom;
  TDragRectFuction FDefaultDragRectFunction = drZoom;
  bool FHandlingShiftKey = false;
  std::vector<TDXGraph*> FGraphs;
  TDXGraph* FSelectedGraph = nullptr;
  std::vector<QAction*> FSelectionActions;
};

// The trace colours every graph copies into its own pool; the settings pages change it.
TColorPool& GraphColorPool();
