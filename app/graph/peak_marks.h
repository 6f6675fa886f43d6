#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Peak and harmonic marks of a trace of 64-bit float samples: a leader line from the trace up
// to a common baseline and a box turned by 45° with the value and its frequency or time. Boxes
// that would overlap are drawn pale or empty; on screen each readable box gets a hint.

#include "coregui/routines/colour_routines.h"
#include "graph/peak_columns.h"
#include "objectmodel/routines/rect_routines.h"

#include <QMetaType>
#include <QString>

class QPainter;
class TRegionList;

// The object under a mark's hint region: its own line and the list of all marks.
struct TPeakInfo {
  QString PeakText;
  QString PeaksText;
};
Q_DECLARE_METATYPE(TPeakInfo)

struct TPeakMarksInput {
  const TSourceData* Source = nullptr;
  const TDrawScale* Bottom = nullptr;  // the graph's first bottom scale; null without one
  bool BottomShowsDateTime = false;
  bool MarkPeaks = false;
  bool MarkHarmonics = false;
  TPeakSearch Search;
  QString Unit;  // the source's unit; decibel values get the decibel form
  uint32_t Resolution = 0;
  double DateTime = 0;
  TColor MarkColor = 0;  // the grid colour
  TColor TextColor = 0;  // the cursor colour
  TColor BackGndColor = 0;
  // Hints only on screen: the list that takes them and the offset to window coordinates.
  TRegionList* Regions = nullptr;
  TPoint Origin;
};

// Draws all marks inside ARect (the drawing area from (0, 0)) over the draw list's New.
void DrawPeaks(QPainter& ACanvas, const TPeakMarksInput& AInput, const TDrawList& AList, const TRect& ARect);

// The mark's text on one line (value, two blanks, position) or in list form (with a tab).
QString FormatPeakLabel(const TPeakMarksInput& AInput, const TPeakColumnMapping& AMapping, int64_t i, bool bOneLine);
