#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The legend of a graph: one row per trace with its marker or colour square and its caption.
// Hidden traces keep their row empty, so rows stay with their traces.

#include "coregui/routines/colour_routines.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;

struct TLegendRow {
  QString SinkCaption;  // sizes the legend
  QString Caption;      // is written
  bool Visible = true;
  TColor Color = 0;
  int32_t Number = 1;  // the trace number, which picks the marker
};

struct TLegendStyle {
  TColor GridColor = 0;
  bool AlwaysUseDefaultColor = false;
  TColor DefaultTextColor = 0;
  bool ShowMarkers = false;
  bool Framed = false;  // printing frames the legend with a dotted rounded rectangle
};

// The row of trace i (counted from 0) lies at the returned offset below APos.
int32_t LegendRowOffset(int32_t ATextHeight, bool bFramed, int32_t i);

// Draws the legend with its top-left corner at APos and gives its size.
QSize DrawLegend(QPainter& ACanvas, QPoint APos, const std::vector<TLegendRow>& ARows, const TLegendStyle& AStyle);
