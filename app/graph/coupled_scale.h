#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The graph's axis scale coupled to its traces: a source-bound scale that carries one trigger
// symbol for each channel trigger among the sources it shows and takes a dropped symbol by
// copying its trigger to the channel it shows.

#include "graph/source_scale.h"
#include "signals/signal_enums.h"

#include <memory>
#include <vector>

class IChannelTrigger;
class QAction;
class TMessageWindow;
class TObjectDrag;
class TScalePopupMenu;
class TDXGraph;
class TSinkLine;
class TTriggerSymbol;

class TCoupledScale : public TSourceSinkScale {
  Q_OBJECT

 public:
  static constexpr const char* kTriggerSymbolMimeType = "application/x-lumetra-trigger-symbol";

  explicit TCoupledScale(TObjectOrientation AOrientation, TObjectPosition APosition, QWidget* AOwner = nullptr,
                         TDXGraph* AGraph = nullptr);
  ~TCoupledScale() override;

  TDXGraph* Graph() const { return FGraph; }
  // Left or right, for a vertical scale that changes its container.
  void SetSide(TObjectPosition APosition) { SetPosition(APosition); }
  // The lines shown against this axis; the scale frees itself when the last one leaves.
  bool Connect(TSinkLine* ALine);
  void Disconnect(TSinkLine* ALine);
  // True while Connect runs.
  bool IsConnecting() const { return FConnecting; }
  // A line that joined this decibel scale with a plain source gets its converter; a source still
  // being connected gets it from the message loop.
  void ConvertJoiningLine(TSinkLine* ALine);
  // Null outside 0..LineCount()-1.
  TSinkLine* GetLine(int i) const;
  int LineCount() const { return int(FLines.size()); }
  // The source index a line shows on this axis: 0 vertical, 1 horizontal.
  int AxisSourceIndex() const { return Orientation() == ooHorizontal ? 1 : 0; }
  bool Compatible(ISource* ASource);
  int32_t HoldCount() const { return FHoldCount; }
  bool IsWaitingForSource() const { return FWaitingForSource; }
  // While waiting: the first line that lacks a source.
  TSinkLine* GetWaitingLine() const;
  void LineSourceConnected(TSinkLine* ALine);
  void LineSourceDisconnecting(TSinkLine* ALine, int AIndex);
  void LineColorChanged(TSinkLine* ALine);
  // Called by a line whose sources changed.
  void LineChanged(TSinkLine* ALine);
  // The axis sources' names, one a line, and the unit in brackets; "|" then the long hint.
  const QString& Hint() const { return FHint; }
  bool NiceRange() const { return FNiceRange; }
  // Interface of this area; no caller in the program yet.
  void SetNiceRange(bool value);
  // Decibels: the scale's plain sources reach their lines through logarithmic converters the
  // graph makes; sources in decibels by themselves stay as they are. With the mode unchanged, a
  // preset other than none goes to every converter.
  bool Logarithmic() const { return FLogarithmic; }
  void SetLogarithmic(bool Value, TIOLogPreset ALogPreset);
  // A converter for a source of the unit: a copy of the first line's own converter for that
  // unit, else a new one with the unit's default preset.
  ComPtr<IMIMO> CreateLog(const QString& ASourceUnit);
  // The preset all lines share; none when they differ or the scale is linear.
  TIOLogPreset GetLogarithmicPreset() const;
  QString GetUnit() const override;
  // The full range from the lines' sources, unless the range is fixed.
  void UpdateRange() override;
  void SetBlinking(bool value) override;
  // Sets the visible window; while a drag runs, snaps an end of the full range or the ticks to
  // round positions (not with Ctrl held). A window under 2^-16 wide is widened about its centre.
  void SetMinMax(double dMin, double dMax) override;
  // A wheel turn of delta (120 a notch): moves the window, with Shift zooms it.
  void MouseWheel(int delta, bool shift);
  // Drags the bar at either end of the window by the axis fraction x from the mouse-down window.
  void BarZoom(double x);
  // Whether the popup's items for the lines must be built again; the popup clears it.
  bool PopupSourcesChanged() const { return FPopupSourcesChanged; }
  void PopupSourcesRebuilt() { FPopupSourcesChanged = false; }
  // Object numbers of the lines read from a file, for the loader to reconnect.
  const std::vector<int32_t>& LineNumbers() const { return FLineNumbers; }
  void ClearLineNumbers() { FLineNumbers.clear(); }
  uint32_t LoadFromIFFStream(TIFFStream* aiff, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStream(TIFFStream* aiff, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions) override;

  void Add(ISource* ASource) override;
  void Remove(ISource* ASource) override;
  const QList<TTriggerSymbol*>& TriggerSymbols() const { return FTriggerSymbols; }
  // Lines the visible symbols up across the strip on the edge facing the graph.
  void LayoutTriggerSymbols();
  // The strip's thickness on this scale's own font, and scaled to another device's font.
  int TrigsSize() const { return FTrigsSize; }
  int TriggerStripSize(const QFontMetrics& metrics) const;
  int RequiredSize(const QFontMetrics& metrics) const override;
  // Reserves the strip on the side next to the graph, filled with the background, and draws
  // the axis beside it.
  void DrawTo(QPainter& ACanvas, const TRect& BoundingRect, const TRect& GridRect,
              const TScaleSettings* Looks = nullptr, const QList<double>* LabelPositions = nullptr) override;
  // Prints the axis with its strip, then each visible symbol scaled across the strip as the
  // printer's "W" is to the screen's.
  void PrintTo(QPainter& ACanvas, const TRect& BoundingRect, const TRect& GridRect,
               const TScaleSettings* Looks = nullptr) override;
  // The graph's shared scale menu, filled for this scale: the per-line parts are rebuilt when
  // another scale had the menu last or the lines changed since; else only their checks follow.
  void PreparePopup(TScalePopupMenu& menu);
  // Fills the graph's scale menu and shows it.
  void ShowPopup(const QPoint& globalPos);
  // The menu's handlers; the sender's tag is a line index, -1 all lines, -2 all references.
  void LineVisibleClick(QAction* Sender);
  void ArrangementClick(QAction* Sender);
  void ExtractLineClick(QAction* Sender);
  void DeleteLineClick(QAction* Sender);
  void RefLineClick(QAction* Sender);
  void DeleteAxisClick(QAction* Sender);
  void AxisTypeLinearClick(QAction* Sender);
  void AxisTypeLogarithmicClick(QAction* Sender);

  // Drops: signal objects become new lines (or a further source of the one line that can take
  // it), a trigger symbol passes its settings to the one channel line, and the pressed scale of
  // one of the graph's containers hands over all its lines.
  bool DragOverObjects(const TObjectDrag& drag);
  void DragDropObjects(const TObjectDrag& drag);
  bool DragOverTriggerSymbol(const TTriggerSymbol* ASymbol) const;
  void DragDropTriggerSymbol(TTriggerSymbol* ASymbol);
  bool DragOverScale(const TCustomScale* AScale) const;
  void DragDropScale(TCoupledScale* AScale);
  // A scale waiting for its source takes no other scale's lines.
  bool IsCompatibleScale(const TCustomScale*) const { return !FWaitingForSource; }

 protected:
  // Mouse state of a drag along the axis.
  int32_t FMouseDownPos = 0;
  int32_t FMouseOld = 0;
  TBounds FMouseDownBounds;
  bool FMouseClickLeft = false;

  void Change() override;
  void DoBeginUpdate() override;
  void DoEndUpdate() override;
  void AxisTypeChanged() override;
  void UnitChanged() override;
  void CalcDrawArea() override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void AddTriggerSymbol(IChannelTrigger* ATrigger);
  void RebuildPopupLines(TScalePopupMenu& menu);
  void RefreshPopupChecks(TScalePopupMenu& menu);
  bool IsReferenceLine(int i) const;
  bool AllLinesVisible(bool referencesOnly) const;
  TCoupledScale* NewScaleLikeThis();
  // Connects a dropped source to a line, through a converter on a logarithmic scale.
  bool DropConnection(ISource* ASource, TSinkLine* ALine);
  // The scale being dragged from one of the graph's containers; null for any other source.
  TCoupledScale* DraggedScale(const QObject* source) const;
  // The visible value range goes to the graph's value table while horizontal cursors show.
  void PassBoundsToValueCollection();

  void LineConnected(TSinkLine* ALine);
  ComPtr<ISource> NewConverterFor(ISource* ASource, TIOLogPreset ALogPreset);
  void InsertConverter(TSinkLine* ALine, TIOLogPreset ALogPreset);

  void RemoveConverter(TSinkLine* ALine);
  void UpdateHint();
  void FreeLines();
  void InvalidateWithContainer();
  // Pixels from the axis start: upwards on a vertical scale.
  int32_t AxisPos(const QPoint& p) const;
  int32_t AxisLength() const;
  bool AcrossInsideDrawArea(const QPoint& p) const;

  QList<TTriggerSymbol*> FTriggerSymbols;
  TDXGraph* FGraph;
  std::vector<ComPtr<TSinkLine>> FLines;
  std::vector<int32_t> FLineNumbers;
  // Receives the message that drops the loaded line numbers once the loader had its turn.
  std::unique_ptr<TMessageWindow> FMessageWindow;
  QString FHint;
  int32_t FHoldCount = 0;
  int FTrigsSize = 0;
  bool FNiceRange = false;
  bool FLogarithmic = false;
  bool FWaitingForSource = false;
  bool FConnecting = false;
  bool FPopupSourcesChanged = false;
  bool bLastDragAccept = false;
};
