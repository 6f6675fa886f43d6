// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging inside the scheme: shapes to another place or column, outputs onto sinks and
// generators, inputs onto outputs, connections onto either.

#include "scheme/object_scheme.h"

#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/values/text_format.h"
#include "scheme/scheme_objects.h"
#include "signals/function_generator_interfaces.h"
#include "signals/object_drag_mime.h"
#include "signals/source_sink.h"
#include "workers/bridges/source_data_cache.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

// Pins hold a source of their own; a bus bar answers through its output pin and a lead through its
// input pin. A shape or a null pointer matches none of the casts and gives null, so the result has
// to be tested.
ComPtr<ISource> SchemeSourceOf(const TSchemeObject* object) {
  if (const auto* pin = dynamic_cast<const TPin*>(object)) return pin->Source();
  if (const auto* bar = dynamic_cast<const TBusBar*>(object)) return bar->PinOut()->Source();
  if (const auto* lead = dynamic_cast<const TLead*>(object)) return lead->PinIn()->Source();
  return nullptr;
}

// The empty drag is ruled out first because all_of is true for an empty range.
bool IsConnectionDrag(const std::vector<TSchemeObject*>& drag) {
  return !drag.empty() && std::all_of(drag.begin(), drag.end(), [](const TSchemeObject* o) { return IsConnected(o); });
}

// The input pins the drag carries: its own, or those a dragged output feeds.
std::vector<TPinIn*> DraggedPinIns(const std::vector<TSchemeObject*>& drag) {
  std::vector<TPinIn*> pins;
  const auto fedBy = [&pins](const TBusBar* bar) {
    for (int32_t i = 0; bar && i < bar->LeadsCount(); ++i) pins.push_back(bar->GetLead(i)->PinIn());
  };
  // The first object of another kind, such as a shape, ends the walk, and the pins gathered before
  // it are still returned. A pin reached in two ways, by itself and through its lead, is listed
  // twice. An output without a bus bar adds nothing.
  for (TSchemeObject* object : drag) {
    if (auto* pin = dynamic_cast<TPinIn*>(object))
      pins.push_back(pin);
    else if (auto* lead = dynamic_cast<TLead*>(object))
      pins.push_back(lead->PinIn());
    else if (auto* out = dynamic_cast<TPinOut*>(object))
      fedBy(out->BusBar());
    else if (auto* bar = dynamic_cast<TBusBar*>(object))
      fedBy(bar);
    else
      break;
  }
  return pins;
}

// With r = 3 the rectangle runs from x - 2 to x + 2, so it is 5 wide and centred on the line it
// marks. Pen and brush are the caller's.
void DrawDragDot(QPainter& painter, int32_t x, int32_t y, int32_t r) {
  painter.drawEllipse(QRect(x - r + 1, y - r + 1, 2 * r - 1, 2 * r - 1));
}

QString NameOf(IInterface* object) {
  const ComPtr<IKXObject> named = QueryAs<IKXObject>(object);
  return named ? named->GetName(0, nfAliasIfAvailable | nfShort) : QString();
}

// Either side can refuse the other, so both are asked. Neither pointer is tested here; callers do
// that first.
bool BothCompatible(ISource* source, ISink* sink) { return source->Compatible(sink) && sink->Compatible(source); }

// The source's data becomes the generator's waveform, played as an arbitrary signal.
void LoadSchemeGenerator(IFunctionGenerator* generator, ISource* source) {
  const ComPtr<IFGSettings> settings = generator->GetCurrent();
  if (!settings || !source) return;
  settings->HoldChanges();
  // Releases the hold on every way out of the function, an exception while loading included. The
  // guard is declared after the settings pointer and so is destroyed before it, which keeps its
  // raw pointer valid.
  struct TRelease {
    IFGSettings* settings;
    ~TRelease() { settings->ReleaseChanges(); }
  } release{settings.get()};
  LoadGeneratorData(generator, SourceDataBaseCache().GetSourceData(source, false, true, nullptr, false));
  settings->SetSignalType(gstArbitrary);
}

}  // namespace

// A hit on an input pin counts as a hit on its shape, so the pins are tried as well as the body.
// Where shapes overlap, the first in scheme order wins.
TSchemeObject* TObjectScheme::FindInputTarget(const QPoint& at) const {
  const TSchemeShapes& shapes = *FObjectShapes;
  for (int32_t i = 0; i < shapes.Count(); ++i) {
    TObjectShape* shape = shapes.Get(i);
    for (int32_t p = 0; p < shape->PinsInCount(); ++p)
      if (shape->GetPinIn(p)->IsHit(at)) return shape;
    if (shape->IsHit(at)) return shape;
  }
  return nullptr;
}

TSchemeObject* TObjectScheme::FindOutputTarget(const QPoint& at, bool withBusBars) const {
  const TSchemeShapes& shapes = *FObjectShapes;
  for (int32_t i = 0; i < shapes.Count(); ++i) {
    TObjectShape* shape = shapes.Get(i);
    for (int32_t p = 0; p < shape->PinsOutCount(); ++p) {
      TPinOut* pin = shape->GetPinOut(p);
      if (pin->IsHit(at) || (withBusBars && pin->BusBar() && pin->BusBar()->IsHit(at))) return pin;
    }
    // The body of a shape stands for its first output. A shape without outputs is passed over, and
    // the search goes on with the shapes after it.
    if (shape->IsHit(at) && shape->PinsOutCount() > 0) return shape->GetPinOut(0);
  }
  return nullptr;
}

// The first dragged object decides between shapes, outputs and inputs. Connections are tested
// before plain pins, because a connected drag may land on either side and needs a mode that looks
// for both.
TGetHitTestInfoAtMode TObjectScheme::DragMode() const {
  const std::vector<TSchemeObject*>& drag = FObjectShapes->DragSelection;
  if (drag.empty()) return htmNone;
  if (dynamic_cast<const TObjectShape*>(drag.front())) return htmShapeDropTarget;
  const bool outputs = IsOutputSide(drag.front());
  if (IsConnectionDrag(drag)) return outputs ? htmConnectDropTargetOutputBaised : htmConnectDropTargetInputBaised;
  if (outputs) return htmConnectOutputDropTarget;
  return IsInputSide(drag.front()) ? htmConnectInputDropTarget : htmNone;
}

// Two kinds of object take outputs: a sink that is not also a source, if the count fits and each
// dragged source is compatible with it, and a function generator, which takes exactly one.
bool TObjectScheme::CanDropOutputsOn(const TSchemeHitInfo& hit) const {
  const auto* shape = dynamic_cast<const TObjectShape*>(hit.SchemeObject);
  if (!shape) return false;
  const std::vector<TSchemeObject*>& drag = FObjectShapes->DragSelection;
  const ComPtr<ISink> sink = QueryAs<ISink>(shape->Object());
  if (sink && !QueryAs<ISource>(shape->Object())) {
    const int32_t n = int32_t(drag.size()), m = sink->GetMaxSourceCount(), c = sink->GetSourceCount();
    // A maximum of 0 sets no limit. With m = 4 and c = 2 the last term lets two more sources in
    // but not three.
    if (n < 1 || !(m == 0 || (m == 1 && c == 0) || n <= m - c)) return false;
    return std::all_of(drag.begin(), drag.end(), [&sink](const TSchemeObject* object) {
      const ComPtr<ISource> source = SchemeSourceOf(object);
      return source && BothCompatible(source.get(), sink.get());
    });
  }
  return QueryAs<IFunctionGenerator>(shape->Object()) && drag.size() == 1;
}

// One source is to feed all the dragged inputs, so a single pin without a sink, or with an
// incompatible one, refuses the whole drop.
bool TObjectScheme::CanDropInputsOn(const TSchemeHitInfo& hit) const {
  const ComPtr<ISource> source = SchemeSourceOf(hit.SchemeObject);
  const std::vector<TPinIn*> pins = DraggedPinIns(FObjectShapes->DragSelection);
  if (!source || pins.empty()) return false;
  return std::all_of(pins.begin(), pins.end(), [&source](const TPinIn* pin) {
    const ComPtr<ISink> sink = pin->Sink();
    return sink && BothCompatible(source.get(), sink.get());
  });
}

// Shape drops and other target types need no more than an object under the mouse; the two
// connecting types go through the same checks that the drop itself repeats.
bool TObjectScheme::CanDropAt(const TSchemeHitInfo& hit) const {
  if (!hit.SchemeObject) return false;
  if (hit.TargetType == ttOutputDropTarget) return CanDropOutputsOn(hit);
  if (hit.TargetType == ttInputDropTarget) return CanDropInputsOn(hit);
  return true;
}

// Records the position and target that the next paint reads, then asks for that paint. FDragPos
// stays in widget coordinates; PaintDragFeedback takes the scheme origin off it.
void TObjectScheme::DragOverScheme(const QPoint& point) {
  FDragPos = point;
  const TSchemeHitInfo hit = GetHitTestInfoAt(point, DragMode());
  FObjectShapes->DropTarget = hit.SchemeObject;
  FObjectShapes->DropPlace = hit.HitPlace;
  FObjectShapes->DropTargetType = hit.TargetType;
  // A connection over an unsuitable place shows the arrow; dropping it there does nothing.
  setCursor(CanDropAt(hit) ? Qt::DragMoveCursor : Qt::ArrowCursor);
  update();
}

void TObjectScheme::DropOnScheme(const QPoint& point) {
  // Scrolling ends before anything is dropped, so no tick moves the scheme while a drop shows a
  // message or changes connections.
  FAutoScrollTimer->stop();
  FScrollPending = FScrolling = false;
  const std::vector<TSchemeObject*>& drag = FObjectShapes->DragSelection;
  if (drag.empty()) return;
  if (dynamic_cast<const TObjectShape*>(drag.front())) {
    DropShapes(GetHitTestInfoAt(point, htmShapeDropTarget));
  } else if (IsConnectionDrag(drag)) {
    // A connection can be dropped by either end, so the target found under the mouse picks the
    // side. With no target this goes to DropInputs, which finds no source there and does nothing.
    const TSchemeHitInfo hit = GetHitTestInfoAt(point, DragMode());
    if (hit.TargetType == ttOutputDropTarget)
      DropOutputs(hit);
    else
      DropInputs(hit);
  } else if (IsOutputSide(drag.front())) {
    DropOutputs(GetHitTestInfoAt(point, htmConnectOutputDropTarget));
  } else {
    DropInputs(GetHitTestInfoAt(point, htmConnectInputDropTarget));
  }
}

void TObjectScheme::DropShapes(const TSchemeHitInfo& hit) {
  auto* target = dynamic_cast<TObjectShape*>(hit.SchemeObject);
  if (!target) return;
  std::vector<ComPtr<IInterface>> dragged;
  for (TSchemeObject* object : FObjectShapes->DragSelection)
    if (auto* shape = dynamic_cast<TObjectShape*>(object)) {
      // The column is set before the test for a drop on itself below, so a shape dropped on its
      // own place can still change column. Levels below 1 are raised to 1, and a read-only level
      // is left alone.
      if (!shape->LevelIsReadonly()) shape->SetLevel(std::max(hit.HitLevel, 1));
      dragged.emplace_back(shape->Object());
    }
  if (dragged.empty() || dragged.front().get() == target->Object()) return;
  ComPtr<IInterface> destination(target->Object());
  bool before = hit.HitPlace == plBefore;
  // Just the first object is placed relative to the target; the rest follow one another. Dragging
  // A and B to before T moves A before T, then B after A, giving A, B, T. Dropped after T, the
  // result is T, A, B.
  for (const ComPtr<IInterface>& object : dragged) {
    Move(object.get(), destination.get(), before);
    if (OnObjectMoved) OnObjectMoved(this, object.get(), destination.get(), before);
    destination = object;
    before = false;
  }
}

void TObjectScheme::DropOutputs(const TSchemeHitInfo& hit) {
  if (!CanDropOutputsOn(hit)) {
    TellRefusedOutputs(hit);
    return;
  }
  // The static cast relies on CanDropOutputsOn having found a shape here.
  const auto* shape = static_cast<const TObjectShape*>(hit.SchemeObject);
  std::vector<ComPtr<ISource>> sources;
  // The sources are collected before the first connection is made, so the loop that connects them
  // does not read the drag selection.
  for (const TSchemeObject* object : FObjectShapes->DragSelection) sources.push_back(SchemeSourceOf(object));
  if (const ComPtr<ISink> sink = QueryAs<ISink>(shape->Object())) {
    for (const ComPtr<ISource>& source : sources) sink->ConnectSource(source.get());
  } else if (const ComPtr<IFunctionGenerator> generator = QueryAs<IFunctionGenerator>(shape->Object())) {
    LoadSchemeGenerator(generator.get(), sources.front().get());
  }
}

void TObjectScheme::TellRefusedOutputs(const TSchemeHitInfo& hit) const {
  // The lead followed the mouse onto the object: say why it does not stay there.
  const auto* shape = dynamic_cast<const TObjectShape*>(hit.SchemeObject);
  const ComPtr<ISink> sink = shape ? QueryAs<ISink>(shape->Object()) : nullptr;
  if (!sink || QueryAs<ISource>(shape->Object())) return;
  for (const TSchemeObject* object : FObjectShapes->DragSelection) {
    const ComPtr<ISource> source = SchemeSourceOf(object);
    // The first incompatible source is named and the rest are not, so a drag of many gives one
    // message. A sink refused because of its source count gets no message.
    if (!source || BothCompatible(source.get(), sink.get())) continue;
    MessageDlgText(FormatText(UIString(KXID_CANNOT_TAKE_SOURCE), {NameOf(sink.get()), NameOf(source.get())}),
                   TMessageKind::Warning, Buttons({mbOK}));
    return;
  }
}

void TObjectScheme::DropInputs(const TSchemeHitInfo& hit) {
  if (!CanDropInputsOn(hit)) return;
  const ComPtr<ISource> source = SchemeSourceOf(hit.SchemeObject);
  std::vector<std::pair<ComPtr<ISink>, int32_t>> inputs;
  // CanDropInputsOn has made sure that these sinks are not null. Sink and number are copied, since
  // they must outlast the pins.
  for (const TPinIn* pin : DraggedPinIns(FObjectShapes->DragSelection)) inputs.emplace_back(pin->Sink(), pin->Nr());
  // The pins may go while connecting.
  FObjectShapes->DragSelection.clear();
  // Inputs are looked up by number at the moment they are connected, so the highest go first: with
  // 0 and 2 dragged, 2 is done before 0, and a change at or above 2 leaves number 0 in place.
  // Equal numbers on different sinks keep their drag order.
  std::stable_sort(inputs.begin(), inputs.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [sink, nr] : inputs)
    if (const ComPtr<ISinkInput> input = sink->GetInput(nr)) input->ConnectSource(source.get());
}

// Called with the mouse position, it works as a small state machine: idle, pending for 500 ms,
// then scrolling. The delay lets the mouse cross the margin without moving the scheme.
void TObjectScheme::UpdateAutoScroll(const QPoint& point) {
  const TSchemeMetrics& m = FObjectShapes->Metrics;
  const QRect scheme = SchemeRect();
  QPoint direction;
  // Scrolls where there is something left to show. In a widget 400 wide, a scheme 600 wide at
  // origin -100 ends at 500, so near the right edge the direction is -1 and the contents move
  // left. At origin 0 the left edge does nothing.
  if (point.x() > width() - m.AutoScrollMargin && FSchemeOrigin.x() + scheme.width() > width())
    direction.rx() = -1;
  else if (point.x() < m.AutoScrollMargin && FSchemeOrigin.x() < 0)
    direction.rx() = 1;
  if (point.y() > height() - m.AutoScrollMargin && FSchemeOrigin.y() + scheme.height() > height())
    direction.ry() = -1;
  else if (point.y() < m.AutoScrollMargin && FSchemeOrigin.y() < 0)
    direction.ry() = 1;
  // Stored on each call, even while the timer runs, so a turn from one edge to another takes
  // effect at the next tick without a new delay.
  FScrollDirection = direction;
  if (!direction.isNull() && !FScrollPending && !FScrolling) {
    FScrollPending = true;
    FAutoScrollTimer->start(500);
  } else if (direction.isNull() && (FScrollPending || FScrolling)) {
    FAutoScrollTimer->stop();
    FScrollPending = FScrolling = false;
  }
}

void TObjectScheme::AutoScrollTick() {
  // The first tick ends the delay: it shortens the interval to 10 ms, changes the state from
  // pending to scrolling and already scrolls one step below.
  if (FScrollPending) {
    CancelHint();
    FAutoScrollTimer->start(10);
    FScrolling = true;
    FScrollPending = false;
  }
  SetSchemeOrigin(FSchemeOrigin + FScrollDirection * FObjectShapes->Metrics.ScrollStep);
}

// Turns the scheme's own drag into a platform drag that other windows can accept. The selection is
// read first, and with nothing selected the drag simply ends.
void TObjectScheme::HandOverDrag() {
  const QList<ComPtr<IInterface>> items = FObjectShapes->GetSelectionList();
  if (items.isEmpty()) {
    DragFinished();
    return;
  }
  auto drag = std::make_shared<TObjectDrag>(this);
  for (const ComPtr<IInterface>& item : items) drag->AddObject(item.get());
  auto* platformDrag = new QDrag(this);
  platformDrag->setMimeData(new TObjectDragMimeData(std::move(drag)));
  // Drops back on the scheme itself belong to its own drag; this one ends the scheme's.
  DragFinished();
  // Runs its own event loop until the drop or a cancel, so the scheme can be painted and get
  // events meanwhile. That is why the drag state has to be cleared before this call.
  platformDrag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
  platformDrag->deleteLater();
}

// Returns all drag state to idle. With FDragging false and the target cleared, the next paint
// shows no feedback lines, order numbers or insert region.
void TObjectScheme::DragFinished() {
  FAutoScrollTimer->stop();
  FScrollPending = FScrolling = false;
  FDragging = false;
  FObjectShapes->DragSelection.clear();
  FObjectShapes->DropTarget = nullptr;
  FObjectShapes->DropPlace = plNowhere;
  FObjectShapes->DropTargetType = ttUnknown;
  unsetCursor();
  update();
}

namespace {

enum class TDragFeedback { None, Inputs, Outputs };

// Normally the side of the first dragged object decides what is drawn. A connection takes the side
// its target asks for: a connected output over an input drop target sets b, which fails the first
// test and passes the second, so it is drawn as inputs.
TDragFeedback DragFeedbackOf(const TSchemeShapes& shapes, bool dragging) {
  const std::vector<TSchemeObject*>& drag = shapes.DragSelection;
  if (!dragging || drag.empty()) return TDragFeedback::None;
  const bool connected = IsConnectionDrag(drag);
  const bool a = connected && shapes.DropTargetType == ttOutputDropTarget;
  const bool b = connected && shapes.DropTargetType == ttInputDropTarget;
  if ((IsOutputSide(drag.front()) && !b) || a) return TDragFeedback::Outputs;
  if ((IsInputSide(drag.front()) && !a) || b) return TDragFeedback::Inputs;
  return TDragFeedback::None;
}

}  // namespace

// Leads about to be redrawn to the mouse are switched off for one paint. The returned list holds
// just those that were visible, without duplicates, and paintEvent must switch them on again.
std::vector<TLead*> TObjectScheme::HideDraggedLeads() {
  std::vector<TLead*> hidden;
  if (DragFeedbackOf(*FObjectShapes, FDragging) != TDragFeedback::Inputs) return hidden;
  for (TPinIn* pin : DraggedPinIns(FObjectShapes->DragSelection))
    if (TLead* lead = pin->Lead(); lead && lead->Visible()) {
      lead->SetVisible(false);
      hidden.push_back(lead);
    }
  return hidden;
}

void TObjectScheme::PaintDragFeedback(QPainter& painter) const {
  const TSchemeShapes& shapes = *FObjectShapes;
  const TDragFeedback feedback = DragFeedbackOf(shapes, FDragging);
  if (feedback == TDragFeedback::None) return;
  const TSchemeMetrics& m = shapes.Metrics;
  const QColor color = hasFocus() ? palette().highlight().color() : palette().mid().color();
  painter.setPen(QPen(color, 1));
  painter.setBrush(color);
  // The painter is already translated by the scheme origin, so the widget position is brought into
  // scheme coordinates.
  const QPoint p = FDragPos - FSchemeOrigin;
  if (feedback == TDragFeedback::Inputs) {
    const std::vector<TPinIn*> pins = DraggedPinIns(shapes.DragSelection);
    if (pins.empty()) return;
    const int32_t lane = p.x() + m.LaneCenter;
    int32_t ymin = pins.front()->Y(), ymax = ymin;
    for (const TPinIn* pin : pins) ymin = std::min(ymin, pin->Y()), ymax = std::max(ymax, pin->Y());
    // The vertical line has to reach the mouse as well as the pins. With pins at 10, 30 and 50 and
    // the mouse at 70 it runs from 10 to 70, with dots at 30 and 50; the ends are corners and get
    // none.
    const int32_t top = std::min(ymin, p.y()), bottom = std::max(ymax, p.y());
    painter.drawLine(lane, top, lane, bottom + 1);
    painter.drawLine(p.x(), p.y(), lane, p.y());
    for (const TPinIn* pin : pins) {
      painter.drawLine(lane, pin->Y(), pin->X(), pin->Y());
      if (pin->Y() != top && pin->Y() != bottom) DrawDragDot(painter, lane, pin->Y(), m.ConnectionRadius);
    }
    // The mouse gets a dot where its line meets the vertical between several pins, ends included.
    // Beyond them it is the corner of the line.
    if (pins.size() > 1 && ymin <= p.y() && p.y() <= ymax) DrawDragDot(painter, lane, p.y(), m.ConnectionRadius);
    return;
  }
  // Outputs: from each dragged output's bar (or, for one that feeds nothing, from just beside its
  // pin) to the mouse, the ends one below the other.
  std::vector<std::unique_ptr<TBusBar>> temporary;
  // The leads point to their bars, some of which the vector declared above may own, so it has to
  // outlive this loop.
  for (const TDragLead& lead : shapes.OutputDragLeads(p, temporary)) {
    const TBusBar* bar = lead.BusBar;
    const int32_t px = lead.PinInPos.x(), py = lead.PinInPos.y();
    if (bar->LeadsCount() == 0) {
      const TPinOut* pin = bar->PinOut();
      const int32_t x = bar->X() + lead.BusBarXOffset;
      const QPoint line[] = {QPoint(pin->X(), pin->Y()), QPoint(x, pin->Y()), QPoint(x, py), QPoint(px, py)};
      painter.drawPolyline(line, 4);
      continue;
    }
    const int32_t x = bar->X(), o = lead.BusBarXOffset;
    int32_t from = x;
    // Level with the bar, the line leaves it straight from a dot. Beyond its ends it starts at the
    // nearer end and steps aside first: for a bar at x = 100 from 20 to 60, offset 5 and mouse end
    // at 80, it goes from (100, 60) to (105, 60), down to (105, 80), then across.
    if (py < bar->YTop() || bar->YBottom() < py) {
      const int32_t edge = py < bar->YTop() ? bar->YTop() : bar->YBottom();
      DrawDragDot(painter, x, edge, m.ConnectionRadius);
      const QPoint line[] = {QPoint(x, edge), QPoint(x + o, edge), QPoint(x + o, py)};
      painter.drawPolyline(line, 3);
      from = x + o;
    } else {
      DrawDragDot(painter, x, py, m.ConnectionRadius);
    }
    painter.drawLine(from, py, px, py);
  }
}
