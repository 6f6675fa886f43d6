#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the peak and harmonic marks of a spectrum or a time trace go: the pixel column of each
// sample of the visible part, the local maxima (one per column), the fundamental and its
// harmonics, and which labels fit beside each other. No drawing here.

#include "graph/drawarrays/draw_array_input.h"

#include <vector>

enum TPeakLabelStyle : uint8_t { plsUncovered, plsReadable, plsCovered };

struct THarmonic {
  int64_t SampleIndex = 0;
  int32_t HarmonicNr = 0;  // 1 for the fundamental
  friend bool operator==(const THarmonic&, const THarmonic&) = default;
};

// What the marks read of a trace.
struct TPeakSearch {
  double PeaksThreshold = -50;
  int32_t Harmonics = 150;
  bool EvenHarmonics = true;
  bool AdvancedPeakDetection = true;
  bool LogValues = false;  // the samples are decibels: interpolation works on their magnitudes
};

// The mapping of one drawing between the source's samples (Float64) and ANew's columns, on
// the graph's first bottom scale (ABottom null when it has none).
class TPeakColumnMapping {
 public:
  TPeakColumnMapping(const TSourceData& AData, const TDrawScale* ABottom, const TDrawArray& ANew,
                     const TPeakSearch& ASearch);

  // False when no sample is visible: nothing is marked.
  bool Visible() const { return FVisible; }
  int64_t FirstSample() const { return FFirstSample; }
  int64_t LastSample() const { return FLastSample; }
  int32_t Columns() const { return int32_t(FNew.size()); }
  // The column of a sample position; positions that no column can hold give INT32_MIN.
  int32_t IndexToColumn(double x) const;
  // The sample's column, moved by the interpolated peak offset where a column holds less than
  // a bin or the bottom scale is logarithmic (spectra only).
  int32_t SampleToColumn(int64_t i) const;
  double InterpolatedIndex(int64_t i) const;
  // The row of the trace's upper end in the sample's column.
  int32_t TraceTopAt(int64_t i) const;
  double Value(int64_t i) const { return FValues[i]; }
  bool InColumns(int32_t c) const { return c >= 0 && c < Columns(); }

  std::vector<int64_t> FindPeaks() const;
  // The largest bin from 4 on is the fundamental; its harmonics are found by a short climb.
  std::vector<THarmonic> FindHarmonics() const;

 private:
  const TSourceData& FData;
  const double* FValues;
  const TDrawArray& FNew;
  TPeakSearch FSearch;
  bool FVisible = false;
  bool FLogBottom = false;
  int64_t FFirstSample = 0, FLastSample = -1;
  double FFirstColumn = 0, FFirstSampleReal = 0;
  double FSamplesPerColumn = 0, FColumnsPerSample = 0;
  int64_t FColumnCount = 0;
  double FLogStart = 0, FLogSpan = 0;
};

// Label footprints on the column axis: a label at column x covers x - AHalf .. x + AHalf, of
// which AMargin columns at each end only pale what lies there.
void MarkLabelFootprint(std::vector<TPeakLabelStyle>& AStatus, int32_t X, int32_t AHalf, int32_t AMargin);

struct TPeakMark {
  int64_t SampleIndex = 0;
  int32_t HarmonicNr = -1;  // -1 for a peak
  TPeakLabelStyle Style = plsUncovered;
  friend bool operator==(const TPeakMark&, const TPeakMark&) = default;
};

// The styles of all marks, in drawing order (the most important last, on top). APeaks are
// sorted by ascending value, AHarmonics by ascending number.
std::vector<TPeakMark> SelectPeakMarks(const TPeakColumnMapping& AMapping, const std::vector<int64_t>& APeaks,
                                       const std::vector<THarmonic>& AHarmonics, int32_t AHalf, int32_t AMargin);

// Ascending value; equal values keep their order.
void SortPeaksByValue(std::vector<int64_t>& APeaks, const double* AValues);
