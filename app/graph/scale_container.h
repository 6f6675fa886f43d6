#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The strip at one edge of a graph that holds its axis scales: side by side, or one at a time
// with a tab per scale coloured by the sources it serves. It keeps the scales' end spaces in line
// with the plot area, sizes itself to its scales, prints them and saves them as one chunk.

#include <QList>
#include <QPoint>
#include <QWidget>
#include <functional>

#include "core/iff/chunk_item.h"
#include "coregui/routines/colour_routines.h"
#include "graph/container_layout.h"

class QAction;
class QFontMetrics;
class QMenu;
class QPainter;
class TCustomScale;
class TIFFStream;
class TScaleSettings;

class TScaleContainer : public QWidget {
  Q_OBJECT

 public:
  using TNotify = std::function<void(TScaleContainer* sender)>;
  // Supplies the scale for a saved "AXIS" chunk while loading; null skips the chunk.
  using TScaleNeededEvent = std::function<void(TScaleContainer* sender, TIFFStream* AIFF, PChunkItem AChunk,
                                               uint32_t dwOptions, TCustomScale*& AScale)>;

  // Vertical containers stand left or right of the plot area, the horizontal one below it.
  explicit TScaleContainer(TObjectPosition APosition, QWidget* AOwner = nullptr);
  ~TScaleContainer() override;

  TObjectOrientation Orientation() const { return FPosition == opBottom ? ooHorizontal : ooVertical; }
  TObjectPosition Position() const { return FPosition; }
  int TabSize() const { return FTabSize; }
  TTabPosSet TabPosition() const { return FTabPos; }
  void SetTabPosition(TTabPosSet value);
  // Interface of this area; no caller in the program yet.
  bool Tabbed() const { return FTabbed; }
  // Refused while the tab position is none.
  void SetTabbed(bool value);
  int OnTab() const { return FOnTab; }
  int Pressed() const { return FPressed; }
  int32_t BeginSpace() const { return FBeginSpace; }
  int32_t EndSpace() const { return FEndSpace; }
  // Interface of this area; no caller in the program yet.
  void SetBeginSpace(int32_t value);
  // Interface of this area; no caller in the program yet.
  void SetEndSpace(int32_t value);
  void SetSpaces(int32_t nBeginSpace, int32_t nEndSpace);

  int ScaleCount() const { return int(FScales.size()); }
  // Null outside 0..ScaleCount - 1.
  TCustomScale* Scales(int Index) const;
  // The container parents scales, menus and actions; anything else raises "Child of
  // TScaleContainer should be TCustomScale , TPopupMenu or TKXMenuItem".
  void ValidateInsert(QObject* AComponent) const;
  void InsertComponent(QObject* AComponent);
  // Takes the scale out of the container; its owner keeps it.
  void RemoveScale(TCustomScale* AScale);
  void ShowTab(int Index);

  int RequiredSize(const QFontMetrics& metrics) const;
  int RequiredBeginSpace(const QFontMetrics& metrics) const;
  int RequiredEndSpace(const QFontMetrics& metrics) const;
  // Visible scales side by side, each as thick as it needs.
  void PrintTo(QPainter& ACanvas, const TRect& BoundingRect, const TRect& GridRect, const TScaleSettings* Looks);

  uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions);
  uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions);

  QMenu* PopupMenu() const { return FPopupMenu; }
  TContainerGeometry Geometry() const;
  // The tabs as painted now.
  QList<TScaleTab> Tabs() const;

  TNotify OnScaleAdded;
  TNotify OnScaleRemoved;
  TNotify OnSizeChanged;
  TScaleNeededEvent OnScaleNeeded;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // A press that moves 2 pixels drags the container; the owner's drop handlers read Pressed.
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void InsertScale(TCustomScale* AScale);
  void ScaleLeft(TCustomScale* AScale);
  void UpdateScaleSpaces(TCustomScale* AScale);
  void ScaleSizeChanged(TCustomScale* Sender);
  void SetDepth(int value);
  int ChildDepth(const TCustomScale* AScale) const;
  // Stacks the visible scales inside the client area in child order.
  void LayoutScales();
  QList<TChildSpan> ChildSpans() const;
  void DrawTab(QPainter& p, const TScaleTab& tab, const QList<TColor>& colors) const;

  int FTabSize;
  TTabPosSet FTabPos = kTabEnd;
  bool FTabbed = false;
  int FOnTab = 0;
  int FPressed = 0;
  int nOldWidth = 0;
  int nOldHeight = 0;
  int32_t FBeginSpace = 0;
  int32_t FEndSpace = 0;
  TObjectPosition FPosition;
  QList<TCustomScale*> FScales;
  // The scales that are base scales of a graph: one alone needs no tabs. Kept at insertion, as a
  // scale that is being destroyed can no longer be asked.
  QList<const TCustomScale*> FSourceScales;
  TTabPosSet FBackupTabPos = 0;
  QMenu* FPopupMenu;
  QAction* miTabbed;
  bool FDestroying = false;
  bool FDragArmed = false;
  QPoint FDragStart;
};
