// SPDX-License-Identifier: GPL-3.0-or-later
// The graph's value window: a table of standard measurements of its traces between the cursors,
// shown in a floating window that keeps its place and measurements for the next opening, or
// embedded in the plot.

#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "graph/cursor_view.h"
#include "graph/cursor_window.h"
#include "graph/cursor_window_xy.h"
#include "graph/dx_graph.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/values/value_collection.h"

#include <utility>

namespace {

// Builds a table of values for the graph's traces and shows it in a floating window or, when
// embedded, in a view inside the plot; XY graphs open a window of their own instead. The table
// exists before its window or view, and both of them are made from it. Whichever way the window
// goes, the graph first lets go of its pointer and handlers, so that the cleanup runs once. Place
// and measurements are stored while the window still exists, and the next opening reads them back.
int32_t ScaleForScreen(int32_t pixels, const QWidget* widget) {
  // Sizes are given for 96 dpi: 535 pixels become 803 at 144 dpi, as 802.5 is rounded up.
  return int32_t(std::lround(pixels * widget->logicalDpiX() / 96.0));
}

}  // namespace

// No separate flag is kept. The XY window has no value collection in the graph, so both have to be
// asked.
bool TDXGraph::ShowValueWindow() const { return FValueCollection || CursorWindowXY(); }

TCursorWindow* TDXGraph::CursorWindow() const { return qobject_cast<TCursorWindow*>(FCursorWindow.data()); }

void TDXGraph::SetShowValueWindow(bool value) {
  if (value == ShowValueWindow()) return;
  if (value) {
    OpenValueWindow();
    FActions.acClear->setEnabled(true);
  } else {
    // The window or view goes with its table, through the graph's reference on it.
    if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(FValueCollection.get())) hide->HideNotify();
    if (TCursorWindowXY* window = CursorWindowXY()) {
      BackupCursorWindowXY();
      // Without this the destroyed signal would run CursorWindowDestroyed later, when the event
      // loop deletes the window, and could clear a window opened in the meantime.
      disconnect(window, nullptr, this, nullptr);
      FCursorWindowXY = nullptr;
      window->deleteLater();
      HideAutoEnabledCursors();  // as when the user closes it
    }
    UpdateClearAction();
  }
  FActions.acShowValueWindow->setChecked(ShowValueWindow());
}

void TDXGraph::OpenValueWindow() {
  if (FGraphType == gtXY) {
    ShowCursorWindowXY();
    return;
  }
  CreateValueCollection();
  if (FEmbeddedCursorView)
    ShowCursorView();
  else
    ShowCursorWindow();
}

void TDXGraph::CreateValueCollection() {
  const ComPtr<TValueCollection> table(NewObject<TValueCollection>(nullptr));
  FValueCollection = ComPtr<IValueCollection>(table.get());
  FValueCollectionRef->SetIFace(table.get());
  table->SetCaption(UIString(KXID_GRAPH_1000DC) + ' ' + QString::number(FNumber + 1));
  table->UseDefaultName = false;
  table->SetUseAxisBoundsRange(FShowHCursors);
  table->SetUseSubRange(FShowVCursors);
  table->SetCanEnableSubRange(true);
  table->SetCanEnableAxisBoundsRange(true);
  // The user switches the graph's cursors from the table's two switches.
  // The first handler belongs to the cursor window.
  table->OnUseSubRangeChanged2 = [this](TValueCollection* sender) { SetShowVCursors(sender->GetUseSubRange()); };
  table->OnUseAxisBoundsRangeChanged = [this](TValueCollection* sender) {
    SetShowHCursors(sender->GetUseAxisBoundsRange());
  };
  // The table counts a source only once it is connected, so the last index belongs to the source
  // just added. A source that is refused is skipped and must not have its visibility set.
  for (const ComPtr<TSinkLine>& line : FLines)
    if (const ComPtr<ISource> source = line->GetSource(0))
      if (table->ConnectSource(source.get()) == connect_result::Done)
        table->SetSourceEnabled(table->GetSourceCount() - 1, line->Visible());
  if (FShowHCursors) {
    UpdateHCursorValues();
    UpdateValueWindowSources();
  }
  if (FShowVCursors) UpdateVCursorValues();
  if (FShowPhaseCursors) {
    UpdatePhaseCursorValues();
    UpdateAngleUnit();
  }
  // ShowCursorWindow replaces these defaults with the remembered measurements, if there are any; a
  // table opened directly in the embedded view keeps them.
  table->SetStdMeasurements(TValueCollection::GetDefaultStdMeasurements());
}

void TDXGraph::ShowCursorWindow() {
  auto* table = dynamic_cast<TValueCollection*>(FValueCollection.get());
  if (!table) return;
  auto* window = new TCursorWindow(nullptr, table);
  FCursorWindow = window;
  window->installEventFilter(this);             // its place is remembered when it hides
  window->SetPassesKeysToActionManagers(true);  // the graph's shortcuts work in it
  connect(window, &QObject::destroyed, this, [this] {
    if (!FDestroying) CursorWindowDestroyed();
  });
  const QRect bounds = ValueWindowBounds(FCurWinBackupRect, window->height());
  // The same width test as in ValueWindowBounds: measurements are restored only together with a
  // remembered place.
  if (FCurWinBackupRect.width() >= 2 && FCurWinBackupStdMeasurementsValid)
    table->SetStdMeasurements(FCurWinBackupStdMeasurements);
  table->SetInterpolate(FDrawStyle == dsLinearInterpolation);
  if (const TCustomScale* base = FBottomScales->Scales(0)) table->SetShowDateTime(base->TextFormat() == tfDateTime);
  window->setGeometry(bounds);
  window->show();
  AutoEnableCursors();
  window->setGeometry(bounds);
  window->SetShowBaseInfo(FCurWinBackupShowBaseInfo);
  window->SetAlwaysOnTop(true);
  UpdateCursorWindowPopupParent();
}

QRect TDXGraph::ValueWindowBounds(const QRect& backup, int32_t height) const {
  // A width below 2 means that no place was remembered. The window then goes 10 scaled pixels
  // inside the top left corner of the drawing area, in screen coordinates because it is made
  // without a parent.
  if (backup.width() >= 2) return backup;
  const QPoint origin = mapToGlobal(QPoint(FDrawRect.Left, FDrawRect.Top));
  return QRect(origin.x() + ScaleForScreen(10, this), origin.y() + ScaleForScreen(10, this), ScaleForScreen(535, this),
               height);
}

// Cursors the window switches on go with it; the user's own switches stay.
void TDXGraph::AutoEnableCursors() {
  if (!FCursorsAutoEnable) return;
  if (!FShowHCursors) {
    SetShowHCursors(true);
    FHCursorsAutoEnabled = true;
  }
  if (!FShowVCursors) {
    SetShowVCursors(true);
    FVCursorsAutoEnabled = true;
  }
  // It was true on entry, so this restores it whatever the two switches above did to it. The
  // auto-enabled marks are likewise set after the calls, not before.
  FCursorsAutoEnable = true;
}

void TDXGraph::ShowCursorView() {
  auto* table = dynamic_cast<TValueCollection*>(FValueCollection.get());
  if (!table) return;
  FCursorView = new TCursorView(this, table);
  FCursorView->OnChange = [this](TCursorView*) { InvalidateAll(); };
  InvalidateAll();
}

// The member is null before the destructor runs, so nothing called from there finds a
// half-destroyed view. With no view this does nothing.
void TDXGraph::FreeCursorView() { delete std::exchange(FCursorView, nullptr); }

void TDXGraph::SetEmbeddedCursorView(bool value) {
  if (value == FEmbeddedCursorView) return;
  FEmbeddedCursorView = value;
  // With no table open, or in an XY graph, only the setting changes, and OpenValueWindow reads it
  // next time.
  if (!FValueCollection) return;
  if (TCursorWindow* window = CursorWindow()) {
    BackupCursorWindow();
    // The destroyed handler would forget the table, which the view is about to take over. The
    // place is stored before this, while CursorWindow still finds the window.
    disconnect(window, nullptr, this, nullptr);
    window->removeEventFilter(this);
    FCursorWindow = nullptr;
    window->ReleaseValueCollection();  // the table stays for the view
  }
  if (FCursorView) {
    FreeCursorView();
    InvalidateAll();
  }
  if (value)
    ShowCursorView();
  else
    ShowCursorWindow();
}

void TDXGraph::UpdateCursorWindowPopupParent() {
  QWidget* parent = IsGraphOnOwnForm() ? parentWidget() : nullptr;
  if (TCursorWindow* window = CursorWindow()) window->SetPopupParent(parent);
  if (TCursorWindowXY* window = CursorWindowXY()) window->SetPopupParent(parent);
}

void TDXGraph::BackupCursorWindow() {
  if (TCursorWindow* window = CursorWindow()) {
    FCurWinBackupRect = window->geometry();
    FCurWinBackupShowBaseInfo = window->ShowBaseInfo();
    // Without a table the measurements stored earlier stay valid; only the place and the base info
    // are renewed.
    if (FValueCollection) {
      FCurWinBackupStdMeasurements = FValueCollection->GetStdMeasurements();
      FCurWinBackupStdMeasurementsValid = true;
    }
  }
}

// Its place was remembered when it last hid, at the latest as its destruction began.
void TDXGraph::CursorWindowDestroyed() {
  // The windows of both kinds connect their destroyed signal to this method, so both pointers are
  // cleared.
  FCursorWindow = nullptr;
  FCursorWindowXY = nullptr;
  ForgetValueCollection();
  FActions.acShowValueWindow->setChecked(false);
  HideAutoEnabledCursors();
}

void TDXGraph::ForgetValueCollection() {
  // Others may still hold the table. Without its handlers, its switches no longer reach the
  // graph's cursors.
  if (auto* table = dynamic_cast<TValueCollection*>(FValueCollection.get()))
    table->OnUseSubRangeChanged2 = table->OnUseAxisBoundsRangeChanged = nullptr;
  if (FValueCollectionRef) FValueCollectionRef->SetIFace(nullptr);  // gone already while the graph is destroyed
  FValueCollection = nullptr;
}

void TDXGraph::ValueCollectionHiding() {
  if (FCursorView) {
    FreeCursorView();
    InvalidateAll();
  }
  if (TCursorWindow* window = CursorWindow()) {
    BackupCursorWindow();
    // The cleanup below is the same as in CursorWindowDestroyed, so the later destruction of the
    // window must not start it again.
    disconnect(window, nullptr, this, nullptr);
    window->removeEventFilter(this);
  }
  FCursorWindow = nullptr;
  ForgetValueCollection();
  FActions.acShowValueWindow->setChecked(ShowValueWindow());
  HideAutoEnabledCursors();
}

void TDXGraph::ValueWindowLineConnected(TSinkLine* line) {
  if (FGraphType == gtXY) {
    if (TCursorWindowXY* window = CursorWindowXY()) window->TryAdd(line);
    return;
  }
  auto* table = dynamic_cast<TValueCollection*>(FValueCollection.get());
  // The table takes a trace when it has exactly one source; a further source on the same trace
  // adds nothing.
  if (!table || line->GetSourceCount() != 1) return;
  if (table->ConnectSource(line->GetSource(0).get()) != connect_result::Done) return;
  table->SetSourceEnabled(table->GetSourceCount() - 1, line->Visible());
  // The first source in a table that was empty brings the cursor values with it; later sources
  // find them already set.
  if (table->GetSourceCount() == 1) {
    UpdateVCursorValues();
    UpdatePhaseCursorValues();
  }
  if (line->GetScale(0)) UpdateValueWindowSources();
}

void TDXGraph::ValueWindowLineDisconnecting(TSinkLine* line, int32_t index) {
  if (FGraphType == gtXY) {
    if (TCursorWindowXY* window = CursorWindowXY()) window->Remove(line);
    return;
  }
  auto* table = dynamic_cast<TValueCollection*>(FValueCollection.get());
  const ComPtr<ISource> source = line->GetSource(index);
  if (!table || !source) return;
  // Several traces can show one source, which the table holds for all of them. With two such
  // traces the count is 2 and the source stays; at 1 it is disconnected.
  int32_t showing = 0;
  for (const ComPtr<TSinkLine>& other : FLines)
    if (other->GetSourceCount() > index && SameObject(other->GetSource(index).get(), source.get())) ++showing;
  if (showing == 1) table->DisconnectSource(source.get());
}

void TDXGraph::HideAutoEnabledCursors() {
  const bool autoEnable = FCursorsAutoEnable;
  // Only cursors marked by AutoEnableCursors are switched off. The general setting is saved around
  // the calls so that closing the window does not change it.
  if (FHCursorsAutoEnabled) SetShowHCursors(false);
  if (FVCursorsAutoEnabled) SetShowVCursors(false);
  FCursorsAutoEnable = autoEnable;
}
