#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the samples of an XY trace land: the shown part of the record and the pixel of every
// sample, the second source across and the first one up, each through its coupled scale.

#include "core/routines/raw_data_types.h"
#include "coregui/routines/colour_routines.h"
#include "graph/drawarrays/draw_array_input.h"
#include "objectmodel/routines/rect_routines.h"

struct TXYTraceInput {
  // Y, X and the optional colour source; all are read as the sample type of the first.
  const TSourceData* Sources[3] = {};
  int32_t SourceCount = 0;
  const TDrawScale* Scales[2] = {};  // vertical and horizontal scale; null when not coupled
  TBounds Record{0, 1};              // the range scroll bar: the shown part of the record
  TDrawStyle DrawStyle = dsNoInterpolation;
  TColor TraceColor = 0;
};

template <class T>
class TXYMapping {
 public:
  // False when nothing can be drawn: a scale or an axis buffer is missing, the axis sources
  // differ in size or sample frequency, the record is empty, or an axis source has no value
  // range. A colour source that does not cover the shown part is left out (Data[2] null).
  bool Init(const TXYTraceInput& AInput, const TRect& ARect);
  // Halves to even; what does not fit 32 bits goes to the limit of its sign.
  TPoint Position(int64_t i) const;
  // Position of the samples AFirst … AFirst + ACount - 1, four at a time.
  void Positions(int64_t AFirst, int32_t ACount, int32_t* AX, int32_t* AY) const;

  const T* Data[3] = {};
  int64_t First = 0, Last = 0;

 private:
  float ScaleX = 0, OffsetX = 0, ScaleY = 0, OffsetY = 0;
  bool Bounded = false;  // every sample value lands within 32 bits, none is a NaN
};

// Calls AVisit with a value of the sample type that the flag names, for the eight types a trace
// draws; false for any other flag.
template <class F>
bool VisitXYSampleType(uint32_t dwType, F&& AVisit) {
  switch (dwType) {
    case dtInt8: AVisit(int8_t{}); return true;
    case dtInt16: AVisit(int16_t{}); return true;
    case dtInt32: AVisit(int32_t{}); return true;
    case dtUInt8: AVisit(uint8_t{}); return true;
    case dtUInt16: AVisit(uint16_t{}); return true;
    case dtUInt32: AVisit(uint32_t{}); return true;
    case dtFloat32: AVisit(float{}); return true;
    case dtFloat64: AVisit(double{}); return true;
    default: return false;
  }
}
