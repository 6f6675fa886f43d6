#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The object scheme: the objects of the signal graph as shapes in one order, each in the column
// its level gives, with pins, bus bars and leads kept in step with the graph through the objects'
// change events. The user selects shapes, and the window places new objects by hit-testing a
// point for the shape before or after which the object goes. The scheme follows its objects
// without keeping them alive: a shape leaves when its object goes away.

#include "core/iff/chunk_item.h"
#include "core/objects/interfaces.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <vector>
#include <memory>

class IObjectStorageKeyMapper;
class QMenu;
class QTimer;
class TIFFStream;
class TObjectReferences;
class QPainter;
class TLead;
class TObjectShape;
class TSchemeShapes;
class TWeakSourceEventsSink;

enum TPlace : uint8_t { plNowhere, plOn, plBefore, plAfter };
enum TTargetType : uint8_t { ttUnknown, ttOutputDropTarget, ttInputDropTarget };
enum TGetHitTestInfoAtMode : uint8_t {
  htmNone,
  htmSelect,
  htmShapeDropTarget,
  htmConnectOutputDropTarget,
  htmInsertPosTarget,
  htmConnectInputDropTarget,
  htmConnectDropTargetOutputBaised,
  htmConnectDropTargetInputBaised,
  htmHint
};

class TSchemeObject;

struct TSchemeHitInfo {
  // The graph object of a shape hit or placed at; the scheme object hit in SchemeObject.
  ComPtr<IInterface> HitObject;
  TSchemeObject* SchemeObject = nullptr;
  TPlace HitPlace = plNowhere;
  int32_t HitLevel = 0;
  TTargetType TargetType = ttUnknown;
};

class TObjectScheme : public QWidget {
  Q_OBJECT

 public:
  explicit TObjectScheme(QWidget* parent = nullptr);
  ~TObjectScheme() override;

  // Appends a shape for the object (level 0); nothing for null or an object already shown.
  // Raises for an object without hide events.
  void Add(IInterface* object);
  void Remove(IInterface* object);
  // Moves the object's shape to just before (or after) the target's; nothing when both are the
  // same or one has no shape.
  void Move(IInterface* object, IInterface* target, bool before);
  int32_t GetObjectsCount() const;
  ComPtr<IInterface> GetObject(int32_t index) const;
  int32_t IndexOf(IInterface* object) const;

  // The model brought up to date as the next paint would: metrics, pins and levels.
  TSchemeShapes& Shapes() const;

  // The level computed from the connections; a user level only where it is not read only.
  int32_t GetLevel(IInterface* object) const;
  void SetLevel(IInterface* object, int32_t level);
  bool GetReadOnly(IInterface* object) const;

  // The shape's place in client coordinates; empty without a shape.
  QRect ShapeRect(IInterface* object) const;
  // point in client coordinates. Selecting, a point on a shape gives plOn and the shape's object;
  // elsewhere plNowhere. As an insert position, the column the point gives and the shape whose
  // before- or after-region holds it, else the first shape below the point or the last one.
  TSchemeHitInfo GetHitTestInfoAt(const QPoint& point, TGetHitTestInfoAtMode mode) const;

  // Where scheme point (0, 0) lies in the client area: 0 or negative once clamped, so that no
  // empty area shows beyond the scheme.
  QPoint SchemeOrigin() const { return FSchemeOrigin; }
  void SetSchemeOrigin(const QPoint& origin);
  // The scheme's extent; its width and height are its right and bottom.
  QRect SchemeRect() const;
  // Clamps the origin again, as after a resize.
  void CheckSchemeOrigin();
  std::function<void(TObjectScheme*sender)> OnSchemeOriginChanged, OnSchemeRectChanged;

  // The order of the objects inside an "OSHS" container below parent, one "OSH " entry per
  // object the mapper has a key for. Loading puts the stored objects in front in their stored
  // order, each through OnObjectMoved, and leaves the others behind them as they were; entries
  // whose key names no object of the scheme are skipped. Both give 0.
  uint32_t SaveToIFFStream(TIFFStream* stream, PChunkItem parent, IObjectStorageKeyMapper& mapper) const;
  uint32_t LoadFromIFFStream(TIFFStream* stream, PChunkItem parent, IObjectStorageKeyMapper& mapper);

  // The selected objects in scheme order.
  QList<ComPtr<IInterface>> Selection() const;
  bool Selected(IInterface* object) const;
  void SetSelected(IInterface* object, bool selected);
  void ClearSelection();

  // Filled by the owner each time it opens.
  QMenu* PopupMenu() const { return FPopupMenu; }
  // The help topic of the first selected shape, in scheme order, whose object has one; else 0.
  int32_t HelpContext() const { return FHelpContext; }

  // mousePos is QPoint(-1, -1) when the menu was asked for from the keyboard; the handler clears
  // handled when the scheme is to show its popup menu at the mouse.
  std::function<void(TObjectScheme* sender, const QPoint& mousePos, bool& handled)> OnContextPopup;
  // Copy: Ctrl+C or Ctrl+Insert; paste: Ctrl+V or Shift+Insert.
  std::function<void(TObjectScheme*sender)> OnDblClick, OnCopy, OnPaste;
  // A move the scheme made itself (loading its order): moved now stands before or after target.
  std::function<void(TObjectScheme* sender, IInterface* moved, IInterface* target, bool before)> OnObjectMoved;

  QSize sizeHint() const override;
  // Shift scrolls sideways by a shape width per notch, otherwise by the system's lines of caption
  // heights; with Ctrl by a client width or height. Always handled.
  bool SchemeWheel(const QPoint& angleDelta, Qt::KeyboardModifiers modifiers);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QPoint ClampSchemeOrigin(QPoint origin) const;
  void SelectRange(TSchemeObject* anchor, TSchemeObject* hit);
  TSchemeObject* FindInputTarget(const QPoint& at) const;
  TSchemeObject* FindOutputTarget(const QPoint& at, bool withBusBars) const;
  TGetHitTestInfoAtMode DragMode() const;
  bool CanDropOutputsOn(const TSchemeHitInfo& hit) const;
  bool CanDropInputsOn(const TSchemeHitInfo& hit) const;
  bool CanDropAt(const TSchemeHitInfo& hit) const;
  void DragOverScheme(const QPoint& point);
  void DropOnScheme(const QPoint& point);
  void DropShapes(const TSchemeHitInfo& hit);
  void DropOutputs(const TSchemeHitInfo& hit);
  // A message when the object under the dropped outputs cannot take one of them.
  void TellRefusedOutputs(const TSchemeHitInfo& hit) const;
  void DropInputs(const TSchemeHitInfo& hit);
  void DragFinished();
  // While a drag is held in the edge band, the scheme scrolls after a while and then steadily.
  void UpdateAutoScroll(const QPoint& point);
  void AutoScrollTick();
  // Past the scheme's edge the drag goes on as the application's object drag, so that other
  // windows receive the graph items of the selection.
  void HandOverDrag();
  // The lines from the dragged inputs or outputs to the mouse; the leads of dragged inputs are
  // hidden meanwhile.
  std::vector<TLead*> HideDraggedLeads();
  void PaintDragFeedback(QPainter& painter) const;
  void ClickAt(const QPoint& point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  // Disconnects selected inputs highest first and removes the selected objects; instruments and
  // generators only when nothing else is selected.
  void DeleteSelection();
  void SelectionChanged();
  // A tool tip shown goes away at the next mouse movement.
  void CancelHint();
  void PaintShape(QPainter& painter, const TObjectShape& shape) const;
  void PaintBusBars(QPainter& painter, const TObjectShape& shape) const;
  void ObjectRemoving(IInterface* object, int32_t index);
  void ObjectChanged(IInterface* source, uint32_t changes);
  void RegisterSources(IInterface* object);
  void Relayout();

  std::unique_ptr<TObjectReferences> FObjects;
  std::unique_ptr<TSchemeShapes> FObjectShapes;  // parallel to FObjects
  std::unique_ptr<TObjectReferences> FSources;   // outputs of containers, heard as well
  std::unique_ptr<TWeakSourceEventsSink> FEventSink;
  QMenu* FPopupMenu = nullptr;
  QPoint FSchemeOrigin;
  QRect FLastSchemeRect;
  // A click on a selected object or the background collapses the selection on release.
  bool FClearPending = false;
  bool FDraggingScheme = false;
  // A drag armed on a press starts after the system's distance; inside the scheme it is run here.
  bool FDragPending = false, FDragging = false;
  QPoint FDragPos;
  QTimer* FAutoScrollTimer = nullptr;
  bool FScrollPending = false, FScrolling = false;
  QPoint FScrollDirection;  // -1, 0 or 1 per axis, the way the origin moves
  QPoint FDragBeginPos, FDragBeginSchemeOrigin;
  bool FCancelHintOnMove = false;
  QPoint FHintCursorPos;
  int32_t FHelpContext = 0;
};
