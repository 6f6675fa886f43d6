#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The working state of one build: where the visible samples and the data columns lie and how
// values map to rows. The column routines read it; nothing of it outlives the build.

#include "graph/drawarrays/draw_array_input.h"

struct TDrawArrayState {
  int32_t W = 0;
  int64_t DataSize = 0;
  double X0 = 0, X1 = 0, XL = 0, XR = 0;  // data and visible x ranges
  double GX = 0;                          // x of the write gap, NaN without one
  double S0 = 0, S1 = 0;                  // fractional sample positions of the drawn part
  int64_t i0 = 0, i1 = 0;                 // first and last sample drawn
  double C0 = 0, C1 = 0;                  // fractional column positions of the data, clamped to 32 bits
  int64_t c0 = 0, c1 = 0;                 // first and last data column
  double Nc = 0, spp = 0, pps = 0;
  double G = 0, K = 0;  // a value v lies at row K - v * G
  bool LogBottom = false;
  TDrawStyle Style = dsNoInterpolation;  // the style the columns are filled in
  const TSourceData* Source = nullptr;
  TDrawColumns Out;

  // Column position of sample i and sample position at the right edge of column c.
  double P(int64_t i) const { return C0 + (double(i) - S0) * pps; }
  double Q(int64_t c) const { return S0 + (double(c) - C0 + 1) * spp; }
};

enum class TDrawGeometry {
  Empty,  // no data column: every column is empty
  Data,   // columns c0..c1 show samples i0..i1
};

// Steps from the source record and the scales to the state; the value mapping is that of
// values, before raw integer codes are folded in.
TDrawGeometry ComputeDrawGeometry(const TDrawArrayInput& AInput, const TDrawColumns& AOut, TDrawArrayState& AState);

// Folds the code range of integer samples into G and K, so raw codes go into the row formula
// unchanged: code r stands for MinVal + (r - R) * (MaxVal - MinVal) / D. Floats are values.
template <class T>
void FoldRawCodes(TDrawArrayState& AState);

// Truncates toward zero, saturating at the 64-bit limits; NaN must be excluded by the caller.
int64_t TruncSaturated(double AValue);
// Makes columns AFirst..ALast of New empty, clipped to the array; leaves the flags alone.
void EmptyColumns(const TDrawColumns& AOut, int64_t AFirst, int64_t ALast);
