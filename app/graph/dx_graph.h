#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A graph of the graph view: it lists itself with its view while it lives, carries its number
// and selection, lists its traces and paints them over its grid, legend and cursors.

#include "core/iff/chunk_item.h"
#include "core/objects/shared_records.h"
#include "objectmodel/routines/rect_routines.h"
#include "graph/axis_layout.h"
#include "core/iff/chunk_item.h"
#include "graph/comment_arrows.h"
#include "graph/dock_layout.h"
#include "graph/drawarrays/draw_list.h"
#include "graph/dx_graph_event.h"
#include "graph/graph_actions.h"
#include "graph/graph_cursor_drawing.h"
#include "graph/graph_cursors.h"
#include "graph/region_list.h"
#include "graph/shift_state.h"
#include "graph/zoom_geometry.h"
#include "signals/events/multicast_event.h"
#include "signals/signal_list_routines.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "core/objects/interfaces.h"
#include "signals/routines/color_pool.h"

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class IMIMO;
class IObjectRegister;
class ISignal;
class ISink;
class ISinkContainer;
class ISource;
class TColumnSpanBatch;
class TCustomScale;
class TGraphSignalCombiner;
class TIFFStream;
class TObjectReferences;
class IValueCollection;
class TPhaseCursorsSettings;
class TSinkDXGraphProxy;
class QMenu;
class QMimeData;
class QDropEvent;
class TOwnActionManager;
class TCommentSettings;
class TCustomComment;
class TIFFStream;
class TCoupledScale;
class TCursorWindow;
class TCursorWindowXY;
class TCursorView;
class TMessageWindow;
struct TMessage;
class TDXView;
class IInstrument;
class TInstrumentRef;
class TKxChangedEventSinkSingle;
class TSourceEventsSingleSink;
class TObjectDrag;
class TGraphHeader;
class TObjectReferences;
class TObjectRef;
class TGraphSettings;
class TGrid;
class TMinMaxScrollBar;
class TScaleContainer;
class TScaleSettings;
class TSinkLine;
class TSourceScale;
class TTopPanel;

// The base of every control the view holds as a graph: content first, overlays after it.
double NowSeconds();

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
  // The graph's text and, unless nfNoNumber, its number run together; the depth is not used.
  QString GetName(int32_t nDepth, TNameFlags options) const;
  // Also shown in the header.
  void SetNumber(int32_t number);
  bool Selected() const { return FSelected; }
  // Selecting deselects the view's previously selected graph.
  void SetSelected(bool selected);
  int32_t LineCount() const { return int32_t(FLines.size()); }
  // A trace or a comment leaves its menus and objects behind when cleared away: a graph that
  // never held one is, once reset, as a new one.
  bool HeldLinesOrComments() const { return FHeldLinesOrComments; }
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
  // Nestable: traces hold their drawing until the outermost EndUpdate, which copies the back
  // buffer once for all of them.
  void BeginUpdate();
  void EndUpdate();
  // Every scale of the left, right and bottom containers recomputes its range, in one bracket.
  void UpdateScaleRanges();
  // Switching into or out of XY graphs re-adds the traces' sources where that is clear and asks
  // otherwise; a refused switch changes nothing and reports nothing.
  void SetGraphType(TGraphType type);
  // Whether the graph takes the source for a trace, by its domain and sample type.
  bool Compatible(ISource* source) const;
  // The source to connect for a new trace: in frequency graphs a spectrum of a time source, in
  // time graphs that record through a data collector optionally a collector of the same length.
  ComPtr<ISource> PrepareSource(ISource* source);
  // The horizontal scale of the graph type in the bottom container, following the scroll bar.
  TSourceScale* NewBaseScale();
  // Frees every trace and starts the colour pool afresh.
  void DeleteLines();
  // Called by a trace after it connected a source, and before it disconnects the one at index.
  void ConnectBaseScale(TSinkLine* line);
  void LineSourcesChanged(TSinkLine* line, int32_t index);
  // The one instrument whose channels the traces show, null when none or several; the scroll
  // bar shows its pre-trigger position.
  ComPtr<IInstrument> Instrument() const;
  void SetInstrument(IInstrument* instrument);
  TDrawStyle DrawStyle() const { return FDrawStyle; }
  void SetDrawStyle(TDrawStyle style) { FDrawStyle = style; }
  TGraphType GraphType() const { return FGraphType; }
  const TBounds& VerticalRange() const { return FVerticalRange; }
  const TBounds& HorizontalRange() const { return FHorizontalRange; }
  TScaleContainer& LeftScales() const { return *FLeftScales; }
  TScaleContainer& RightScales() const { return *FRightScales; }
  TScaleContainer& BottomScales() const { return *FBottomScales; }
  TMinMaxScrollBar& ScrollBar() const { return *FScrollBar; }
  // Interface of this area; no caller in the program yet.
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
  // Where the traces' exclusive-or segments wait while the paint cycle draws them; none outside it.
  TColumnSpanBatch* SpanBatch() const { return FBatchingSpans ? FSpanBatch.get() : nullptr; }
  bool DrawXOR() const { return FDrawXOR; }
  void SetDrawXOR(bool value) { FDrawXOR = value; }
  int32_t ScreenBorderSize() const { return FScreenBorderSize; }
  void SetScreenBorderSize(int32_t value);
  TColor ScreenBorderColor() const { return FScreenBorderColor; }
  void SetScreenBorderColor(TColor value);
  // A margin of the graph's own colour around everything it holds, its docked scales included.
  int32_t BorderWidth() const { return contentsMargins().left(); }
  void SetBorderWidth(int32_t value);
  // The colour the graph shows where nothing is drawn over it; the style's window colour until set.
  TColor Color() const;
  void SetColor(TColor value);
  bool Resized() const { return FResized; }
  // Null while there is no back buffer.
  QImage* BackBuffer() {
    CatchUpWindowImage();
    return FBackBuffer.isNull() ? nullptr : &FBackBuffer;
  }
  QImage& WindowImage() {
    CatchUpWindowImage();
    return FWindowImage;
  }
  // Shows what was drawn into the window image since the last paint.
  void ShowWindowImage();
  void ValidateBackBuffer();
  void CreateBackBuffer();
  void FreeBackBuffer();
  void ClearBackBuffer();
  void BackBlt();
  void BltBackBufferNow();
  void RemakeWindowImage();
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
  // Renders the whole graph into ARect of any painter (a printer page, the preview, an image),
  // every part measured for that painter and drawn from the data in the colours of Looks; null
  // takes the print appearance. The graph's state does not change.
  void PrintTo(QPainter& ACanvas, const TRect& ARect, const TGraphSettings* Looks);
  // Every comment takes the settings.
  void ApplyCommentSettings(const TCommentSettings& settings);
  // Back to an empty graph: no traces, comments, cursors, value window or zoom.
  void Clear();
  // Frees every trace fed by a memory hold, the last first.
  void DeleteReferences();
  // Runs Clear, or DeleteReferences for tag -2, from the message loop.
  void PostClear(int32_t tag);
  // Clear, and the look and switches a new graph starts with.
  void Reset();
  // Removes the graph from its view through the message loop; nothing without a window.
  void Delete();
  // Takes the graph out of a split of its view into newParent, filling it; null destroys the
  // graph. Nothing unless the graph's panel holds just it, a splitter and the other part.
  void MoveTo(QWidget* newParent);
  // Into a window of its own (at bounds when given) and back into the view.
  void MoveToOwnForm(const QRect* bounds);
  void MoveToDXView();
  // The commands that move or delete the graph follow where it lives; the view calls it for
  // every graph when one changes its parent.
  void UpdateWindowActions();
  bool IsGraphOnOwnForm() const;
  // False outside the view; inside it, true while another graph stays there.
  bool LeavingAllowed() const;
  // Rebuilds the references menu: an item per trace that is no reference, and one for all.
  void UpdateReferencesMenu();
  // References. CreateRef copies the trace at the index into a new trace fed by a memory hold
  // and returns the hold; a trace without sources or with more than three raises.
  ComPtr<IMIMO> CreateRef(int32_t nLineIndex);
  // Every trace that is no reference, counted at the start.
  void CreateRefAll();
  // The reference at the index counted among references only; false when there is none.
  // Interface of this area; no caller in the program yet.
  bool DeleteReference(int32_t nReferenceIndex);
  bool ReferencesVisible() const;
  void SetReferencesVisible(bool Value);
  // The hold's snapshot button on the reference tool bar; nothing without a "Sample" item.
  void AddReferenceButton(IInterface* AObject);
  void UpdateReferencesVisibleAction(bool Value);
  // Called by a trace whose colour changed: the legend and the reference pictures follow it.
  void LineSourceChanged(TSinkLine* Line);
  // Renews what shows the trace's name: its references-menu entry, the legend, the XY value window.
  void LineNameChanged(TSinkLine* Line);
  // Interface of this area; no caller in the program yet.
  TOwnActionManager& ActionManager() const { return *FActionManager; }
  const TGraphActions& Actions() const { return FActions; }
  QMenu& Popup() const { return *FPopup; }
  bool PopupEnabled() const { return FPopupEnabled; }
  void SetPopupEnabled(bool value) { FPopupEnabled = value; }
  TMultiCastEvent<TDXGraph*, TDXGraphEvent>& OnEvent() { return FOnEvent; }
  // Modifier keys at this moment; tests put their own.
  std::function<TShiftState()> KeyShiftState = GetKeyShiftState;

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
  // Adding sources: each returns the new trace, or null when nothing was added. A new value
  // scale goes to the left container for alLeft and to the right one otherwise.
  TSinkLine* Add(ISource* ASource, TAlign AAlign, TCoupledScale* AScale = nullptr);
  // An XY trace; without BSource it waits for its horizontal source.
  TSinkLine* Add(ISource* ASource, ISource* BSource, TAlign AAlign, TCoupledScale* AScale = nullptr,
                 TCoupledScale* BScale = nullptr);
  // Chooses the graph type, adapts the source and keeps spectra on logarithmic scales.
  TSinkLine* AddEx(ISource* ASource, TAlign AAlign, TCoupledScale* AScale = nullptr);
  // Two sources of one base make one XY trace in XY graphs; else AddEx each. The last trace.
  TSinkLine* AddMultipleEx(const TInterfaceList& SrcList, TAlign AAlign, TCoupledScale* AScale = nullptr,
                           TCoupledScale* BScale = nullptr);
  // Dragged signal objects: accepted when their sources are at least one and all compatible;
  // dropped left of the plot's middle they go to new left scales, else to right ones.
  bool DragOver(const TObjectDrag* drag) const;
  TSinkLine* DragDrop(const TObjectDrag& drag, int32_t X);
  // The side by channel position (the first half of an instrument's channels left).
  TSinkLine* AddSource(ISource* source);
  static TAlign ChannelSide(ISource* source);
  // Toggles: the traces the sources feed (directly or through blocks) go, or else the sources
  // come in (an XY graph pairs the two channels of a two-channel instrument). Offered while every
  // source fits the graph.
  // Interface of this area; no caller in the program yet.
  bool CanAddRemove(ISource* ASource) const;
  bool CanAddRemoveMultiple(const TInterfaceList& SrcList) const;
  void AddRemove(ISource* ASource);
  void AddRemoveMultiple(const TInterfaceList& SrcList);
  // Outputs of processing objects AObjectOwner made for itself are replaced by outputs of copies
  // this graph makes, each object copied once, inputs treated alike.
  TInterfaceList CloneSourceIfIOInLIst(const TInterfaceList& SrcList, const TDXGraph& AObjectOwner);
  // A scale tab dragged from a side container: within this graph it changes sides (accepted only
  // over the other half); from another graph of the same type it is copied with its traces, and
  // moved unless Ctrl is held. X is in client coordinates.
  bool DragOverScaleContainer(const TScaleContainer* AContainer, int32_t X) const;
  void DragDropScaleContainer(TScaleContainer* AContainer, int32_t X);
  TPhaseCursorsSettings* PhaseCursorsSettings() const { return FPhaseCursorsSettings.get(); }
  // The phase-cursor settings, then the traces in order.
  void RegisterObjects(IObjectRegister* ARegister);

  // Persistence: one "RIFF"/"GRPH" container with the graph's place, settings, scales,
  // comments, cursors, value window and the objects it shows.
  virtual uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions);
  virtual uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions);
  // The objects of the last load, handed out once; else a new group of the lines with what
  // feeds them.
  ComPtr<ISinkContainer> GetSinkContainer();
  ComPtr<TGraphSignalCombiner> BuildSignalCombiner();

  // Display options: the controls around the plot, and the zero line at the base axis's 0
  // (time graphs only; at 1 without a base scale).
  // Interface of this area; no caller in the program yet.
  bool ShowControls() const { return FShowControls; }
  void SetShowControls(bool value);
  // Interface of this area; no caller in the program yet.
  bool ShowZeroH() const { return FShowZeroH; }
  void SetShowZeroH(bool value);
  double ZeroLinePosition() const;

  // Cursors. A pair exists while it is shown; hiding remembers its positions for the next
  // showing. Vertical and phase cursors are fractions of the base scale's full range (XY: of
  // the horizontal range), horizontal ones of the whole vertical range.
  bool ShowHCursors() const { return FShowHCursors; }
  void SetShowHCursors(bool value);
  bool ShowVCursors() const { return FShowVCursors; }
  void SetShowVCursors(bool value);
  // Interface of this area; no caller in the program yet.
  bool ShowPhaseCursors() const { return FShowPhaseCursors; }
  void SetShowPhaseCursors(bool value);
  bool SnapVCursors() const { return FSnapVCursors; }
  void SetSnapVCursors(bool value);
  bool VCursorsAbsolute() const { return FVCursorsAbsolute; }
  void SetVCursorsAbsolute(bool value) { FVCursorsAbsolute = value; }
  // Null for an index other than 0 or 1 and while vertical cursors are hidden.
  TCustomGraphCursor* GetVCursor(int32_t index) const;
  int32_t VCursorCount() const { return FShowVCursors ? 2 : 0; }
  void SetVerticalCursorPositions(double dMin, double dMax);
  // Interface of this area; no caller in the program yet.
  void SetPhaseCursorPositions(double dMin, double dMax);
  // Default places: horizontal at 20 and 80 % of the visible vertical range, vertical at 25 and
  // 75 % of the visible base range, phase (time graphs only) at 20 and 80 %.
  void ResetHCursors();
  void ResetVCursors();
  void ResetPhaseCursors();
  void ResetAllCursors();
  void ResetVisibleCursors();
  // Relative coordinates of a point given from the plotting area's top-left corner, clamped
  // to 0..1; and back, for a rectangle of the plotting area's kind (both edges counted).
  void ScreenToRel(int32_t X, int32_t Y, double& rX, double& rY) const;
  TPoint RelToScreen(double rX, double rY, const TRect& ARect) const;

  // Cursor values. Snapping rounds to whole sample steps of one linear bottom scale.
  double SnapVCursorPos(double x) const;
  void GetVCursorValues(double& rMin, double& rMax) const;
  void GetPhaseCursorValues(double& rMin, double& rMax) const;
  // The angle at a relative horizontal position: between the phase cursors, else from the
  // angle source's samples, else 0.
  double GetAngleAt(double x) const;
  ISource* AngleSource() const { return FAngleSource.get(); }
  void SetAngleSource(ISource* ASource);
  // Absolute vertical cursors follow the value window's range.
  void VCursorsFromValueWindow();

  // The value window: a table of standard measurements between the cursors, in a window that
  // may switch cursors on by itself and switches those off again when it closes.
  bool ShowValueWindow() const;
  void SetShowValueWindow(bool value);
  IValueCollection* ValueCollection() const { return FValueCollection.get(); }
  void SetValueCollection(IValueCollection* collection);
  TCursorWindow* CursorWindow() const;
  // XY graphs show their values in a window with a table of its own; other graphs show the table
  // embedded in the plot instead of a window while EmbeddedCursorView is set.
  TCursorWindowXY* CursorWindowXY() const;
  TCursorView* CursorView() const { return FCursorView; }
  // Interface of this area; no caller in the program yet.
  bool EmbeddedCursorView() const { return FEmbeddedCursorView; }
  void SetEmbeddedCursorView(bool value);
  // Floating value windows belong to the graph's own window while the graph lives in one.
  void UpdateCursorWindowPopupParent();
  // A trace's first source joins the open value table, or the trace the XY value window; and
  // leaves it before it is disconnected.
  void ValueWindowLineConnected(TSinkLine* line);
  void ValueWindowLineDisconnecting(TSinkLine* line, int32_t index);
  // A value scale changed its bounds.
  void ValueWindowScaleChanged(QObject* scale);
  // The context menu's data commands: saving needs the data-file formats, cropping a data
  // collector behind a side scale of a time graph with vertical cursors.
  void UpdateCursorDataActions();
  void UpdateCropToViewportAction();

  // What dragging in the graph does next, and the graph's default hint; in the status line.
  void UpdateHint();
  static QString NewGraphInstruction();
  // The hint of the hit region under the mouse; writing it renews the hint.
  // Interface of this area; no caller in the program yet.
  const QString& RegionHint() const { return FRegionHint; }
  void SetRegionHint(const QString& hint);
  // The logarithmic base axis command: checked and pictured by the base scale's axis type,
  // shown in frequency graphs only.
  void UpdateBaseAxisTypeAction();

  // The zoom stack: ZoomRect pushes the part of the plotting area a rectangle (client
  // coordinates) covers, UnZoom pops it (true while more steps remain), ResetZoom empties it.
  void ZoomRect(const TRect& ARect);
  bool UnZoom();
  void ResetZoom();
  int32_t ZoomDepth() const { return int32_t(FZoomFactors.size()); }
  // Reset zoom and crop to the viewport are offered while anything is zoomed.
  void UpdateResetZoom();

  TAxisLayout AxisLayout() const { return FAxisLayout; }
  void SetAxisLayout(TAxisLayout value);
  // Places the vertical scales by the layout and remembers where it put them.
  void ApplyAxisLayout();
  // True when the side scales are no longer where the layout last put them.
  bool AxisLayoutOutdated() const;
  void UpdateAxisLayoutActions();
  // The width of an empty side container opposite a filled one.
  int32_t MinScaleOverlapWidth() const { return FMinScaleOverlapWidth; }

  // Comments: text boxes on the plot, placed by their centre in relative coordinates, each with
  // arrows to points of the plot. -1 for a coordinate or size means the default: 100 pixels
  // wide, centred in the plotting area; nX, nY are the centre in client coordinates.
  TCustomComment* AddComment(const QString& ws, int32_t nX = -1, int32_t nY = -1, int32_t nWidth = -1,
                             int32_t nHeight = -1);
  TCustomComment* AddCommentFromIFF(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions);
  // The comment's own container with its position and, unless the options exclude them, its arrows.
  uint32_t SaveCommentToIFF(TCustomComment* AComment, TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk,
                            uint32_t dwOptions);
  void DeleteComment(TCustomComment* AComment);
  // An arrow from the comment to a relative point; nothing for a comment of another graph.
  void AddCommentLine(TCustomComment* AComment, double rX, double rY);
  void DeleteCommentLine(TCommentLineIndex AIndex);
  // A copy lying exactly over the comment, on top of it.
  TCustomComment* CloneComment(TCustomComment* AComment, bool bWithArrows);
  // The modal text editor; true when its text was taken.
  bool EditComment(TCustomComment* AComment);
  // A numbered comment at the current time of the first trace that records through a data
  // collector; nothing without one.
  void MarkEventExecute();
  int32_t CommentCount() const { return int32_t(FComments.size()); }
  TCustomComment* Comment(int32_t index) const;
  const TArrowArray& CommentLines(int32_t index) const { return FCommentLines.at(size_t(index)); }
  int32_t ManualTriggerEventCount() const { return FManualTriggerEventCount; }
  // The menus of every comment, of an arrow (the one in RightClickLine) and of peak marks; made
  // on first need.
  QMenu* CommentPopup();
  QMenu* LinePopup();
  QMenu* PeaksPopup();
  TCommentLineIndex& RightClickLine() { return FRightClickLine; }
  // Shows the peak-mark menu at a screen point.
  void ShowPeaksPopup(const QPoint& AScreenPoint);
  // Puts a peak mark's own text (item 1) or the list of its trace's marks (item 2) on the
  // clipboard; nothing without a mark at the client point.
  void CopyPeakText(const QPoint& AClientPoint, int32_t AItem);
  // Draws the arrows by exclusive or, in plotting-area coordinates.
  void DrawCommentLines(QPainter& ACanvas);
  // Every comment and arrow end from its relative position, without storing positions; ADraw
  // moves the arrows on screen too.
  void PlaceComments(bool ADraw);
  // Seconds since 1899-12-30 for event marks; tests put their own clock.
  std::function<double()> EventClock = NowSeconds;

 signals:
  // A references menu item was clicked: the line index to copy, or -1 for every line.
  void ReferenceRequested(int32_t lineIndex);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void PaintContent() override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The tool bars are filled when the window first appears.
  void showEvent(QShowEvent* event) override;
  // A press on any of the graph's controls selects the graph.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void ConnectCommentCommands();
  // The plot's contents inside APlot (its frame left out), clipped by the caller.
  void PrintPlot(QPainter& ACanvas, const TRect& APlot, const TGraphSettings& Looks);
  void CommentMoved(TCustomComment* AComment);
  int32_t IndexOfComment(const TCustomComment* AComment) const;
  void CommentRelPos(TCustomComment* AComment);
  void PlaceComment(TCustomComment* AComment);
  void PlaceArrowEnd(TArrow& AArrow) const;
  void DrawArrowNow(const TArrow& AArrow);
  // The dotted line from a dragged comment to the mouse, drawn by exclusive or: drawing it again
  // at the remembered point erases it.
  void DrawCommentDragLine(const TCustomComment* AComment, const QPoint& to);
  void FollowCommentDrag(const TCustomComment* AComment, const QPoint& to);
  void EraseCommentDragLine();
  void CommentMenuClick(int32_t tag);
  void RemoveAllComments();
  void ConnectReferenceCommands();
  // The reference picture at the index in the colours of the copied trace and of the reference.
  void RefButtonImageColors(int32_t AIndex, QByteArray& APicture) const;
  void RefreshReferenceButton(IInterface* AHold);
  void ConnectDisplayCommands();
  void CreateHeader();
  // The graph's own messages, handled from the message loop: clear (the parameter is the
  // clearing action's tag) and delete.
  static constexpr uint32_t kMsgClear = 1044, kMsgDelete = 1045;
  void PostGraphMessage(uint32_t msg, int64_t param);
  // The instrument link and the angle source follow the traces' sources.
  void FollowConnectedSource(TSinkLine* line);
  void FollowDisconnectingSource(TSinkLine* line, int32_t index);
  static void InstrumentTriggerChanged(void* data, IInterface* sender, uint64_t mask);
  intptr_t HandleMessage(const TMessage& message);
  void HookScaleContainers();
  // The grid lies over the plotting area; its divisions are the label positions of the scales.
  void HookGrid();
  // A new scale's labels follow the grid's divisions along it, in the graph's scale colours.
  void JoinGrid(TCustomScale* scale);
  void CreateSubObjects();
  void CreateSignalLinks();
  void FreeSignalLinks();
  void UpdatePhaseCursorsSettingsName();
  // The visible horizontal range moved: the scroll bar (by the user), or a scale.
  void HorizontalRangeChanged(QObject* Sender);
  // With Shift, a scroll bar change goes proportionally to every graph of this type.
  void ApplyHorizontalRangeToView();
  void ConnectScrollBar();
  void DropEmptyBaseScale(ISource* AJoining = nullptr);
  // Cursor pairs and their values.
  void CreateCursorPair(TCursorPair& pair, bool horizontal, const std::array<double, 2>& last);
  void FreeCursorPair(TCursorPair& pair, std::array<double, 2>& last);
  void CursorPositionChanged(TCustomGraphCursor* ACursor);
  void UpdateHCursorValues();
  void UpdateVCursorValues();
  void UpdatePhaseCursorValues();
  void UpdatePhaseValues();
  void UpdateValueWindowSources();
  void UpdateResetCursorsAction();
  void UpdateClearAction();
  void UpdateAngleProvider();
  // From the phase-cursor settings while they are shown, else from the angle source's block.
  void UpdateAngleStepSize();
  void DisconnectAngleSource();
  // The angle unit of the phase cursors' settings, else of the angle source, else "?", for the
  // base scale and the value table; the phase cursors' captions name their values.
  void UpdateAngleUnit();
  void UpdatePhaseCursorCaptions();
  void PhaseCursorsSettingsChanged();
  // The base scale's sample steps changed: snapped cursors snap to the new steps.
  void SampleStepCountChanged();
  void HideAutoEnabledCursors();
  void CreateValueCollection();
  void ShowCursorWindow();
  void CursorWindowDestroyed();
  void BackupCursorWindow();
  void OpenValueWindow();
  void ShowCursorWindowXY();
  void ShowCursorView();
  void FreeCursorView();
  void BackupCursorWindowXY();
  // The table goes: the embedded view or the window with it, remembering the window's state.
  void ValueCollectionHiding();
  // Drops the table and the graph's handlers on it.
  void ForgetValueCollection();
  // The first place of a value window, or its last one.
  QRect ValueWindowBounds(const QRect& backup, int32_t height) const;
  void AutoEnableCursors();
  void ConnectCursorCommands();
  void ConnectDisplayOptionCommands();
  void UpdateZeroLine();
  double BaseValueAt(double position) const;
  // Runs work inside the zoom brackets: no Shift copying to other graphs, one redraw.
  void InZoomBrackets(const std::function<void()>& work);
  void ApplyZoomStep(const TZoomInfo& step, bool inverse);
  void ApplyVerticalRange(const TBounds& range);
  // Re-places the cursors of those kinds and reports their values.
  void UpdateHCursors();
  void UpdateVAndPhaseCursors();
  void WheelZoomBottomScale(const QPoint& globalPos, int32_t delta);
  void StartRubberBand(const QPoint& globalPos);
  void FollowRubberBand(const QPoint& pos, TShiftState shift);
  void FinishRubberBand();
  // Dragging cursors and comment arrow ends with the left button (client points).
  bool CursorDragInProgress() const;
  bool StartCursorDrag(const QPoint& pos);
  // The cursor of a pair lying beyond the edge of the plot at the point; -1 when none.
  int32_t EdgeCursorAt(const TCursorPair& pair, const QPoint& pos, bool horizontal) const;
  TCommentLineIndex CommentLineAt(const QPoint& pos) const;
  void FollowCursorDrags(const QPoint& pos);
  void DragColumnCursor(TCursorPair& pair, int32_t index, int32_t X);
  TArrow* DraggedArrow();
  void DragArrowEnd(const QPoint& pos);
  void EndCursorDrags();
  bool OverCursorPair(const TCursorPair& pair, bool shown, const QPoint& pos, bool horizontal) const;
  void UpdatePointerShape(const QPoint& pos);
  bool XYSwitchAllowed(TGraphType type, std::vector<ComPtr<ISource>>& collected);
  // Connects the source to the line a bottom scale waits for; null when none takes it.
  TSinkLine* ConnectToWaitingBottomScale(ISource* source);
  void CopyScaleWithLines(TCoupledScale* AScale, TAlign ASide);
  // Drags: one of this graph's comments, signal objects or a scale tab; judged on entering.
  TCustomComment* DraggedComment(const QMimeData* mime) const;
  bool DragAccepted(const QDropEvent* event) const;
  bool FLastDragAccept = false;
  // The comment whose drag line is shown and the point it reaches (client coordinates).
  QPointer<TCustomComment> FDraggedComment;
  QPoint FLastMouse;
  TCustomScale* ScaleNeeded(TScaleContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunk);
  ComPtr<ISignal> CreateSignalFromIFF(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions);
  void SaveCursorChunks(TIFFStream* AIFF, PChunkItem AChunk);
  void LoadCursorChunks(TIFFStream* AIFF, PChunkItem AChunk);
  void SubObjectRemoving(int32_t index);
  void SubObjectRemoved(int32_t index);
  void UpdateContainerHint(TScaleContainer* container);
  void SideScaleAdded(TScaleContainer* container);
  void SideScaleRemoved(TScaleContainer* container);
  void SetOverlapWidth(TScaleContainer* container);
  // Shortcuts work only while the graph is selected and enabled.
  void UpdateShortCuts();
  TDXView* FView;
  std::unique_ptr<TGrid> FGrid;
  std::unique_ptr<TGraphSettings> FSettings;
  int32_t FInvalidateCount = 0;
  bool FHeldLinesOrComments = false;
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
  std::unique_ptr<TInstrumentRef, void (*)(TInstrumentRef*)> FInstrumentRef;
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
  std::optional<TColor> FColor;
  QImage FBackBuffer;
  QImage FSpareBackBuffer;  // the last one freed, for the next one
  QImage FWindowImage;
  // The window image takes the back buffer a paint showed straight from it; or only its last row
  // and column, when the paint cycle that starts draws over the rest.
  void CatchUpWindowImage();
  void CatchUpWindowImageEdges();
  // The back buffer, or the spare while a freed one is shown.
  const QImage& ShownBackBuffer() const;
  // A paint shows the back buffer it has just drawn straight from it, at FBehindAt: the window
  // image takes its copy only when something else uses either of them.
  bool FWindowImageBehind = false;
  QPoint FBehindAt;
  QRegion FInvalidRegion;  // invalidated since the last paint
  bool FBackBltNeeded = false;
  int32_t FHoldBackBltCount = 0;
  bool FResized = false;
  bool FPainting = false;
  TRegionList FRegionList;
  TCursorPair FHCursors, FVCursors, FPhaseCursors;
  std::unique_ptr<TCustomGraphCursor> FZeroCursor;
  // The docked controls moved (resize, a taller header, a wider scale container): the plotting
  // area, the bottom scales' spaces and the buffers follow.
  void LayoutChanged();
  bool FLayingOut = false;
  void PaintCycle();
  // While the paint cycle draws the traces' main layers: their exclusive-or segments are written
  // together when the last one has drawn.
  std::unique_ptr<TColumnSpanBatch> FSpanBatch;
  bool FBatchingSpans = false;
  // The window picture onto the widget's painter, over the region the paint exposes.
  void ShowWindowImageOn(QPainter& ACanvas);
  void PaintDirectUnderlay();
  void DrawBorderFrames();
  void ForEachCursor(const std::function<void(TCustomGraphCursor*)>& AVisit) const;
  bool FDestroying = false;
  int32_t FLinesLoaded = 0;
  // The sink container of the last load, until it is handed out.
  ComPtr<IInterface> FSinkContainer;
  int32_t FHoldCount = 0;
  int32_t FNumber = -1;
  bool FSelected = false;
  TMultiCastEvent<TDXGraph*, TDXGraphEvent> FOnEvent;
  std::unique_ptr<TMessageWindow> FMessageWindow;
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FSubObjects;
  ComPtr<TSinkDXGraphProxy> FSinkProxy;
  ComPtr<TPhaseCursorsSettings> FPhaseCursorsSettings;
  bool FShowHCursors = false;
  bool FShowControls = true;
  bool FShowZeroH = false;
  bool FShowVCursors = false;
  bool FShowPhaseCursors = false;
  bool FSnapVCursors = false;
  bool FVCursorsAbsolute = false;
  bool FCursorsAutoEnable = true;
  bool FHCursorsAutoEnabled = false;
  bool FVCursorsAutoEnabled = false;
  // The positions of a hidden pair; NaN for none.
  static constexpr double kNoPosition = std::numeric_limits<double>::quiet_NaN();
  std::array<double, 2> FHCursorsLastPosition{kNoPosition, kNoPosition};
  std::array<double, 2> FVCursorsLastPosition{kNoPosition, kNoPosition};
  std::array<double, 2> FPhaseCursorsLastPosition{kNoPosition, kNoPosition};
  ComPtr<ISource> FAngleSource;
  // The angle source's data changes, and its block's items "AnglePartitions", "AngleModulo" and
  // "OutputWPattern" in that order.
  std::unique_ptr<TSourceEventsSingleSink> FAngleSourceEvents;
  std::array<std::unique_ptr<TKxChangedEventSinkSingle>, 3> FAngleItemSinks;
  // Held as an object and asked for its type (CursorWindow), so that a window being destroyed,
  // whose type is already gone, is never read as a cursor window.
  QPointer<QObject> FCursorWindow;
  QRect FCurWinBackupRect;
  bool FCurWinBackupShowBaseInfo = true;
  TStdMeasurements FCurWinBackupStdMeasurements = 0;
  bool FCurWinBackupStdMeasurementsValid = false;
  QPointer<QObject> FCursorWindowXY;  // held as FCursorWindow is
  QRect FCurWinXYBackupRect;
  TStdMeasurements FCurWinXYBackupStdMeasurements = 0;
  bool FCurWinXYBackupStdMeasurementsValid = false;
  TCursorView* FCursorView = nullptr;
  bool FEmbeddedCursorView = false;
  ComPtr<IValueCollection> FValueCollection;
  // Watches the value table, so that the graph lets go of it whoever hides it.
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FValueCollectionRef;
  // Parallel to FSubObjects: which are memory holds, known while an object can still be asked.
  std::vector<bool> FSubObjectIsReference;
  QString FRegionHint;
  QMenu* FRefsMenu = nullptr;
  std::vector<TZoomInfo> FZoomFactors;
  QPoint FRightClickPoint;
  bool FRightClickPopup = false;
  bool FRightClickPan = false;
  TBounds FRightClickPanOrigin{0, 1};
  TAxisLayout FAxisLayout = alOff;
  TBoundsArray FAxisLayoutLastSetScales;
  int32_t FMinScaleOverlapWidth = 25;
  // Comments in creation and stacking order, and their arrows at the same index.
  std::vector<TCustomComment*> FComments;
  std::vector<TArrowArray> FCommentLines;
  bool FCommentHoldSetPos = false;
  bool FCommentMoving = false;  // a clamping move of the handler itself
  int32_t FManualTriggerEventCount = 0;
  QMenu* FCommentPopup = nullptr;
  QMenu* FLinePopup = nullptr;
  QMenu* FPeaksPopup = nullptr;
  TCommentLineIndex FRightClickLine;
  // What the left button drags: a cursor of each kind (0 or 1, -1 for none) and an arrow end.
  int32_t FHDraggingCursor = -1, FVDraggingCursor = -1, FPhaseDraggingCursor = -1;
  TCommentLineIndex FDraggingLine;
  // Where the context menu was opened, while its chosen item runs.
  std::optional<QPoint> FPopupPoint;
};
