// SPDX-License-Identifier: GPL-3.0-or-later
// The meter's popup menus: the column menu (add a display, disconnect the source) and the
// display menu (the display's own entries, its measurement, its type, remove it); and the
// sources dragged onto the meter.

#include "sinks/meters/sink_meter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "graph/values/std_measurements.h"
#include "coregui/uibase/message_dialogs.h"
#include "signals/object_drag.h"
#include "signals/object_drag_mime.h"
#include "sinks/meters/meter_popup_items.h"
#include "sinks/meters/segment_meter_display.h"

namespace {
constexpr uint32_t kTypeTextIDs[3] = {KXID_SEGMENTS, KXID_NEEDLE, KXID_BAR};
// The position here is the index into actTypes, not the type value: entry 2 is mdtText, whose type
// value is 3. Code that goes from an action to a type must pass through this table.
constexpr uint32_t kTypes[3] = {mdtSegment, mdtGauge, mdtText};

// The owner is both parent and connection context, so the handler can't run once the owner is
// gone. The checked flag of the signal is dropped; handlers decide from the meter's own state.
TKXAction* NewPlainAction(QObject* owner, const QString& caption, std::function<void()> handler) {
  auto* action = new TKXAction(caption, owner);
  QObject::connect(action, &QAction::triggered, owner, [handler = std::move(handler)] { handler(); });
  return action;
}
}  // namespace

// Creates the actions first and the two menus after them, because the menus are filled from the
// action arrays. In both measurement arrays the index equals the kind, which the popup methods
// rely on.
void TSinkMeter::CreateActions() {
  TValueCollection::CreateActions();
  QObject* holder = ActionHolder();
  for (int m = 0; m < kStdMeasurementCount; ++m) {
    const auto kind = TStdMeasurement(m);
    actMeasurements[size_t(m)] =
        NewPopupAction(holder, StdMeasurementCaption(kind), m, [this, kind](int) { MeasurementActionExecute(kind); });
    // Same captions as the set above but another effect: these add a display to the clicked
    // column, while actMeasurements switches the clicked display to another kind.
    actAddDisplays[size_t(m)] =
        NewPlainAction(holder, StdMeasurementCaption(kind), [this, kind] { AddDisplayExecute(kind); });
  }
  for (size_t i = 0; i < actTypes.size(); ++i) {
    const uint32_t type = kTypes[i];
    actTypes[i] = NewPopupAction(holder, UIString(kTypeTextIDs[i]), int(type),
                                 [this, type](int) { DisplayTypeActionExecute(type); });
  }
  actRemoveDisplay = NewPlainAction(holder, UIString(KXID_DELETE), [this] { RemoveDisplayExecute(); });
  actAddDisplay = new TKXAction(UIString(KXID_ADD_MEASUREMENTS), holder);
  actDisconnectSource =
      NewPlainAction(holder, UIString(KXID_DISCONNECT_THE_SOURCE), [this] { DisconnectSourceExecute(); });
  actAlwaysOnTop =
      NewPlainAction(holder, UIString(KXID_ALWAYS_ON_TOP), [this] { SetAlwaysOnTop(FAlwaysOnTop ? 0 : 0xFFFFFFFF); });
  actAlwaysOnTop->setCheckable(true);
  // setChecked emits toggled but not triggered, so setting the initial mark does not run the
  // handler and flip the setting.
  actAlwaysOnTop->setChecked(FAlwaysOnTop != 0);
  actSingleColumn =
      NewPlainAction(holder, UIString(KXID_SINGLE_COLUMN), [this] { SetSingleColumn(FSingleColumn ? 0 : 0xFFFFFFFF); });
  actSingleColumn->setCheckable(true);
  actSingleColumn->setChecked(FSingleColumn != 0);

  FDisplayPopup = std::make_unique<QMenu>();
  // Left empty here; DisplayPopupPopup refills it with the clicked display's own entries each
  // time.
  FDisplaySubmenu = FDisplayPopup->addMenu(UIString(KXID_METER_1001D6));
  FDisplayMenuItem = FDisplaySubmenu->menuAction();
  QMenu* measurements = FDisplayPopup->addMenu(UIString(KXID_MEASUREMENT));
  for (TKXAction* action : actMeasurements) AddPopupItem(measurements, action, true);
  QMenu* types = FDisplayPopup->addMenu(UIString(KXID_DEMO_SIGNAL_1001D7));
  for (TKXAction* action : actTypes) AddPopupItem(types, action, true);
  AddPopupItem(FDisplayPopup.get(), actRemoveDisplay, false);
  FDisplayPopup->addSeparator();
  AddSharedEntries(FDisplayPopup.get());

  FColumnPopup = std::make_unique<QMenu>();
  QMenu* add = FColumnPopup->addMenu(UIString(KXID_ADD_MEASUREMENTS));
  // actAddDisplay itself is never put into a menu. It carries the enabled state that
  // ColumnPopupPopup sets, and this connection passes changes on to the submenu's entry.
  QObject::connect(actAddDisplay, &QAction::enabledChanged, add->menuAction(), &QAction::setEnabled);
  for (TKXAction* action : actAddDisplays) AddPopupItem(add, action, false);
  AddPopupItem(FColumnPopup.get(), actDisconnectSource, false);
  FColumnPopup->addSeparator();
  AddSharedEntries(FColumnPopup.get());
}

// Both menus get the same action objects, so a check mark or enabled state set once shows in both.
void TSinkMeter::AddSharedEntries(QMenu* menu) {
  AddPopupItem(menu, DBmReferenceResistanceAction(), false);
  AddPopupItem(menu, CopyToClipboardAction(), false);
  AddPopupItem(menu, actAlwaysOnTop, false);
  AddPopupItem(menu, actSingleColumn, false);
}

// The requested position is relative to the widget, while a popup needs screen coordinates, hence
// mapToGlobal. With the widget as context, the connection ends with it.
void TSinkMeter::BindPopup(QWidget* widget, std::function<void(const QPoint&)> popup) {
  widget->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(widget, &QWidget::customContextMenuRequested, widget,
                   [widget, popup = std::move(popup)](const QPoint& pos) { popup(widget->mapToGlobal(pos)); });
}

// Compares addresses only and never dereferences the display. The record is written only on a hit,
// so callers start with null. It points at the column's own entry; look it up again after enabling
// or disabling a measurement.
TMeterColumn* TSinkMeter::ColumnOf(const TCustomMeterDisplay* display, TDisplayMeasurement** record) {
  for (TMeterColumn* column : FColumns)
    for (TDisplayMeasurement& r : column->FDisplayMeasurements)
      if (std::find(r.DisplayLst.begin(), r.DisplayLst.end(), display) != r.DisplayLst.end()) {
        if (record) *record = &r;
        return column;
      }
  return nullptr;
}

// The position of a column is also the index of its source. Null or an unknown column gives -1,
// and callers use that as their single validity check.
int32_t TSinkMeter::ColumnIndex(const TMeterColumn* column) const {
  const auto it = std::find(FColumns.begin(), FColumns.end(), column);
  return it == FColumns.end() ? -1 : int32_t(it - FColumns.begin());
}

void TSinkMeter::LayoutColumnOf(TMeterColumn* column) {
  column->UpdateMinSize();
  LayoutRows();
}

// Prepares the menu for one display and remembers it for the actions, which run later.
// FPopupDisplay is a QPointer, so it becomes null if the display is deleted in between.
void TSinkMeter::DisplayPopupPopup(TCustomMeterDisplay* display) {
  FPopupDisplay = display;
  TDisplayMeasurement* record = nullptr;
  TMeterColumn* column = ColumnOf(display, &record);
  if (!column || !FDisplaySubmenu) return;
  FDisplaySubmenu->clear();
  display->FillPopupMenu(FDisplaySubmenu);
  FDisplayMenuItem->setEnabled(!FDisplaySubmenu->isEmpty());
  for (size_t i = 0; i < actTypes.size(); ++i) actTypes[i]->setChecked(kTypes[i] == display->DisplayType());
  const TStdMeasurements allowed = AllowedMeasurementsFor(*this, GetSource(ColumnIndex(column)).get());
  for (int m = 0; m < kStdMeasurementCount; ++m) {
    // Kinds the source does not allow are hidden rather than greyed out.
    actMeasurements[size_t(m)]->setVisible(allowed & SetOf(TStdMeasurement(m)));
    actMeasurements[size_t(m)]->setChecked(record->Measurment == m);
  }
}

void TSinkMeter::ColumnPopupPopup(TMeterColumn* column) {
  FPopupColumn = column;
  const int32_t index = ColumnIndex(column);
  if (index < 0 || !actAddDisplay) return;
  // With as many records as there are kinds, the submenu is disabled as a whole and the visibility
  // of its entries is left alone.
  if (column->FDisplayMeasurements.size() >= size_t(kStdMeasurementCount)) {
    actAddDisplay->setEnabled(false);
    return;
  }
  // The action is shared by all columns, so a disabled state left by another column has to be
  // undone here.
  actAddDisplay->setEnabled(true);
  const TStdMeasurements allowed = AllowedMeasurementsFor(*this, GetSource(index).get());
  for (int m = 0; m < kStdMeasurementCount; ++m)
    actAddDisplays[size_t(m)]->setVisible(allowed & SetOf(TStdMeasurement(m)));
}

void TSinkMeter::AddDisplayExecute(TStdMeasurement kind) {
  TMeterColumn* column = FPopupColumn;
  const int32_t source = ColumnIndex(column);
  if (source < 0) return;
  // A kind without a row gets one first. The row is looked up again afterwards, and if it is still
  // -1 nothing is added.
  if (RowOf(kind) < 0) Add(kind);
  const int32_t row = RowOf(kind);
  if (row < 0) return;
  if (GetMeasurementEnabled(row, source)) {
    if (TDisplayMeasurement* record = column->Record(kind))
      record->DisplayLst.push_back(CreateDisplay(column, mdtSegment, row, source));
  } else {
    // No display is created in this branch: enabling a measurement brings its first display along,
    // unless FAddDisplayWhenMeasurementEnables is cleared as in MeasurementActionExecute.
    SetMeasurementEnabled(row, source, true);
  }
  LayoutColumnOf(column);
}

// Moves the existing display to the record of another kind instead of making a new one, then
// refreshes all that depends on the kind: caption, resolution, prefix, bounds, value and unit.
void TSinkMeter::MeasurementActionExecute(TStdMeasurement kind) {
  TCustomMeterDisplay* display = FPopupDisplay;
  TDisplayMeasurement* record = nullptr;
  TMeterColumn* column = display ? ColumnOf(display, &record) : nullptr;
  const int32_t source = ColumnIndex(column);
  // Covers a vanished display too: the column is then null, the index -1, and the null record is
  // not touched.
  if (source < 0 || record->Measurment == kind) return;
  const TStdMeasurement old = record->Measurment;
  std::erase(record->DisplayLst, display);
  if (!column->Record(kind)) {
    // The moved display will fill the new record, so enabling must not add a second one. The flag
    // has to be set again before leaving this block.
    FAddDisplayWhenMeasurementEnables = false;
    if (RowOf(kind) < 0) Add(kind);
    if (RowOf(kind) >= 0) SetMeasurementEnabled(RowOf(kind), source, true);
    FAddDisplayWhenMeasurementEnables = true;
  }
  // Looked up afresh, since the record may have been created just above.
  TDisplayMeasurement* target = column->Record(kind);
  const int32_t row = RowOf(kind);
  if (!target || row < 0) {
    // The kind is not allowed: the display stays where it was.
    column->Record(old)->DisplayLst.push_back(display);
    return;
  }
  target->DisplayLst.push_back(display);
  const ComPtr<ISource> src = GetSource(source);
  display->SetCaption(GetMeasurement(row).Caption);
  // Kinds whose value does not have the source's resolution get 0, and only then is the automatic
  // prefix decided by the kind.
  display->SetResolution(src && MeasurementUsesSourceResolution(kind) ? int32_t(src->GetResolution()) : 0);
  if (display->Resolution() == 0) display->SetAutoPrefix(MeasurementAllowsPrefix(kind));
  if (auto* segment = qobject_cast<TMeterDisplaySegment*>(display))
    segment->SetValueIsInt(kCountMeasurements & SetOf(kind));
  const TBounds bounds = GetBoundsFromArray(row, source);
  display->SetMinMaxValue(bounds.rLow, bounds.rHigh);
  if (GetValueIsNumeric(row, source))
    display->SetValue(GetSourceValueFromArray(row, source));
  else
    display->SetDisplayStr(GetValueStr(row, source));
  display->SetValueUnit(GetUnitFromArray(row, source));
  display->SetWarning(GetMeterWarningText(src.get()));
  // Runs after the move, so the display is no longer in the record being disabled. If the old kind
  // had two displays, one remains and the measurement stays enabled; if it had one, it is disabled
  // for this source.
  if (TDisplayMeasurement* oldRecord = column->Record(old); oldRecord && oldRecord->DisplayLst.empty()) {
    SetMeasurementEnabled(RowOf(old), source, false);
    DropMeasurementIfUnused(old);
  }
  LayoutColumnOf(column);
}

void TSinkMeter::DisplayTypeActionExecute(uint32_t type) {
  TCustomMeterDisplay* display = FPopupDisplay;
  TDisplayMeasurement* record = nullptr;
  TMeterColumn* column = display ? ColumnOf(display, &record) : nullptr;
  const int32_t source = ColumnIndex(column);
  if (source < 0 || display->DisplayType() == type) return;
  const TColor colour = display->DisplayColor();
  const auto at = std::find(record->DisplayLst.begin(), record->DisplayLst.end(), display);
  // Colour and position are taken before the delete. With three displays and the middle one
  // changed, position is 1, two remain after the erase, and the insert at 1 restores the order.
  const size_t position = size_t(at - record->DisplayLst.begin());
  record->DisplayLst.erase(at);
  delete display;
  TCustomMeterDisplay* replacement = CreateDisplay(column, type, RowOf(record->Measurment), source);
  replacement->SetDisplayColor(colour);
  // The new display takes the old one's place in the stack.
  record->DisplayLst.insert(record->DisplayLst.begin() + std::ptrdiff_t(position), replacement);
  LayoutColumnOf(column);
}

void TSinkMeter::RemoveDisplayExecute() {
  TCustomMeterDisplay* display = FPopupDisplay;
  TDisplayMeasurement* record = nullptr;
  TMeterColumn* column = display ? ColumnOf(display, &record) : nullptr;
  const int32_t source = ColumnIndex(column);
  if (source < 0) return;
  // The last display is not deleted here; disabling the measurement for this source takes over,
  // and this path touches neither record nor display afterwards.
  if (record->DisplayLst.size() == 1) {
    SetMeasurementEnabled(RowOf(record->Measurment), source, false);
    return;
  }
  // Leaves the list before it is deleted, so the layout below never meets a dangling pointer.
  std::erase(record->DisplayLst, display);
  delete display;
  LayoutColumnOf(column);
}

bool TSinkMeter::DragOver(const TObjectDrag* drag, bool entering) {
  if (!entering) return FLastDragAccept;
  // A null or empty drag is refused. One unsuitable object refuses the whole drag: with three
  // objects and the second incompatible, the loop stops at index 1 and the answer is false.
  FLastDragAccept = drag && drag->GetObjectCount() > 0;
  if (FLastDragAccept)
    for (int32_t i = 0; i < drag->GetObjectCount(); ++i) {
      const auto source = QueryAs<ISource>(drag->GetObject(i).get());
      if (!source || !Compatible(source.get())) {
        FLastDragAccept = false;
        break;
      }
    }
  return FLastDragAccept;
}

// Does not test compatibility again; it relies on the answer DragOver gave. Objects that are not
// sources are skipped.
void TSinkMeter::DragDrop(const TObjectDrag& drag) {
  for (int32_t i = 0; i < drag.GetObjectCount(); ++i)
    if (const auto source = QueryAs<ISource>(drag.GetObject(i).get())) ConnectSource(source.get());
}

// Passes the Qt drag events of the meter's widgets to the meter.
class TSinkMeter::TDropFilter : public QObject {
 public:
  TDropFilter(TSinkMeter* meter, QObject* parent) : QObject(parent), FMeter(meter) {}
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. Only the enter
        // event checks the objects; moves, which come often, reuse the stored answer.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const bool accepted = FMeter->DragOver(ObjectDragOf(drag->mimeData()), event->type() == QEvent::DragEnter);
        drag->setAccepted(accepted);
        if (accepted) drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const TObjectDrag* objects = ObjectDragOf(drop->mimeData());
        // A refused drop is still consumed, so it does not reach the widget's own handling.
        if (!objects || !FMeter->DragOver(objects, false)) return true;
        drop->acceptProposedAction();
        // The drop may change the meter's window; the rest of the event does not need it.
        try {
          FMeter->DragDrop(*objects);
        } catch (const std::exception& e) {
          // Qt does not support exceptions passing through its event dispatch, so a failed
          // connection is reported here. Sources connected earlier in the same drop are not
          // disconnected by this handler.
          ShowExceptionMessage(e);
        }
        return true;
      }
      default: return false;
    }
  }

 private:
  TSinkMeter* FMeter;
};

void TSinkMeter::AcceptDrops(QWidget* widget) {
  // One filter, created on first use, serves all widgets. Installing it again on the same widget
  // does not make events arrive twice, as Qt keeps a filter only once per object.
  if (!FDropFilter) FDropFilter = new TDropFilter(this, ActionHolder());
  widget->setAcceptDrops(true);
  widget->installEventFilter(FDropFilter);
}

void TSinkMeter::DisconnectSourceExecute() {
  // A column that has gone since the menu opened leaves FPopupColumn null, which gives -1 and does
  // nothing.
  const int32_t index = ColumnIndex(FPopupColumn);
  if (index >= 0) DisconnectSourceByIndex(index);
}
