#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A row that shows one source in the graph selected in the main window's graph view, and hides
// or shows its trace there. It follows the selection: another selected graph shows the state of
// the source in that graph.

#include "graph/dx_graph_event.h"
#include "ui/editrows/edit_row_frame.h"

#include <QPointer>

#include <memory>

class ISink;
class ISource;
class QCheckBox;
class QLabel;
class TCustomSink;
class TCustomSource;
class TDXGraph;
class TDXView;
class TSinkLine;

class TSourceToGraphEditRowFrame : public TCustomEditRowFrame {
 public:
  explicit TSourceToGraphEditRowFrame(QWidget* owner);
  ~TSourceToGraphEditRowFrame() override;
  static TSourceToGraphEditRowFrame* CreateControl(ISource* ASource, QWidget* AParent);

  ComPtr<ISource> GetSource() const;
  void SetSource(ISource* value);
  TDXGraph* Graph() const { return FGraphAlive ? FGraph : nullptr; }
  TSinkLine* Line() const { return FLine; }

  int GetLeftWidthNeeded() override;
  void SetLeftWidth(int value) override;

  QLabel* lblName;
  QCheckBox* chkOn;
  QCheckBox* chkVisible;

 private:
  void SetGraph(TDXGraph* graph);
  void SelectedGraphChanged(TDXGraph* graph);
  void GraphEvent(TDXGraph* graph, TDXGraphEvent event);
  void SourceSinksChanged(ISource* source);
  void OldLineSourcesChanged(ISink* sink);
  void LineVisibleChanged(TSinkLine* line);
  void FindLine();
  void SetLine(TSinkLine* line);
  void ForgetOldLine();
  void UpdateState();
  void chkOnClick();
  void chkVisibleClick();
  bool ShowsSource(TSinkLine* line, int32_t* index = nullptr) const;
  void PlaceChecks();

  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FSourceRef;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FLineRef;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FLineOldRef;
  QPointer<TDXView> FView;
  TDXGraph* FGraph = nullptr;
  QPointer<QObject> FGraphAlive;           // the graph, cleared when it is destroyed
  TCustomSource* FSourceEvents = nullptr;  // whose sinks-changed event the row is in
  TSinkLine* FLine = nullptr;
  TSinkLine* FLineOld = nullptr;
  bool FUpdating = false;
};
