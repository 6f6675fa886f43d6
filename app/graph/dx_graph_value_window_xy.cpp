// SPDX-License-Identifier: GPL-3.0-or-later
// The value window of XY graphs: a window with its own table of the cursor values of every XY
// trace, which keeps its place and measurements for the next opening.

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/coupled_scale.h"
#include "graph/cursor_window_xy.h"
#include "graph/dx_graph.h"
#include "graph/sink_line.h"

TCursorWindowXY* TDXGraph::CursorWindowXY() const { return qobject_cast<TCursorWindowXY*>(FCursorWindowXY.data()); }

void TDXGraph::ShowCursorWindowXY() {
  auto* window = new TCursorWindowXY(nullptr);
  FCursorWindowXY = window;
  connect(window, &QObject::destroyed, this, [this] {
    if (!FDestroying) CursorWindowDestroyed();
  });
  // Its place is taken while it is still whole: a closed window hides before it goes.
  window->installEventFilter(this);
  window->SetPassesKeysToActionManagers(true);  // the graph's shortcuts work in it
  window->setWindowTitle(UIString(KXID_GRAPH_1000DC) + ' ' + QString::number(FNumber + 1));
  const QRect bounds = ValueWindowBounds(FCurWinXYBackupRect, window->height());
  if (FCurWinXYBackupRect.width() >= 2 && FCurWinXYBackupStdMeasurementsValid)
    window->SetStdMeasurements(FCurWinXYBackupStdMeasurements);
  window->setGeometry(bounds);
  window->show();
  AutoEnableCursors();
  window->SetHorizontalCursorEnabled(FShowHCursors);
  window->SetVerticalCursorEnabled(FShowVCursors);
  UpdateHCursorValues();
  UpdateVCursorValues();
  window->setGeometry(bounds);
  window->SetAlwaysOnTop(true);
  UpdateCursorWindowPopupParent();
  for (const ComPtr<TSinkLine>& line : FLines) window->TryAdd(line.get());
}

void TDXGraph::BackupCursorWindowXY() {
  if (TCursorWindowXY* window = CursorWindowXY()) {
    FCurWinXYBackupRect = window->geometry();
    FCurWinXYBackupStdMeasurements = window->StdMeasurements();
    FCurWinXYBackupStdMeasurementsValid = true;
  }
}

void TDXGraph::ValueWindowScaleChanged(QObject* scale) {
  TCursorWindowXY* window = CursorWindowXY();
  auto* coupled = qobject_cast<TCoupledScale*>(scale);
  if (!window || !coupled) return;
  window->ScaleChanged(coupled);
}
