// The graph's value window: a table of standard measurements of its traces between the cursors,
// shown in a floating window that keeps its place and measurements for the next opening.

#include "core/resources/kx_strings.h"
#include "coregui/resources/small_controls.h"
#include "graph/cursor_window.h"
#include "graph/dx_graph.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/values/value_collection.h"

namespace {

constexpr uint32_t kTextGraph = 0x1000DC;

int32_t ScaleForScreen(int32_t pixels, const QWidget* widget) {
  return int32_t(std::lround(pixels * widget->logicalDpiX() / 96.0));
}

}  // namespace

bool TDXGraph::ShowValueWindow() const { return bool(FValueCollection); }

TCursorWindow* TDXGraph::CursorWindow() const { return qobject_cast<TCursorWindow*>(FCursorWindow.data()); }

void TDXGraph::SetShowValueWindow(bool value) {
  if (value == ShowValueWindow()) return;
  if (value) {
    // The value window of XY graphs has a table of its own, which this graph does not make.
    if (FGraphType != gtXY) {
      CreateValueCollection();
      ShowCursorWindow();
      FActions.acClear->setEnabled(true);
    }
  } else if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(FValueCollection.get())) {
    // The window goes with its table and reports it.
    hide->HideNotify();
    CursorWindowDestroyed();
    UpdateClearAction();
  }
  FActions.acShowValueWindow->setChecked(ShowValueWindow());
}

void TDXGraph::CreateValueCollection() {
  const ComPtr<TValueCollection> table(NewObject<TValueCollection>(nullptr));
  FValueCollection = ComPtr<IValueCollection>(table.get());
  table->SetCaption(UIString(kTextGraph) + ' ' + QString::number(FNumber + 1));
  table->UseDefaultName = false;
  table->SetUseAxisBoundsRange(FShowHCursors);
  table->SetUseSubRange(FShowVCursors);
  table->SetCanEnableSubRange(true);
  table->SetCanEnableAxisBoundsRange(true);
  // The user switches the graph's cursors from the table's two switches.
  table->OnUseSubRangeChanged = [this](TValueCollection* sender) { SetShowVCursors(sender->GetUseSubRange()); };
  table->OnUseAxisBoundsRangeChanged = [this](TValueCollection* sender) {
    SetShowHCursors(sender->GetUseAxisBoundsRange());
  };
  for (const ComPtr<TSinkLine>& line : FLines)
    if (const ComPtr<ISource> source = line->GetSource(0))
      if (table->ConnectSource(source.get()) == connect_result::Done)
        table->SetSourceEnabled(table->GetSourceCount() - 1, line->Visible());
  if (FShowHCursors) {
    UpdateHCursorValues();
    UpdateValueWindowSources();
  }
  if (FShowVCursors) UpdateVCursorValues();
  if (FShowPhaseCursors) UpdatePhaseCursorValues();
  table->SetStdMeasurements(TValueCollection::GetDefaultStdMeasurements());
}

void TDXGraph::ShowCursorWindow() {
  auto* table = dynamic_cast<TValueCollection*>(FValueCollection.get());
  if (!table) return;
  auto* window = new TCursorWindow(nullptr, table);
  FCursorWindow = window;
  window->installEventFilter(this);  // its place is remembered when it hides
  connect(window, &QObject::destroyed, this, [this] {
    if (!FDestroying) CursorWindowDestroyed();
  });
  QRect bounds = FCurWinBackupRect;
  if (bounds.width() < 2) {
    const QPoint origin = mapToGlobal(QPoint(FDrawRect.Left, FDrawRect.Top));
    bounds = QRect(origin.x() + ScaleForScreen(10, this), origin.y() + ScaleForScreen(10, this),
                   ScaleForScreen(535, this), window->height());
  }
  table->SetInterpolate(FDrawStyle == dsLinearInterpolation);
  if (const TCustomScale* base = FBottomScales->Scales(0)) table->SetShowDateTime(base->TextFormat() == tfDateTime);
  window->setGeometry(bounds);
  window->show();
  if (FCursorsAutoEnable) {
    if (!FShowHCursors) {
      SetShowHCursors(true);
      FHCursorsAutoEnabled = true;
    }
    if (!FShowVCursors) {
      SetShowVCursors(true);
      FVCursorsAutoEnabled = true;
    }
    FCursorsAutoEnable = true;
  }
  window->setGeometry(bounds);
  window->SetShowBaseInfo(FCurWinBackupShowBaseInfo);
  window->SetAlwaysOnTop(true);
}

void TDXGraph::BackupCursorWindow() {
  if (TCursorWindow* window = CursorWindow()) {
    FCurWinBackupRect = window->geometry();
    FCurWinBackupShowBaseInfo = window->ShowBaseInfo();
  }
}

// Its place was remembered when it last hid, at the latest as its destruction began.
void TDXGraph::CursorWindowDestroyed() {
  FCursorWindow = nullptr;
  FValueCollection = nullptr;
  FActions.acShowValueWindow->setChecked(false);
  HideAutoEnabledCursors();
}

void TDXGraph::HideAutoEnabledCursors() {
  const bool autoEnable = FCursorsAutoEnable;
  if (FHCursorsAutoEnabled) SetShowHCursors(false);
  if (FVCursorsAutoEnabled) SetShowVCursors(false);
  FCursorsAutoEnable = autoEnable;
}
