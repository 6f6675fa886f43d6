#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the draw-array builder reads besides the source record: the two scales as plain values,
// the graph type and the trace's draw style.

#include "graph/drawarrays/draw_list.h"

// One axis scale: its range, axis type and visible part.
struct TDrawScale {
  double MinVal = 0;
  double MaxVal = 1;
  TAxisType AxisType = atLinear;
  TBounds Bounds{0, 1};
};

struct TDrawArrayInput {
  const TSourceData* Source = nullptr;
  bool HasBottomScale = false;  // the graph's bottom container holds a scale
  TDrawScale Bottom;
  bool HasValueScale = false;  // the trace has a value scale
  TDrawScale Value;
  TGraphType GraphType = gtTime;
  TDrawStyle DrawStyle = dsNoInterpolation;
  int32_t Height = 0;  // the drawing rectangle's height minus one
};

// The columns a build writes: New and its two flag arrays, all of Width entries.
struct TDrawColumns {
  TMinMax* New = nullptr;
  bool* MinClipped = nullptr;
  bool* MaxClipped = nullptr;
  int32_t Width = 0;
};
