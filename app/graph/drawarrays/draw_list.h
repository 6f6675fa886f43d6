#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The records that carry a source's samples to the trace drawing and the per-pixel columns that
// come back: one vertical extent per pixel column, rows counted downward from the top.

#include "core/objects/shared_records.h"

#include <QList>

#include <cstdint>

// How a trace joins its samples.
enum TDrawStyle : uint8_t { dsNoInterpolation, dsLinearInterpolation, dsDot };

// The kind of a graph.
enum TGraphType : uint8_t { gtTime, gtFrequency, gtXY, gtBin };

// A column whose Max lies above its Min is empty; a segment from Min to Max + 1 has no length.
inline constexpr TMinMax kEmptyColumn{-1, -2};

using TDrawArray = QList<TMinMax>;

struct TDrawList {
  TDrawArray Old;               // what is on the screen and must be erased
  TDrawArray New;               // the latest build
  TBooleanArray NewMinClipped;  // the Min row shows a value at the top clipping limit
  TBooleanArray NewMaxClipped;  // the Max row shows a value at the bottom clipping limit
};

// A source's samples as the drawing reads them, in place.
struct TSourceData {
  const void* pData = nullptr;
  int64_t DataSize = 0;
  uint32_t dwType = 0;  // raw data type flag
  double MinVal = 0;    // for integer samples: the value of the type's lowest code
  double MaxVal = 0;    // for integer samples: the value of the type's highest code
  bool MinClipped = false;
  bool MaxClipped = false;
  int64_t GapPosition = -1;  // where a circular buffer's newest and oldest samples meet; -1 none
  double SampleFrequency = 0;
  double BinsPerHz = 0;
  TDomain Domain = dmTime;
  int64_t PreSamples = 0;
  double StartVal = 0;
};
using PSourceData = TSourceData*;
