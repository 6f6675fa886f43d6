/*
 * Checks how peaks and harmonics of a trace are found, mapped to pixel columns, ranked and drawn.
 * Most tests build a small TSpectrum, change its description or search settings, and then call
 * Map(), which ties samples, bottom scale, columns and settings together for the search. The label
 * tests below them work on plain column lists, and the DrawPeaks tests paint into a QImage and
 * look up the hint regions left behind. Input with no usable base, NaN or infinite values and
 * extreme numbers closes the file.
 */
#include "graph/peak_marks.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "graph/region_list.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A spectrum of N bins at 1 bin per hertz, flat at -100 dB, with the given peaks.
struct TSpectrum {
  // Owns the samples that d.pData points to. Writing to an element later, as the tests do, is seen
  // by the next search, but resizing the vector would leave d.pData dangling.
  std::vector<double> v;
  TSourceData d;
  TDrawArray columns;
  TPeakSearch search;

  // n bins are spread over width columns, so 400 bins on 100 columns put four bins into each
  // column and bin 43 into column 10. Every bin not listed stays at -100 dB.
  TSpectrum(int64_t n, int32_t width, std::initializer_list<std::pair<int64_t, double>> peaks) : v(size_t(n), -100.0) {
    for (const auto& [i, value] : peaks) v[size_t(i)] = value;
    d.pData = v.data();
    d.DataSize = n;
    d.dwType = dtFloat64;
    d.MinVal = -200;
    d.MaxVal = 0;
    d.Domain = dmFrequency;
    d.BinsPerHz = 1;
    columns = TDrawArray(width, TMinMax{50, 60});
    search.AdvancedPeakDetection = false;
  }
  // Built anew for each search, so a test changes d or search first and calls Map() afterwards.
  TPeakColumnMapping Map(const TDrawScale* bottom = nullptr) const { return {d, bottom, columns, search}; }
};

std::vector<int32_t> Numbers(const std::vector<THarmonic>& harmonics) {
  std::vector<int32_t> n;
  for (const THarmonic& h : harmonics) n.push_back(h.HarmonicNr);
  return n;
}

}  // namespace

// A value of exactly -50 still counts, while -50.001 at bin 120 is dropped. Raising bin 41 to -5
// then makes it win column 10 over bin 43.
TEST(PeakColumns, OneColumnKeepsItsHighestPeakAndTheThresholdCounts) {
  // Four bins per column: bins 41 and 43 share column 10.
  TSpectrum s(400, 100, {{41, -20}, {43, -10}, {80, -50}, {120, -50.001}});
  EXPECT_EQ(s.Map().FindPeaks(), (std::vector<int64_t>{43, 80}));
  s.v[41] = -5;
  EXPECT_EQ(s.Map().FindPeaks(), (std::vector<int64_t>{41, 80}));
}

// Bin 0 has no left neighbour and is compared with bin 1 only: -90 against -100 makes it a peak,
// although -90 would fail the threshold that applies to other bins.
TEST(PeakColumns, BinZeroAboveBinOneIsAPeakBelowTheThreshold) {
  TSpectrum s(100, 100, {{0, -90}, {30, -20}});
  EXPECT_EQ(s.Map().FindPeaks(), (std::vector<int64_t>{0, 30}));
  // The exception for bin 0 belongs to spectra: with the same samples along time it is no longer
  // reported, while bin 30 still is.
  s.d.Domain = dmTime;
  s.d.SampleFrequency = 100;
  EXPECT_EQ(s.Map().FindPeaks(), (std::vector<int64_t>{30}));
}

// The Harmonics setting is the highest harmonic number, not a count: 7 without the even ones gives
// the four numbers 1, 3, 5 and 7. With the fundamental at bin 10, harmonic 9 at bin 90 is listed
// although it is no higher than the floor, so harmonics need not pass the threshold.
TEST(PeakColumns, HarmonicsFollowTheirSettings) {
  TSpectrum s(100, 100, {{10, -10}, {20, -40}, {31, -40}, {40, -40}, {50, -40}, {60, -40}, {70, -40}, {80, -40}});
  struct Case {
    int32_t harmonics;
    bool even;
    std::vector<int32_t> numbers;
  };
  const Case cases[] = {
      {7, false, {1, 3, 5, 7}},
      {1, true, {1}},
      {4, true, {1, 2, 3, 4}},
      {150, true, {1, 2, 3, 4, 5, 6, 7, 8, 9}},  // harmonic 10 lies beyond the data: the search ends
  };
  for (const Case& c : cases) {
    s.search.Harmonics = c.harmonics;
    s.search.EvenHarmonics = c.even;
    EXPECT_EQ(Numbers(s.Map().FindHarmonics()), c.numbers) << c.harmonics;
  }
  // EvenHarmonics is still true from the last case, so index 2 holds harmonic 3. It is expected at
  // bin 30 and found at 31.
  s.search.Harmonics = 3;
  // The climb finds harmonic 3 one bin beside its expected place.
  EXPECT_EQ(s.Map().FindHarmonics()[2], (THarmonic{31, 3}));
}

// Bin 1 is 10 dB higher than the bin under test and must still lose, because the search for the
// fundamental leaves out the lowest bins.
TEST(PeakColumns, EveryBinFromFourOnCanBeTheFundamental) {
  for (int64_t f : {4, 5, 6}) {
    TSpectrum s(100, 100, {{1, 0}, {f, -10}});
    s.search.Harmonics = 1;
    EXPECT_EQ(s.Map().FindHarmonics(), (std::vector<THarmonic>{{f, 1}})) << f;
  }
  TSpectrum flat(100, 100, {});
  // NaN compares greater than nothing, so no highest bin exists and the list has to stay empty.
  for (double& x : flat.v) x = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(flat.Map().FindHarmonics().empty());
}

// The fundamental at 10 Hz lies left of the view, yet the harmonics at 20, 30 and 40 Hz are still
// derived from it and keep their numbers 2 to 4.
TEST(PeakColumns, AFundamentalOutsideTheViewIsNotMarkedButItsHarmonicsAre) {
  TSpectrum s(100, 50, {{10, -10}, {20, -40}, {30, -40}, {40, -40}});
  s.search.Harmonics = 4;
  const TDrawScale bottom{0, 100, atLinear, {0.15, 0.65}};  // 15 Hz to 65 Hz
  EXPECT_EQ(Numbers(s.Map(&bottom).FindHarmonics()), (std::vector<int32_t>{2, 3, 4}));
}

TEST(PeakColumns, TheInterpolatedOffsetMovesTheColumnOnlyWhereAColumnHoldsLessThanABin) {
  // Bin 41 is higher than bin 39, which pulls the interpolated top to the right of bin 40. One
  // column per bin leaves no room to show that.
  TSpectrum dense(100, 100, {{40, -10}, {41, -16}, {39, -30}});
  dense.search.AdvancedPeakDetection = true;
  dense.search.LogValues = true;
  const TPeakColumnMapping one = dense.Map();
  EXPECT_GT(one.InterpolatedIndex(40), 40.0);
  EXPECT_EQ(one.SampleToColumn(40), 40);
  // Four columns per bin put bin 40 at column 160. To reach column 161 the interpolated index has
  // to be at least 40.25.
  TSpectrum sparse(100, 400, {{40, -10}, {41, -16}, {39, -30}});
  sparse.search.AdvancedPeakDetection = true;
  sparse.search.LogValues = true;
  const TPeakColumnMapping wide = sparse.Map();
  EXPECT_EQ(wide.SampleToColumn(40), int32_t(4 * wide.InterpolatedIndex(40)));
  EXPECT_GT(wide.SampleToColumn(40), 160);
  sparse.search.AdvancedPeakDetection = false;
  EXPECT_EQ(sparse.Map().SampleToColumn(40), 160);
}

TEST(PeakColumns, BinTracesMapLikeTheirDrawArrays) {
  // Bins along a time base: sample i lies at i / SampleFrequency, as the draw array places it.
  TSpectrum s(200, 100, {{41, -10}, {120, -20}});
  s.d.Domain = dmBin;
  // Without bins per hertz the position comes from the sample frequency: 200 samples at 50 Hz last
  // 4 s, sample 41 lies at 0.82 s, and 0.82 / 4 * 100 = 20.5 falls into column 20.
  s.d.BinsPerHz = 0;
  s.d.SampleFrequency = 50;
  const TPeakColumnMapping map = s.Map();
  EXPECT_EQ(map.FindPeaks(), (std::vector<int64_t>{41, 120}));
  EXPECT_EQ(map.SampleToColumn(41), 20);
  EXPECT_TRUE(map.FindHarmonics().empty());  // harmonics belong to spectra
}

TEST(PeakColumns, OnlyFloat64SamplesAreMarked) {
  std::vector<int16_t> codes(100, 0);
  codes[30] = 1000;
  TSpectrum s(100, 100, {{30, -10}});
  // The spectrum still holds a peak at bin 30 in v, but the description now names the 16-bit
  // codes, and these must not be read as doubles.
  s.d.pData = codes.data();
  s.d.dwType = dtInt16;
  EXPECT_FALSE(s.Map().Visible());
  EXPECT_TRUE(s.Map().FindPeaks().empty());
}

TEST(PeakColumns, AFootprintCoversItsMiddleAndPalesItsMargins) {
  std::vector<TPeakLabelStyle> status(20, plsUncovered);
  // Half footprint 5 around column 10 touches columns 5 to 15. The outer 2 on either side become
  // readable, and 7 to 13 become covered.
  MarkLabelFootprint(status, 10, 5, 2);
  const auto U = plsUncovered, R = plsReadable, C = plsCovered;
  EXPECT_EQ(status, (std::vector<TPeakLabelStyle>{U, U, U, U, U, R, R, C, C, C, C, C, C, C, R, R, U, U, U, U}));
  MarkLabelFootprint(status, 0, 5, 2);  // clipped at the left end; covered stays covered
  EXPECT_EQ(status[0], C);
  // 19 + 2147483647 does not fit into 32 bits, so the ends of the range must be clipped without
  // computing that sum in int32_t.
  MarkLabelFootprint(status, 19, 2147483647, 2);  // no overflow
  EXPECT_EQ(status[19], C);
}

TEST(PeakColumns, NeighboursOfTheHighestPeakArePaleOrEmpty) {
  // Half footprint 5, margin 2: column 47 lies in the middle band of the mark at 50, column 54
  // in its margin.
  TSpectrum s(100, 100, {{50, -10}, {47, -30}, {54, -20}});
  const TPeakColumnMapping map = s.Map();
  std::vector<int64_t> peaks = map.FindPeaks();
  // Sorts ascending, so the highest peak comes last. The marks keep this order although the
  // highest peak decides the style of the others: 47 is 3 columns away and covered, 54 is 4 away
  // and readable.
  SortPeaksByValue(peaks, s.v.data());
  EXPECT_EQ(peaks, (std::vector<int64_t>{47, 54, 50}));
  const std::vector<TPeakMark> marks = SelectPeakMarks(map, peaks, {}, 5, 2);
  EXPECT_EQ(marks, (std::vector<TPeakMark>{{47, -1, plsCovered}, {54, -1, plsReadable}, {50, -1, plsUncovered}}));
}

namespace {

struct TPainted {
  QImage image{200, 400, QImage::Format_RGB32};
  TRegionList regions;
};

// Keeps a pointer to s.d, so the spectrum must outlive the input, and later changes to s.d show
// through it. Without hints Regions is null.
TPeakMarksInput MarksInput(const TSpectrum& s, bool hints, TRegionList* regions) {
  TPeakMarksInput in;
  in.Source = &s.d;
  in.MarkPeaks = true;
  in.MarkHarmonics = true;
  in.Search = s.search;
  in.Unit = QStringLiteral("dBV");
  in.Resolution = 16;
  in.MarkColor = 0x808080;
  in.TextColor = 0xFFFFFF;
  in.BackGndColor = 0;
  in.Regions = hints ? regions : nullptr;
  return in;
}

}  // namespace

TEST(DrawPeaks, APeakThatIsAHarmonicIsMarkedOnceAndHintsOnlyOnScreen) {
  TSpectrum s(200, 200, {{20, -10}, {40, -40}, {150, -30}});
  s.search.Harmonics = 2;
  TDrawList list;
  list.New = TDrawArray(200, TMinMax{300, 310});
  for (bool screen : {true, false}) {
    TPainted p;
    // A new QImage has undefined contents, and the check for the leader line compares with black.
    p.image.fill(Qt::black);
    QPainter painter(&p.image);
    DrawPeaks(painter, MarksInput(s, screen, &p.regions), list, {0, 0, 199, 399});
    painter.end();
    EXPECT_NE(p.image.pixelColor(20, 292), QColor(Qt::black)) << "leader line of the fundamental";
    if (!screen) {
      EXPECT_EQ(p.regions.Count(), 0);
      continue;
    }
    // Harmonics 1 and 2, and the peak at 150; bin 20 and 40 are not marked again as peaks.
    ASSERT_EQ(p.regions.Count(), 3);
    QVariant tag;
    // The box starts at the baseline above the mark and leans to the upper right.
    ASSERT_TRUE(p.regions.SearchRegion(150 + 10, 270, tag));
    // A tag of another type would give a default TPeakInfo here.
    const TPeakInfo info = tag.value<TPeakInfo>();
    EXPECT_TRUE(info.PeakText.startsWith(QStringLiteral("-30"))) << info.PeakText.toStdString();
    EXPECT_TRUE(info.PeakText.endsWith(QStringLiteral("150.0 ") + UIString(KXID_UNIT_HERTZ)))
        << info.PeakText.toStdString();
    EXPECT_EQ(info.PeaksText.count(QStringLiteral("\r\n")), 5) << info.PeaksText.toStdString();
  }
}

TEST(DrawPeaks, PositionsWithoutABaseShowADash) {
  TSpectrum s(100, 100, {{30, -10}});
  TRegionList regions;
  // The input is built before the base is taken away; it sees the changes below through its Source
  // pointer.
  TPeakMarksInput in = MarksInput(s, false, &regions);
  s.d.BinsPerHz = 0;
  EXPECT_TRUE(FormatPeakLabel(in, s.Map(), 30, true).endsWith(QStringLiteral("  -")));
  s.d.Domain = dmTime;
  s.d.SampleFrequency = 0;
  EXPECT_TRUE(FormatPeakLabel(in, s.Map(), 30, false).endsWith(QStringLiteral("\t-")));
  // Sample 30 at 1000 Hz has a position, 0.03 s, so the dash goes away.
  s.d.SampleFrequency = 1000;
  EXPECT_FALSE(FormatPeakLabel(in, s.Map(), 30, true).endsWith(QStringLiteral("-")));
}

// Nothing is asserted inside the loops; a case passes when DrawPeaks comes back from it.
TEST(DrawPeaks, BadRecordsDrawNothingOutsideTheData) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    double binsPerHz, startVal, sampleFrequency;
    TDomain domain;
    int64_t preSamples;
  };
  const Case cases[] = {
      {0, 0, 0, dmFrequency, 0},
      {nan, 0, 0, dmFrequency, 0},
      {1, nan, 0, dmFrequency, 0},
      {inf, -inf, 0, dmFrequency, 0},
      {-1, 5, 0, dmFrequency, 0},
      {0, 0, 0, dmBin, 0},
      {0, 0, 1e-300, dmTime, 0},
      {0, 1e300, 1e-300, dmTime, -5},
      {1, 0, 1, dmTime, std::numeric_limits<int64_t>::min()},
  };
  // Starts at -5, where a logarithm is undefined.
  const TDrawScale logBottom{-5, 1e9, atLog, {0, 1}};
  for (const Case& c : cases) {
    for (const TDrawScale* bottom : {static_cast<const TDrawScale*>(nullptr), &logBottom}) {
      TSpectrum s(64, 37, {{0, 5}, {4, -1}, {9, -2}, {30, nan}, {31, inf}});
      s.search.AdvancedPeakDetection = true;
      s.d.BinsPerHz = c.binsPerHz;
      s.d.StartVal = c.startVal;
      s.d.SampleFrequency = c.sampleFrequency;
      s.d.Domain = c.domain;
      s.d.PreSamples = c.preSamples;
      TDrawList list;
      // The columns span rows 50 to 60, below the last image row 39.
      list.New = s.columns;
      QImage image(37, 40, QImage::Format_RGB32);
      QPainter painter(&image);
      TRegionList regions;
      TPeakMarksInput in = MarksInput(s, true, &regions);
      in.Bottom = bottom;
      DrawPeaks(painter, in, list, {0, 0, 36, 39});
    }
  }
  TSpectrum empty(1, 10, {});
  // pData still points to one sample, so only the size of zero can stop the search.
  empty.d.DataSize = 0;
  EXPECT_TRUE(empty.Map().FindPeaks().empty());
}
