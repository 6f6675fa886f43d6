/*
 * Turns the samples of a trace into pixel columns, picks the samples worth marking and decides
 * which of their labels stay readable. The TPeakColumnMapping constructor takes over the geometry
 * of the drawn trace once; the searches then work on sample indexes and ask SampleToColumn which
 * finds are in view or share a column. SelectPeakMarks lets the finds compete for columns through
 * one status array and relies on peaks already sorted by SortPeaksByValue. While FVisible is
 * false, both searches return nothing.
 */
#include "graph/peak_columns.h"

#include "core/routines/raw_data_types.h"
#include "graph/drawarrays/draw_array_state.h"
#include "objectmodel/routines/general_routines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Negative, so InColumns rejects it like a column left of the drawing.
constexpr int32_t kNoColumn = std::numeric_limits<int32_t>::min();

// Non-finite positions and those beyond 32 bits never name a column.
int32_t ToColumn(double AValue) {
  // The negated range test also catches NaN, for which both comparisons are false; converting such
  // a value to int32_t would be undefined.
  if (!(AValue >= -2147483648.0 && AValue <= 2147483647.0)) return kNoColumn;
  return int32_t(AValue);
}

}  // namespace

// FData and FNew are references, so the source and the draw array must outlive the mapping. Each
// early return leaves FVisible false.
TPeakColumnMapping::TPeakColumnMapping(const TSourceData& AData, const TDrawScale* ABottom, const TDrawArray& ANew,
                                       const TPeakSearch& ASearch)
    : FData(AData), FValues(static_cast<const double*>(AData.pData)), FNew(ANew), FSearch(ASearch) {
  if (AData.dwType != dtFloat64 || !FValues || AData.DataSize <= 0 || ANew.isEmpty()) return;
  // The same geometry as the draw array, so marks sit on the trace; a unit value scale keeps
  // the row mapping, which the marks do not use, from rejecting flat data.
  TDrawArrayInput input;
  input.Source = &AData;
  input.HasBottomScale = ABottom != nullptr;
  if (ABottom) input.Bottom = *ABottom;
  input.HasValueScale = true;
  input.Height = 3;
  TDrawColumns out;
  out.Width = int32_t(std::min<qsizetype>(ANew.size(), std::numeric_limits<int32_t>::max()));
  TDrawArrayState s;
  if (ComputeDrawGeometry(input, out, s) != TDrawGeometry::Data) return;
  FVisible = true;
  FLogBottom = s.LogBottom;
  FFirstSample = s.i0;
  FLastSample = s.i1;
  FFirstColumn = s.C0;
  FFirstSampleReal = s.S0;
  FSamplesPerColumn = s.spp;
  FColumnsPerSample = s.pps;
  FColumnCount = s.c1 - s.c0 + 1;
  if (FLogBottom) {
    FLogStart = std::log(std::max(s.X0, s.XL));
    FLogSpan = std::log(std::min(s.X1, s.XR)) - FLogStart;
  }
}

// Three cases: a logarithmic scale, several samples per column, and several columns per sample.
// With 4 samples per column and both origins at 0, samples 0 to 3 give column 0 and sample 4 gives
// ceil(5 / 4 - 1) = 1. With 2.5 columns per sample, sample 3 gives trunc(7.5) = 7.
int32_t TPeakColumnMapping::IndexToColumn(double x) const {
  if (FLogBottom)
    return ToColumn(
        std::floor((std::log(x / FData.BinsPerHz + FData.StartVal) - FLogStart) * double(FColumnCount) / FLogSpan));
  if (FSamplesPerColumn >= 1)
    return ToColumn(std::ceil((x + 1 - FFirstSampleReal) / FSamplesPerColumn - 1 + FFirstColumn));
  return ToColumn(std::trunc(FFirstColumn + (x - FFirstSampleReal) * FColumnsPerSample));
}

double TPeakColumnMapping::InterpolatedIndex(int64_t i) const {
  // The interpolation reads both neighbours, which the first and last sample do not have.
  if (!FSearch.AdvancedPeakDetection || i <= 0 || i >= FData.DataSize - 1) return double(i);
  return double(i) + PeakInterpolation(FValues[i - 1], FValues[i], FValues[i + 1], FSearch.LogValues);
}

int32_t TPeakColumnMapping::SampleToColumn(int64_t i) const {
  if (FData.Domain == dmFrequency && (FLogBottom || FSamplesPerColumn < 1)) return IndexToColumn(InterpolatedIndex(i));
  return IndexToColumn(double(i));
}

int32_t TPeakColumnMapping::TraceTopAt(int64_t i) const {
  if (FNew.isEmpty()) return 0;
  // The clamp gives a sample outside the columns the row of the nearest edge column, and it turns
  // kNoColumn into column 0.
  const int32_t c = std::clamp(IndexToColumn(double(i)), 0, Columns() - 1);
  return FNew[c].Min;
}

std::vector<int64_t> TPeakColumnMapping::FindPeaks() const {
  std::vector<int64_t> peaks;
  if (!FVisible) return peaks;
  const double* v = FValues;
  const int64_t n = FData.DataSize;
  std::optional<int32_t> lastColumn;
  // Bin 0 has no left neighbour, so it is compared with bin 1 alone, and only when it is in view.
  if (FData.Domain == dmFrequency && FFirstSample == 0 && FLastSample >= 1 && v[0] > v[1]) {
    const int32_t c = SampleToColumn(0);
    if (InColumns(c)) {
      peaks.push_back(0);
      lastColumn = c;
    }
  }
  // Stops at n - 2 because the test reads v[i + 1]. The neighbours may lie just outside the
  // visible part.
  const int64_t last = std::min(FLastSample, n - 2);
  for (int64_t i = std::max<int64_t>(FFirstSample, 1); i <= last; ++i) {
    // Both comparisons are strict, so a flat top such as 1, 3, 3, 1 gives no peak, and neither
    // does a NaN.
    if (!(v[i] > v[i - 1] && v[i] > v[i + 1] && v[i] >= FSearch.PeaksThreshold)) continue;
    const int32_t c = SampleToColumn(i);
    if (lastColumn && c == *lastColumn) {
      // Of several peaks in one column the largest stays; on a tie the earlier one does.
      if (v[i] > v[peaks.back()]) peaks.back() = i;
    } else if (InColumns(c)) {
      peaks.push_back(i);
      lastColumn = c;
    }
  }
  return peaks;
}

std::vector<THarmonic> TPeakColumnMapping::FindHarmonics() const {
  std::vector<THarmonic> harmonics;
  const int64_t n = FData.DataSize;
  if (!FVisible || FData.Domain != dmFrequency || n < 5) return harmonics;
  const double* v = FValues;
  std::optional<int64_t> fundamental;
  // The search covers the whole record, not just the visible part, so harmonics in view are found
  // even when their fundamental is not. On equal values the lowest bin wins.
  for (int64_t i = 4; i < n; ++i)
    if (!fundamental || v[i] > v[*fundamental]) {
      // A NaN must not become the first candidate, since no later value would compare greater than
      // it.
      if (!std::isnan(v[i])) fundamental = i;
    }
  if (!fundamental) return harmonics;
  const int64_t f = *fundamental;
  if (InColumns(SampleToColumn(f))) harmonics.push_back({f, 1});
  const double f0 = FData.StartVal + InterpolatedIndex(f) / FData.BinsPerHz;
  const double width = std::trunc(0.45 * f0 * FData.BinsPerHz);
  // The climb reaches at most 5 bins to each side, fewer for a low fundamental so that it stays
  // clear of the neighbouring harmonic: at bin 10 with StartVal 0, 4.5 is cut to 4. A width that
  // is not finite is replaced before the integer conversion.
  const int64_t h = std::isfinite(width) ? int64_t(std::clamp(width, -1.0, 5.0)) : 0;
  for (int32_t nr = 2; nr <= FSearch.Harmonics; ++nr) {
    if (nr % 2 == 0 && !FSearch.EvenHarmonics) continue;
    const double expected = std::nearbyint((nr * f0 - FData.StartVal) * FData.BinsPerHz);
    if (!(expected >= 0 && expected < double(n))) break;
    const int64_t k = int64_t(expected);
    double y = v[k];
    int64_t t = k;
    // Climbs left while the values do not fall, then right from k + 1 against the best value so
    // far. With 7, 5, 6 around k the left climb reaches 7 and the 6 is refused; with 7, 5, 8 the
    // right side wins.
    for (int64_t j = k - 1; j >= std::max<int64_t>(k - h, 0); --j) {
      if (y > v[j]) break;
      y = v[j];
      t = j;
    }
    for (int64_t j = k + 1; j <= std::min(n - 1, k + h); ++j) {
      if (y > v[j]) break;
      y = v[j];
      t = j;
    }
    if (InColumns(SampleToColumn(t))) harmonics.push_back({t, nr});
  }
  return harmonics;
}

void MarkLabelFootprint(std::vector<TPeakLabelStyle>& AStatus, int32_t X, int32_t AHalf, int32_t AMargin) {
  const int64_t size = int64_t(AStatus.size());
  const auto apply = [&](int64_t from, int64_t to, bool cover) {
    for (int64_t c = std::max<int64_t>(from, 0); c <= std::min(to, size - 1); ++c) {
      // Covering overrides everything, while paling touches only free columns, so a covered column
      // never becomes readable again.
      if (cover)
        AStatus[size_t(c)] = plsCovered;
      else if (AStatus[size_t(c)] == plsUncovered)
        AStatus[size_t(c)] = plsReadable;
    }
  };
  // Widened to 64 bits so that the sums below cannot overflow. With X 10, AHalf 4 and AMargin 1,
  // columns 6 and 14 turn pale and 7 to 13 are covered.
  const int64_t x = X, a = AHalf, m = AMargin;
  apply(x - a, x - a + m - 1, false);
  apply(x - a + m, x + a - m, true);
  apply(x + a - m + 1, x + a, false);
}

std::vector<TPeakMark> SelectPeakMarks(const TPeakColumnMapping& AMapping, const std::vector<int64_t>& APeaks,
                                       const std::vector<THarmonic>& AHarmonics, int32_t AHalf, int32_t AMargin) {
  std::vector<TPeakLabelStyle> status(size_t(std::max(AMapping.Columns(), 0)), plsUncovered);
  const auto statusAt = [&](int64_t i) {
    const int32_t c = AMapping.SampleToColumn(i);
    // A mark outside the columns counts as covered, so it gets no label and claims no space.
    return AMapping.InColumns(c) ? status[size_t(c)] : plsCovered;
  };
  // First the marks on free columns, then those on pale ones; each placed label claims its footprint.
  const auto select = [&](std::vector<TPeakMark>& marks) {
    for (TPeakLabelStyle wanted : {plsUncovered, plsReadable})
      for (TPeakMark& mark : marks)
        if (mark.Style == plsCovered && statusAt(mark.SampleIndex) == wanted) {
          mark.Style = wanted;
          MarkLabelFootprint(status, AMapping.SampleToColumn(mark.SampleIndex), AHalf, AMargin);
        }
  };
  std::vector<TPeakMark> harmonics, peaks;
  for (const THarmonic& h : AHarmonics) harmonics.push_back({h.SampleIndex, h.HarmonicNr, plsCovered});
  // Reversed so that the largest peak chooses first.
  for (auto it = APeaks.rbegin(); it != APeaks.rend(); ++it) peaks.push_back({*it, -1, plsCovered});
  // Harmonics go first and so win a column over peaks.
  select(harmonics);
  select(peaks);
  // peaks: descending value; harmonics: ascending number.
  std::vector<TPeakMark> order;
  const auto add = [&](const std::vector<TPeakMark>& marks, TPeakLabelStyle style, bool reversed) {
    if (reversed) {
      for (auto it = marks.rbegin(); it != marks.rend(); ++it)
        if (it->Style == style) order.push_back(*it);
    } else {
      for (const TPeakMark& m : marks)
        if (m.Style == style) order.push_back(m);
    }
  };
  // Empty boxes are drawn first, then pale ones, then free ones, so a readable label ends up above
  // the boxes without text.
  add(peaks, plsCovered, true);
  add(harmonics, plsCovered, true);
  add(peaks, plsReadable, true);
  add(harmonics, plsReadable, true);
  add(peaks, plsUncovered, false);
  add(harmonics, plsUncovered, false);
  return order;
}

// The entries are indexes into AValues: with the values 5, 2 and 9 at 3, 8 and 12, the result is
// 8, 3, 12.
void SortPeaksByValue(std::vector<int64_t>& APeaks, const double* AValues) {
  // Peaks are never NaN, so the plain order is strict; a tolerance would break the sort's contract.
  std::stable_sort(APeaks.begin(), APeaks.end(), [AValues](int64_t l, int64_t r) { return AValues[l] < AValues[r]; });
}
