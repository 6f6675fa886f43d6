/*
 * Keeps a list of graph objects and a parallel list of shapes in step, and turns mouse, wheel and
 * key events into selection, scrolling, dragging and deletion. Changes mostly lower a flag or ask
 * for a repaint; Shapes() then renews metrics, contents, levels and layout, in that order, for
 * whoever needs them. Hit tests work in scheme coordinates, which are client coordinates minus
 * FSchemeOrigin. A mouse press only arms flags: a move turns them into a scroll or a drag, and the
 * release either drops or collapses the selection.
 */
#include "scheme/object_scheme.h"

#include "core/objects/common_interfaces.h"
#include "core/objects/kx_object.h"
#include "core/objects/object_references.h"
#include "scheme/scheme_objects.h"
#include "signals/events/weak_source_events_sink.h"
#include "signals/function_generator_interfaces.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal.h"
#include "signals/source_sink.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Bits 24 to 28. ObjectChanged ignores a change with none of them set, so 0x00FFFFFF passes
// without any work.
constexpr uint32_t kSchemeShapeChanges = 0x1F000000;

}  // namespace

TObjectScheme::TObjectScheme(QWidget* parent)
    : QWidget(parent),
      FObjects(std::make_unique<TObjectReferences>(false)),
      FObjectShapes(std::make_unique<TSchemeShapes>()),
      FSources(std::make_unique<TObjectReferences>(false)),
      FEventSink(std::make_unique<TWeakSourceEventsSink>()),
      FPopupMenu(new QMenu(this)) {
  // Delete, copy and paste arrive as key events, which the widget gets only while it has the
  // focus.
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);  // the object under the mouse is hot
  FObjectShapes->OnRepaint = [this] { update(); };
  FObjectShapes->OnSelectionChanged = [this] { SelectionChanged(); };
  FAutoScrollTimer = new QTimer(this);
  FAutoScrollTimer->setObjectName(QStringLiteral("AutoScrollTimer"));
  connect(FAutoScrollTimer, &QTimer::timeout, this, [this] { AutoScrollTick(); });
  // Every way out of the list (going away, Remove) passes here, so the shapes stay parallel.
  FObjects->OnObjectRemoving = [this](TObjectReferences*, IInterface* object, int32_t index) {
    ObjectRemoving(object, index);
  };
  // An output that leaves the list has no shape of its own to delete, so only its event connection
  // ends.
  FSources->OnObjectRemoving = [this](TObjectReferences*, IInterface* source, int32_t) {
    FEventSink->Disconnect(source);
  };
  FEventSink->OnChangedEvent = [this](void*, IInterface* source, uint32_t changes) { ObjectChanged(source, changes); };
}

// The callbacks are cleared before anything is taken down. ObjectRemoving uses FObjectShapes,
// which is already null when the lists are emptied, so a removal reported at that point would
// dereference a null pointer.
TObjectScheme::~TObjectScheme() {
  FEventSink->OnChangedEvent = nullptr;
  FObjects->OnObjectRemoving = nullptr;
  FSources->OnObjectRemoving = nullptr;
  FObjectShapes->OnRepaint = FObjectShapes->OnSelectionChanged = nullptr;
  FEventSink->DisconnectAll();
  FObjectShapes.reset();
  FSources->Clear();
  FObjects->Clear();
}

void TObjectScheme::Add(IInterface* object) {
  if (!object || IndexOf(object) >= 0) return;
  FObjects->Add(object);
  FEventSink->TryConnect(object);
  RegisterSources(object);
  // The shape takes the same last place as the object did in FObjects; all later lookups use one
  // index for both lists. The lowered flag makes the next Shapes() call fill the shape in.
  FObjectShapes->Add(object);
  FObjectShapes->Synced = false;
  Relayout();
}

// Listens to the outputs of a container as well as to the container itself. It may run again for
// the same object: outputs already in FSources are passed over, so if A and B are known and C is
// new, only C is added and connected.
void TObjectScheme::RegisterSources(IInterface* object) {
  const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(object);
  if (!container) return;
  for (int32_t i = 0; i < container->GetOutputCount(); ++i) {
    const ComPtr<ISource> source = container->GetOutput(i);
    if (!source || FSources->IndexOf(source.get()) >= 0) continue;
    FSources->Add(source.get());
    FEventSink->TryConnect(source.get());
  }
}

// Touches the object list alone; the shape and the event connection follow in ObjectRemoving,
// which the list calls back.
void TObjectScheme::Remove(IInterface* object) {
  if (IndexOf(object) >= 0) FObjects->Remove(object);
}

// Index is the object's place in FObjects and so also its shape's place. The range check covers an
// object that has no shape at that index.
void TObjectScheme::ObjectRemoving(IInterface* object, int32_t index) {
  if (index < 0 || index >= FObjectShapes->Count()) return;
  FObjectShapes->Delete(index);
  FEventSink->Disconnect(object);
  // Synced directly, because this method leaves the Synced flag alone and Shapes() would otherwise
  // see no reason to do it.
  FObjectShapes->SyncAll();
  Relayout();
}

void TObjectScheme::ObjectChanged(IInterface* source, uint32_t changes) {
  if (!(changes & kSchemeShapeChanges)) return;
  const int32_t index = IndexOf(source);
  // A source without an index is not an object of the scheme but may be an output from FSources.
  // Nothing here tells which shape it belongs to, so all of them are synced.
  if (index < 0) {
    FObjectShapes->SyncAll();
  } else {
    FObjectShapes->Get(index)->Sync();
    // Outputs that have just appeared must be heard too.
    if (changes & change::Outputs) RegisterSources(source);
  }
  update();
}

// Each step builds on the one before: metrics, then contents, then levels, then layout. Callers
// that need current geometry or levels must come through here instead of using FObjectShapes
// directly.
TSchemeShapes& TObjectScheme::Shapes() const {
  TSchemeShapes& shapes = *FObjectShapes;
  // A text height of 0 marks metrics not yet calculated. New metrics make the shapes' contents
  // stale as well.
  if (shapes.Metrics.TextHeight == 0) {
    shapes.Metrics = ScaledSchemeMetrics(fontMetrics().boundingRect(QStringLiteral("Mg")).height(), logicalDpiY());
    shapes.Synced = false;
  }
  if (!shapes.Synced) shapes.SyncAll();
  if (!shapes.LevelsValid) shapes.CalcLevels();
  if (!shapes.LayoutValid) {
    shapes.CalcLayout();
    auto* self = const_cast<TObjectScheme*>(this);
    if (shapes.SchemeRect() != FLastSchemeRect) {
      // Stored before the callback runs, so a handler that asks for the scheme's extent again does
      // not set off a second notification.
      self->FLastSchemeRect = shapes.SchemeRect();
      if (OnSchemeRectChanged) OnSchemeRectChanged(self);
    }
    // Clamping asks for SchemeRect() and so enters Shapes() again. That ends only because the
    // layout is already valid by then; the call must stay behind CalcLayout.
    self->CheckSchemeOrigin();
  }
  return shapes;
}

void TObjectScheme::Move(IInterface* object, IInterface* target, bool before) {
  const int32_t from = IndexOf(object), to = IndexOf(target);
  if (from < 0 || to < 0 || from == to) return;
  // The target's index once the moved entry has left its place.
  const int32_t targetAfterRemoval = to > from ? to - 1 : to;
  // With A B C D, moving A before D gives from 0, to 3 and a target index of 2 after removal: A
  // goes in at 2, giving B C A D. Placed after D it goes in at 3, giving B C D A.
  const int32_t insertAt = before ? targetAfterRemoval : targetAfterRemoval + 1;
  FObjects->Move(from, insertAt);
  // Both lists get the same pair of indices, or shapes would stand for the wrong objects.
  FObjectShapes->Move(from, insertAt);
  Relayout();
}

int32_t TObjectScheme::GetObjectsCount() const { return FObjects->Count(); }

ComPtr<IInterface> TObjectScheme::GetObject(int32_t index) const {
  if (index < 0 || index >= FObjects->Count()) return nullptr;
  return ComPtr<IInterface>(FObjects->Sources(index));
}

int32_t TObjectScheme::IndexOf(IInterface* object) const { return object ? FObjects->IndexOf(object) : -1; }

int32_t TObjectScheme::GetLevel(IInterface* object) const {
  const int32_t i = IndexOf(object);
  return i < 0 ? 0 : Shapes().Get(i)->Level();
}

void TObjectScheme::SetLevel(IInterface* object, int32_t level) {
  // A negative level becomes 0; an object without a shape is ignored.
  if (const int32_t i = IndexOf(object); i >= 0) Shapes().Get(i)->SetLevel(std::max(level, 0));
}

bool TObjectScheme::GetReadOnly(IInterface* object) const {
  const int32_t i = IndexOf(object);
  // An object without a shape counts as read only.
  return i < 0 || Shapes().Get(i)->LevelIsReadonly();
}

QRect TObjectScheme::ShapeRect(IInterface* object) const {
  const int32_t i = IndexOf(object);
  if (i < 0) return {};
  // From scheme to client coordinates: with the origin at (0, -40), a shape at y = 100 is seen at
  // y = 60.
  return Shapes().Get(i)->Rect().translated(FSchemeOrigin);
}

TSchemeHitInfo TObjectScheme::GetHitTestInfoAt(const QPoint& point, TGetHitTestInfoAtMode mode) const {
  TSchemeHitInfo info;
  TSchemeShapes& shapes = Shapes();
  // From client to scheme coordinates, the reverse of ShapeRect: with the origin at (0, -40),
  // client point (50, 10) is scheme point (50, 50).
  const QPoint at = point - FSchemeOrigin;
  const auto hit = [&info, &shapes, this](int32_t index, TPlace place) {
    info.HitObject = GetObject(index);
    info.SchemeObject = shapes.Get(index);
    info.HitPlace = place;
  };
  switch (mode) {
    case htmSelect:
    case htmHint: {
      const QFontMetrics metrics = fontMetrics();
      // The regions depend on text widths in the widget's current font, so they are calculated for
      // each test.
      shapes.CalcHitRegions([&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
      info.SchemeObject = shapes.ObjectAt(at);
      // Only a shape fills in HitObject and HitLevel. For a pin, lead or bus bar the caller finds
      // the hit in SchemeObject alone.
      if (const auto* shape = dynamic_cast<TObjectShape*>(info.SchemeObject)) {
        info.HitObject = ComPtr<IInterface>(shape->Object());
        info.HitLevel = shape->Level();
      }
      if (info.SchemeObject) info.HitPlace = plOn;
      break;
    }
    case htmShapeDropTarget:
    case htmInsertPosTarget: {
      // The column follows from x alone and is given even when no shape is hit or the scheme is
      // empty.
      info.HitLevel = shapes.HitLevel(at.x());
      shapes.CalcInsertRegions(rect().translated(-FSchemeOrigin));
      // The first shape in scheme order wins, and its before-region is tried ahead of its
      // after-region.
      for (int32_t i = 0; i < shapes.Count() && !info.HitObject; ++i) {
        if (shapes.Get(i)->BeforeRegion().contains(at))
          hit(i, plBefore);
        else if (shapes.Get(i)->AfterRegion().contains(at))
          hit(i, plAfter);
      }
      // A shape drop target needs a real region hit and ends here. An insert position goes on to
      // find the nearest place, unless there are no shapes to stand beside.
      if (info.HitObject || mode != htmInsertPosTarget || shapes.Count() == 0) break;
      for (int32_t i = 0; i < shapes.Count() && !info.HitObject; ++i)
        if (shapes.Get(i)->Top() > at.y()) hit(i, plBefore);
      if (!info.HitObject) hit(shapes.Count() - 1, plAfter);
      break;
    }
    case htmConnectOutputDropTarget:
    case htmConnectInputDropTarget:
    case htmConnectDropTargetOutputBaised:
    case htmConnectDropTargetInputBaised: {
      const QFontMetrics metrics = fontMetrics();
      shapes.CalcHitRegions([&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
      const auto input = [&info, this, &at] {
        info.SchemeObject = FindInputTarget(at);
        // The target type names what may be dropped there: an input takes outputs, and an output
        // takes inputs.
        if (info.SchemeObject) info.TargetType = ttOutputDropTarget;
      };
      const auto output = [&info, this, &at](bool withBusBars) {
        info.SchemeObject = FindOutputTarget(at, withBusBars);
        if (info.SchemeObject) info.TargetType = ttInputDropTarget;
      };
      if (mode == htmConnectOutputDropTarget) {
        input();
      } else if (mode == htmConnectInputDropTarget) {
        output(true);
      } else if (mode == htmConnectDropTargetOutputBaised) {
        // The last two modes accept either kind and differ in which is tried first. When inputs
        // are preferred, the search for outputs as second choice leaves bus bars out.
        input();
        if (!info.SchemeObject) output(false);
      } else {
        output(true);
        if (!info.SchemeObject) input();
      }
      if (const auto* shape = dynamic_cast<TObjectShape*>(info.SchemeObject))
        info.HitObject = ComPtr<IInterface>(shape->Object());
      if (info.SchemeObject) info.HitPlace = plOn;
      break;
    }
    default: break;
  }
  return info;
}

QRect TObjectScheme::SchemeRect() const { return Shapes().SchemeRect(); }

QPoint TObjectScheme::ClampSchemeOrigin(QPoint origin) const {
  const QRect scheme = SchemeRect();
  // Works on one axis. With an extent of 1000 and a client size of 300 the origin may run from
  // -700 to 0, so -900 becomes -700. An extent of 200 fits the client, and a negative origin
  // returns to 0.
  const auto clamp = [](int32_t value, int32_t extent, int32_t client) {
    if (value > 0) return 0;
    if (value < 0 && value + extent < client) return std::min(client - extent, 0);
    return value;
  };
  return QPoint(clamp(origin.x(), scheme.width(), width()), clamp(origin.y(), scheme.height(), height()));
}

void TObjectScheme::SetSchemeOrigin(const QPoint& origin) {
  const QPoint clamped = ClampSchemeOrigin(origin);
  // An unchanged origin causes neither callback nor repaint, so a handler may set the same origin
  // again without starting a loop.
  if (clamped == FSchemeOrigin) return;
  FSchemeOrigin = clamped;
  if (OnSchemeOriginChanged) OnSchemeOriginChanged(this);
  update();
}

void TObjectScheme::CheckSchemeOrigin() {
  // Origin (0, 0) passes the clamp unchanged whatever the sizes, so the layout need not be
  // calculated for it.
  if (!FSchemeOrigin.isNull()) SetSchemeOrigin(FSchemeOrigin);
}

bool TObjectScheme::SchemeWheel(const QPoint& angleDelta, Qt::KeyboardModifiers modifiers) {
  const TSchemeMetrics& m = Shapes().Metrics;
  const bool ctrl = modifiers & Qt::ControlModifier;
  // A horizontal wheel counts as a turn with Shift.
  const bool sideways = (modifiers & Qt::ShiftModifier) || (angleDelta.y() == 0 && angleDelta.x() != 0);
  // Qt reports 120 units for a usual wheel notch. One notch towards the user is -1; with 3 scroll
  // lines and a caption height of 16 the origin moves by -48 and the scheme goes up.
  const double notches = (angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x()) / 120.0;
  QPoint origin = FSchemeOrigin;
  if (sideways)
    origin.rx() += int32_t(notches * (ctrl ? width() : m.ShapeWidth));
  else
    origin.ry() += int32_t(notches * (ctrl ? height() : QApplication::wheelScrollLines() * m.ShapeCaptionHeight));
  SetSchemeOrigin(origin);
  return true;
}

void TObjectScheme::wheelEvent(QWheelEvent* event) {
  SchemeWheel(event->angleDelta(), event->modifiers());
  event->accept();
}

void TObjectScheme::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  CheckSchemeOrigin();
}

QList<ComPtr<IInterface>> TObjectScheme::Selection() const {
  QList<ComPtr<IInterface>> selected;
  for (int32_t i = 0; i < FObjectShapes->Count(); ++i)
    if (FObjectShapes->Get(i)->Selected()) selected << GetObject(i);
  return selected;
}

bool TObjectScheme::Selected(IInterface* object) const {
  const int32_t i = IndexOf(object);
  return i >= 0 && FObjectShapes->Get(i)->Selected();
}

void TObjectScheme::SetSelected(IInterface* object, bool selected) {
  if (const int32_t i = IndexOf(object); i >= 0) FObjectShapes->Get(i)->SetSelected(selected);
}

void TObjectScheme::ClearSelection() { FObjectShapes->ClearSelection(); }

void TObjectScheme::SelectionChanged() {
  // Reset first, so an empty selection or one without IKXObject leaves 0. The first selected
  // object with that interface settles the topic, whatever number it gives.
  FHelpContext = 0;
  for (int32_t i = 0; i < FObjectShapes->Count(); ++i) {
    const TObjectShape* shape = FObjectShapes->Get(i);
    if (!shape->Selected()) continue;
    if (const ComPtr<IKXObject> object = QueryAs<IKXObject>(shape->Object())) {
      FHelpContext = object->GetHelpContext();
      return;
    }
  }
}

QSize TObjectScheme::sizeHint() const { return SchemeRect().size().expandedTo(QSize(200, 100)); }

// Only asks for a paint; Shapes() recalculates whatever its flags call for.
void TObjectScheme::Relayout() { update(); }

void TObjectScheme::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  ClickAt(event->position().toPoint(), event->button(), event->modifiers());
}

// Changes the selection and arms what a later move or release will carry out. Ctrl toggles the hit
// object, Shift selects a range from the last anchor, and a plain click selects one object or
// keeps the group it belongs to.
void TObjectScheme::ClickAt(const QPoint& point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (!hasFocus() && focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
  TSchemeShapes& shapes = Shapes();
  TSchemeObject* hit = GetHitTestInfoAt(point, htmSelect).SchemeObject;
  if (!hit) {
    if (button == Qt::RightButton) {
      // The right button clears at once. The left button may be starting to scroll the scheme, so
      // its clearing waits for the release and is dropped if the mouse moves.
      shapes.ClearSelection();
    } else if (button == Qt::LeftButton) {
      FDraggingScheme = true;
      FDragBeginPos = point;
      FDragBeginSchemeOrigin = FSchemeOrigin;
      FClearPending = true;
      // With no last object, the release clears the selection and selects nothing in its place.
      shapes.SetLastSelected(nullptr);
    }
    return;
  }
  const bool ctrl = modifiers & Qt::ControlModifier, shift = modifiers & Qt::ShiftModifier;
  if (ctrl) {
    hit->SetSelected(!hit->Selected());
    shapes.SetLastSelected(hit);
  } else if (shift) {
    // The anchor is not moved, so further Shift clicks measure from the same object.
    SelectRange(shapes.LastSelected(), hit);
  } else {
    if (!hit->Selected()) {
      shapes.ClearSelection();
      hit->SetSelected(true);
    } else if (button == Qt::LeftButton) {
      // The whole group stays selected for now, since it may be about to be dragged; a release
      // without a drag reduces it to the object clicked.
      FClearPending = true;
    }
    // What is selected with it must be draggable together with it.
    if (IsDraggable(hit))
      for (TSchemeObject* object : shapes.GetSelection())
        if (!IsCompatibleKind(object, hit)) object->SetSelected(false);
    shapes.SetLastSelected(hit);
  }
  // With Ctrl or Shift the selection can be mixed, or the hit object just deselected, so the whole
  // selection is checked. A plain click has already removed incompatible objects.
  const bool draggable =
      ctrl || shift ? hit->Selected() && IsHomogeneousSelection(shapes.GetSelection()) : IsDraggable(hit);
  if (draggable && button == Qt::LeftButton) {
    FDragPending = true;
    // The drag works on this copy of the selection, taken at the press.
    shapes.DragSelection = shapes.GetSelection();
    FDragPos = FDragBeginPos = point;
  }
}

void TObjectScheme::SelectRange(TSchemeObject* anchor, TSchemeObject* hit) {
  // A range needs two objects of exactly the same type; otherwise the selection stays as it was.
  if (!anchor || typeid(*anchor) != typeid(*hit)) return;
  TSchemeShapes& shapes = *FObjectShapes;
  shapes.ClearSelection();
  if (auto* from = dynamic_cast<TObjectShape*>(anchor)) {
    int32_t a = -1, b = -1;
    for (int32_t i = 0; i < shapes.Count(); ++i) {
      if (shapes.Get(i) == from) a = i;
      if (shapes.Get(i) == hit) b = i;
    }
    // Runs upwards whichever end was clicked first. If either object was not found, the start is
    // -1 and the loop does not run.
    for (int32_t i = std::min(a, b); i >= 0 && i <= std::max(a, b); ++i) shapes.Get(i)->SetSelected(true);
    return;
  }
  // Pins, leads and bus bars: between their pin numbers on one shape.
  const auto pinOf = [](TSchemeObject* object) -> TPin* {
    if (auto* lead = dynamic_cast<TLead*>(object)) return lead->PinIn();
    if (auto* bar = dynamic_cast<TBusBar*>(object)) return bar->PinOut();
    return dynamic_cast<TPin*>(object);
  };
  TPin* first = pinOf(anchor);
  TPin* last = pinOf(hit);
  if (!first || !last || first->Shape() != last->Shape()) return;
  TObjectShape* shape = first->Shape();
  // From anchor 4 to a click on 2, the numbers 2, 3 and 4 are visited.
  for (int32_t nr = std::min(first->Nr(), last->Nr()); nr <= std::max(first->Nr(), last->Nr()); ++nr) {
    TSchemeObject* object = nullptr;
    if (dynamic_cast<TPinIn*>(hit))
      object = shape->GetPinIn(nr);
    else if (dynamic_cast<TLead*>(hit))
      object = shape->GetPinIn(nr)->Lead();
    else if (dynamic_cast<TPinOut*>(hit))
      object = shape->GetPinOut(nr);
    else
      object = shape->GetPinOut(nr)->BusBar();
    // Not every pin in the range need have a lead or bus bar; those without one are passed over.
    if (object) object->SetSelected(true);
  }
}

void TObjectScheme::mouseReleaseEvent(QMouseEvent* event) {
  FDraggingScheme = false;
  if (FDragging) {
    DropOnScheme(event->position().toPoint());
    DragFinished();
    QWidget::mouseReleaseEvent(event);
    return;
  }
  // A drag that never started is a plain click.
  FDragPending = false;
  FObjectShapes->DragSelection.clear();
  if (FClearPending) {
    FClearPending = false;
    TSchemeShapes& shapes = *FObjectShapes;
    shapes.ClearSelection();
    // After a click on one of three selected shapes, only that one is left selected.
    if (shapes.LastSelected()) shapes.LastSelected()->SetSelected(true);
  }
  QWidget::mouseReleaseEvent(event);
}

void TObjectScheme::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  const QPoint point = event->position().toPoint();
  if (FCancelHintOnMove && point != FHintCursorPos) CancelHint();
  if (FDraggingScheme) {
    // Scrolling the scheme is not a click, so the selection survives the release.
    FClearPending = false;
    // Calculated from the values at the press, not step by step, so clamping at an edge leaves no
    // lasting offset between mouse and scheme.
    SetSchemeOrigin(FDragBeginSchemeOrigin + point - FDragBeginPos);
    return;
  }
  // With a start distance of 10, a move by 6 and 4 is just enough, as the two parts are added.
  if (FDragPending && (point - FDragBeginPos).manhattanLength() >= QApplication::startDragDistance()) {
    FDragPending = false;
    FDragging = true;
    // Otherwise the release would collapse the group that was dragged.
    FClearPending = false;
  }
  if (FDragging) {
    if (!rect().contains(point)) {
      HandOverDrag();
      return;
    }
    UpdateAutoScroll(point);
    DragOverScheme(point);
    return;
  }
  Shapes().SetHotObject(GetHitTestInfoAt(point, htmSelect).SchemeObject);
}

bool TObjectScheme::event(QEvent* event) {
  // The shapes' sizes follow the new scale at the next paint.
  if (event->type() == QEvent::ScreenChangeInternal) {
    // Shapes() will sync again before the next use.
    FObjectShapes->Synced = false;
    update();
  }
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const TSchemeObject* object = GetHitTestInfoAt(help->pos(), htmHint).SchemeObject;
  if (object && !object->Hint().isEmpty())
    QToolTip::showText(help->globalPos(), object->Hint(), this);
  else
    QToolTip::hideText();
  FCancelHintOnMove = true;
  // Remembered so that a move event at the very same point does not take the hint away.
  FHintCursorPos = help->pos();
  return true;
}

void TObjectScheme::CancelHint() {
  FCancelHintOnMove = false;
  QToolTip::hideText();
}

void TObjectScheme::leaveEvent(QEvent* event) {
  FObjectShapes->SetHotObject(nullptr);
  QWidget::leaveEvent(event);
}

void TObjectScheme::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void TObjectScheme::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  CancelHint();
  // A gesture cannot go on without the focus: scrolling and an armed drag are given up, and a
  // running drag ends without a drop.
  FDraggingScheme = FDragPending = false;
  if (FDragging) DragFinished();
  update();  // the selection turns from the highlight to the shadow colour
}

// Gathers references to the graph objects first and acts on them afterwards. Disconnecting and
// hiding change the scheme through its events, so the selected shape pointers must not be used
// once that begins.
void TObjectScheme::DeleteSelection() {
  const std::vector<TSchemeObject*> selection = FObjectShapes->GetSelection();
  std::vector<ComPtr<IInterface>> objects;
  std::vector<ComPtr<ISource>> sources;
  std::vector<std::pair<ComPtr<ISink>, int32_t>> inputs;
  for (TSchemeObject* object : selection) {
    if (const auto* shape = dynamic_cast<TObjectShape*>(object))
      objects.emplace_back(shape->Object());
    else if (const auto* pin = dynamic_cast<TPinOut*>(object))
      sources.push_back(pin->Source());
    else if (const auto* bar = dynamic_cast<TBusBar*>(object))
      sources.push_back(bar->PinOut()->Source());
    else if (const auto* lead = dynamic_cast<TLead*>(object))
      inputs.emplace_back(lead->PinIn()->Sink(), lead->PinIn()->Nr());
    else if (const auto* input = dynamic_cast<TPinIn*>(object))
      inputs.emplace_back(input->Sink(), input->Nr());
  }
  // If inputs 1 and 3 of a sink are selected, 3 goes first; a sink that closes the gap then cannot
  // shift a number still waiting.
  std::stable_sort(inputs.begin(), inputs.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [sink, nr] : inputs)
    if (sink) sink->DisconnectSourceByIndex(nr);
  const auto spared = [](IInterface* object) {
    return QueryAs<IInstrument>(object) || QueryAs<IFunctionGenerator>(object);
  };
  // With an instrument and some other object selected, only the other one is hidden; an instrument
  // selected alone is hidden itself. Selected pins and leads do not count here.
  const bool othersSelected =
      std::any_of(objects.begin(), objects.end(), [&spared](const ComPtr<IInterface>& o) { return !spared(o.get()); });
  for (const ComPtr<IInterface>& object : objects) {
    if (othersSelected && spared(object.get())) continue;
    // The lists are not touched here: the shape leaves through OnObjectRemoving when its object
    // goes away.
    if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(object.get())) hide->HideNotify();
  }
  for (const ComPtr<ISource>& source : sources)
    if (source) source->DisconnectSinks();
}

void TObjectScheme::mouseDoubleClickEvent(QMouseEvent* event) {
  if (OnDblClick) OnDblClick(this);
  QWidget::mouseDoubleClickEvent(event);
}

void TObjectScheme::contextMenuEvent(QContextMenuEvent* event) {
  const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
  const QPoint mousePos = keyboard ? QPoint(-1, -1) : event->pos();
  FPopupMenu->clear();
  // Starts as handled, so without a handler no menu opens. The menu is emptied beforehand, and one
  // the handler leaves empty is not shown.
  bool handled = true;
  if (OnContextPopup) OnContextPopup(this, mousePos, handled);
  if (!handled && !FPopupMenu->isEmpty()) FPopupMenu->popup(event->globalPos());
  event->accept();
}

void TObjectScheme::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    DeleteSelection();
    return;
  }
  const int key = event->key();
  // The keypad flag is removed so that Insert on the keypad works like the other one. The
  // modifiers must then match exactly: Ctrl+Shift+C is not a copy.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const bool ctrl = modifiers == Qt::ControlModifier, shift = modifiers == Qt::ShiftModifier;
  const std::function<void(TObjectScheme*)>* handler = nullptr;
  if (ctrl && (key == Qt::Key_C || key == Qt::Key_Insert))
    handler = &OnCopy;
  else if ((ctrl && key == Qt::Key_V) || (shift && key == Qt::Key_Insert))
    handler = &OnPaste;
  // If no callback is set, the key goes on to QWidget like any other.
  if (handler && *handler) {
    (*handler)(this);
    return;
  }
  QWidget::keyPressEvent(event);
}
