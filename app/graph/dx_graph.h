#pragma once
// A graph of the graph view: it lists itself with its view while it lives, carries its number
// and selection, lists its traces and paints them over its grid, legend and cursors.

#include "core/objects/shared_records.h"
#include "objectmodel/routines/rect_routines.h"
#include "graph/axis_layout.h"
#include "graph/dock_layout.h"
#include "graph/drawarrays/draw_list.h"
#include "graph/dx_graph_event.h"
#include "graph/graph_actions.h"
#include "graph/graph_cursor_drawing.h"
#include "graph/graph_cursors.h"
#include "graph/region_list.h"
#include "signals/events/multicast_event.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "core/objects/interfaces.h"
#include "signals/routines/color_pool.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class IObjectRegister;
class ISink;
class ISource;
class TObjectReferences;
class IValueCollection;
class TPhaseCursorsSettings;
class TSinkDXGraphProxy;
class QMenu;
class TOwnActionManager;
class TCommentSettings;
class TCoupledScale;
class TMessageWindow;
struct TMessage;
class TDXView;
class TGraphHeader;
class TObjectReferences;
class TGraphSettings;
class TGrid;
class TMinMaxScrollBar;
class TScaleContainer;
class TScaleSettings;
class TSinkLine;
class TTopPanel;

// The base of every control the view holds as a graph: content first, overlays after it.
class TDXViewChild : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
  // Repaints the overlays unless a content paint is running (it paints them at its end).
  void UpdateOverlays();

 protected:
  virtual void PaintOverlays() {}
  virtual void PaintContent() {}
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool FHoldPaintOverlays = false;
};

class TDXGraph : public TDXViewChild {
  Q_OBJECT

 public:
  explicit TDXGraph(TDXView* view);
  ~TDXGraph() override;

  TDXView* View() const { return FView; }
  // The list index; the graph shows it plus one.
  int32_t Number() const { return FNumber; }
  // Also shown in the header.
  void SetNumber(int32_t number);
  bool Selected() const { return FSelected; }
  // Selecting deselects the view's previously selected graph.
  void SetSelected(bool selected);
  int32_t LineCount() const { return int32_t(FLines.size()); }
  // Null outside 0..LineCount()-1.
  TSinkLine* GetLine(int32_t index) const;
  int32_t IndexOfLine(const TSinkLine* line) const;
  // A new trace of this graph, listed until it is hidden.
  TSinkLine* NewLine();
  // Called by the trace: its creation lists it, its hiding drops the graph's reference.
  void LineAdded(TSinkLine* line);
  void LineRemoved(TSinkLine* line);
  TColorPool& LineColors() { return FLineColors; }
  bool DrawOnlyOnPaint() const { return FDrawOnlyOnPaint; }
  void SetDrawOnlyOnPaint(bool value) { FDrawOnlyOnPaint = value; }
  // Traces loaded by the last load, which places their scales.
  int32_t LinesLoaded() const { return FLinesLoaded; }
  void SetLinesLoaded(int32_t count) { FLinesLoaded = count; }
  int32_t HoldCount() const { return FHoldCount; }
  bool Destroying() const { return FDestroying; }
  void BeginUpdate() { ++FHoldCount; }
  void EndUpdate() { --FHoldCount; }
  // Least form of the graph type's write: stores the type, follows it with the base axis
  // command and reports it.
  void SetGraphType(TGraphType type);
  // Whether the graph takes the source for a trace.
  bool Compatible(ISource* source) const;
  TDrawStyle DrawStyle() const { return FDrawStyle; }
  void SetDrawStyle(TDrawStyle style) { FDrawStyle = style; }
  TGraphType GraphType() const { return FGraphType; }
  const TBounds& VerticalRange() const { return FVerticalRange; }
  const TBounds& HorizontalRange() const { return FHorizontalRange; }
  TScaleContainer& LeftScales() const { return *FLeftScales; }
  TScaleContainer& RightScales() const { return *FRightScales; }
  TScaleContainer& BottomScales() const { return *FBottomScales; }
  TMinMaxScrollBar& ScrollBar() const { return *FScrollBar; }
  TTopPanel& TopPanel() const { return *FTopPanel; }
  TGraphHeader& Header() const { return *FHeader; }
  // A value scale in the container of the alignment (left, right or bottom); without a parent
  // for any other alignment.
  TCoupledScale* NewScale(TAlign align);
  // The keyboard commands of the range scroll bar, by their action tag 0..10.
  void ScrollBarCommand(int32_t tag);
  TGrid& Grid() const { return *FGrid; }
  TGraphSettings& Settings() const { return *FSettings; }

  // Painting. Traces draw into the back buffer (graphs that draw only on paint) or straight
  // into the window image, which every paint shows; a paint redraws it only when something
  // invalidated the graph.
  const TRect& DrawRect() const { return FDrawRect; }
  void UpdateDrawRect();
  bool DrawsOnlyOnPaint() const { return FGraphType == gtXY || FDrawOnlyOnPaint; }
  bool DrawXOR() const { return FDrawXOR; }
  void SetDrawXOR(bool value) { FDrawXOR = value; }
  int32_t ScreenBorderSize() const { return FScreenBorderSize; }
  void SetScreenBorderSize(int32_t value);
  TColor ScreenBorderColor() const { return FScreenBorderColor; }
  void SetScreenBorderColor(TColor value);
  bool Resized() const { return FResized; }
  // Null while there is no back buffer.
  QImage* BackBuffer() { return FBackBuffer.isNull() ? nullptr : &FBackBuffer; }
  QImage& WindowImage() { return FWindowImage; }
  // Shows what was drawn into the window image since the last paint.
  void ShowWindowImage();
  void ValidateBackBuffer();
  void CreateBackBuffer();
  void FreeBackBuffer();
  void ClearBackBuffer();
  void BackBlt();
  void BltBackBufferNow();
  void HoldBackBlt() { ++FHoldBackBltCount; }
  void ReleaseBackBlt();
  void RedrawRememberedUnderlay();
  // Grid, legend and cursors, in plotting-area coordinates.
  void DrawUnderlay(QPainter& ACanvas);
  // True while a pending paint covers the whole plotting area.
  bool DrawRectNeedsPaint() const;
  TRegionList& RegionList() { return FRegionList; }
  using TCursorPair = std::array<std::unique_ptr<TCustomGraphCursor>, 2>;
  TCursorPair& HCursors() { return FHCursors; }
  TCursorPair& VCursors() { return FVCursors; }
  TCursorPair& PhaseCursors() { return FPhaseCursors; }
  std::unique_ptr<TCustomGraphCursor>& ZeroCursor() { return FZeroCursor; }
  void UpdateCursorScreenPos(TCustomGraphCursor* ACursor);
  void DrawCursors(QPainter& ACanvas, QPoint AOrigin, TCursorDrawMode AMode);
  // Draws on the window image and into the back buffer; erasing a caption repaints the graph.
  void DrawCursorNow(TCustomGraphCursor* ACursor, TCursorDrawMode AMode);
  void MoveCursorOnScreen(TCustomGraphCursor* ACursor);
  // Drops the back buffer and repaints; counted so that tests see each redraw request.
  void InvalidateAll();
  int32_t InvalidateCount() const { return FInvalidateCount; }
  void SmoothDrawingChanged(bool smooth);
  // Every scale of the left, right and bottom containers takes the settings.
  void ApplyScaleSettings(const TScaleSettings& settings);
  // The graph holds no comments yet.
  void ApplyCommentSettings(const TCommentSettings&) {}
  virtual void Clear() {}
  // Frees every trace fed by a memory hold, the last first.
  void DeleteReferences();
  // Runs Clear, or DeleteReferences for tag -2, from the message loop.
  void PostClear(int32_t tag);
  virtual void Reset() {}
  // The commands that move or delete the graph follow where it lives; the view calls it for
  // every graph when one changes its parent.
  void UpdateWindowActions();
  bool IsGraphOnOwnForm() const;
  // False outside the view; inside it, true while another graph stays there.
  bool LeavingAllowed() const;
  // Rebuilds the references menu: an item per trace that is no reference, and one for all.
  void UpdateReferencesMenu();
  TOwnActionManager& ActionManager() const { return *FActionManager; }
  const TGraphActions& Actions() const { return FActions; }
  QMenu& Popup() const { return *FPopup; }
  bool PopupEnabled() const { return FPopupEnabled; }
  void SetPopupEnabled(bool value) { FPopupEnabled = value; }
  TMultiCastEvent<TDXGraph*, TDXGraphEvent>& OnEvent() { return FOnEvent; }

  // Objects the graph made for itself in the signal graph (memory holds of references, their
  // converters, logarithmic converters); the list does not keep them alive.
  bool IsSubObject(IInterface* object) const;
  void AddSubObject(IInterface* object);
  void ClearSubObjects();
  int32_t SubObjectCount() const;
  IInterface* SubObject(int32_t index) const;
  // The position among the memory holds of the list, which is the image of its reference
  // button; -1 when it is not there.
  int32_t IndexOfReference(IInterface* object) const;

  // The sink that stands for the graph in the signal graph.
  ISink* SinkProxy() const;
  // A trace for a source connected to the graph's proxy; null when the graph refuses it.
  TSinkLine* AddSource(ISource* source);
  TPhaseCursorsSettings* PhaseCursorsSettings() const { return FPhaseCursorsSettings.get(); }
  // The phase-cursor settings, then the traces in order.
  void RegisterObjects(IObjectRegister* ARegister);

  // Least forms of the cursor handling: whether horizontal cursors show, and the value table
  // that the value windows attach.
  bool ShowHCursors() const { return FShowHCursors; }
  void SetShowHCursors(bool value);
  IValueCollection* ValueCollection() const { return FValueCollection.get(); }
  void SetValueCollection(IValueCollection* collection);

  // What dragging in the graph does next, and the graph's default hint; in the status line.
  void UpdateHint();
  static QString NewGraphInstruction();
  // The hint of the hit region under the mouse; writing it renews the hint.
  const QString& RegionHint() const { return FRegionHint; }
  void SetRegionHint(const QString& hint);
  // The logarithmic base axis command: checked and pictured by the base scale's axis type,
  // shown in frequency graphs only.
  void UpdateBaseAxisTypeAction();

  TAxisLayout AxisLayout() const { return FAxisLayout; }
  void SetAxisLayout(TAxisLayout value);
  // Places the vertical scales by the layout and remembers where it put them.
  void ApplyAxisLayout();
  // True when the side scales are no longer where the layout last put them.
  bool AxisLayoutOutdated() const;
  void UpdateAxisLayoutActions();
  // The width of an empty side container opposite a filled one.
  int32_t MinScaleOverlapWidth() const { return FMinScaleOverlapWidth; }

 signals:
  // A references menu item was clicked: the line index to copy, or -1 for every line.
  void ReferenceRequested(int32_t lineIndex);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void PaintContent() override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The tool bars are filled when the window first appears.
  void showEvent(QShowEvent* event) override;
  // A press on any of the graph's controls selects the graph.
  bool eventFilter(QObject* watched, QEvent* event) override;


 private:
  void CreateActions();
  void ConnectDisplayCommands();
  void CreateHeader();
  intptr_t HandleMessage(const TMessage& message);
  void HookScaleContainers();
  void CreateSubObjects();
  void CreateSignalLinks();
  void FreeSignalLinks();
  void UpdatePhaseCursorsSettingsName();
  void SubObjectRemoving(int32_t index);
  void SubObjectRemoved(int32_t index);
  void SideScaleAdded(TScaleContainer* container);
  void SideScaleRemoved(TScaleContainer* container);
  void SetOverlapWidth(TScaleContainer* container);
  // Shortcuts work only while the graph is selected and enabled.
  void UpdateShortCuts();
  TDXView* FView;
  std::unique_ptr<TGrid> FGrid;
  std::unique_ptr<TGraphSettings> FSettings;
  int32_t FInvalidateCount = 0;
  TDrawStyle FDrawStyle = dsNoInterpolation;
  TGraphType FGraphType = gtTime;
  TBounds FVerticalRange{0, 1};
  TBounds FHorizontalRange{0, 1};
  TTopPanel* FTopPanel;
  TGraphHeader* FHeader = nullptr;
  TScaleContainer* FLeftScales;
  TScaleContainer* FRightScales;
  TScaleContainer* FBottomScales;
  TMinMaxScrollBar* FScrollBar;
  // The actions go with their manager, after the menu that shows them.
  std::unique_ptr<TOwnActionManager> FActionManager;
  TGraphActions FActions;
  std::unique_ptr<QMenu> FPopup;
  bool FPopupEnabled = true;
  TColorPool FLineColors;
  std::vector<ComPtr<TSinkLine>> FLines;
  bool FDrawOnlyOnPaint = true;
  bool FDrawXOR = true;
  TRect FDrawRect{0, 0, 1, 1};
  int32_t FScreenBorderSize = 0;
  TColor FScreenBorderColor = 0xFF0000;
  QImage FBackBuffer;
  QImage FWindowImage;
  QRegion FInvalidRegion;  // invalidated since the last paint
  bool FBackBltNeeded = false;
  int32_t FHoldBackBltCount = 0;
  bool FResized = false;
  bool FPainting = false;
  TRegionList FRegionList;
  TCursorPair FHCursors, FVCursors, FPhaseCursors;
  std::unique_ptr<TCustomGraphCursor> FZeroCursor;
  // The docked controls moved (resize, a taller header): the plotting area and its buffers follow.
  void LayoutChanged();
  void PaintCycle();
  void PaintDirectUnderlay();
  void DrawBorderFrames();
  void ForEachCursor(const std::function<void(TCustomGraphCursor*)>& AVisit) const;
  bool FDestroying = false;
  int32_t FLinesLoaded = 0;
  int32_t FHoldCount = 0;
  int32_t FNumber = -1;
  bool FSelected = false;
  TMultiCastEvent<TDXGraph*, TDXGraphEvent> FOnEvent;
  std::unique_ptr<TMessageWindow> FMessageWindow;
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FSubObjects;
  ComPtr<TSinkDXGraphProxy> FSinkProxy;
  ComPtr<TPhaseCursorsSettings> FPhaseCursorsSettings;
  bool FShowHCursors = false;
  ComPtr<IValueCollection> FValueCollection;
  // Parallel to FSubObjects: which are memory holds, known while an object can still be asked.
  std::vector<bool> FSubObjectIsReference;
  QString FRegionHint;
  QMenu* FRefsMenu = nullptr;
  TAxisLayout FAxisLayout = alOff;
  TBoundsArray FAxisLayoutLastSetScales;
  int32_t FMinScaleOverlapWidth = 25;
};
