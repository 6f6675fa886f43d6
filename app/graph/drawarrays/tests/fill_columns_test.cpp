// SPDX-License-Identifier: GPL-3.0-or-later
// The column routines: styles, density, rows, clip flags and values without a row.
#include "core/routines/raw_data_types.h"
#include "draw_columns_probe.h"
#include "graph/drawarrays/draw_array_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Samples at x = 0, 1, 2, ... drawn with rows (value range MinVal..MaxVal over H rows) on a
// linear bottom scale showing ViewLow..ViewHigh in W columns.
struct TBuild {
  std::vector<double> Samples;
  // With these defaults one unit is one row and value v lands on row 10 - v, so 3 is on row 7.
  double MinVal = 0, MaxVal = 10;
  int32_t Height = 11;
  // A test has to set ViewHigh; left at 0, the view has no width.
  double ViewLow = 0, ViewHigh = 0;
  int32_t Width = 10;
  TDrawStyle Style = dsNoInterpolation;
  TGraphType GraphType = gtTime;
  bool MinClipped = false, MaxClipped = false;

  TDrawColumnsProbe Run() const {
    TSourceData d = TimeRecord(Samples, dtFloat64, MinVal, MaxVal);
    d.MinClipped = MinClipped;
    d.MaxClipped = MaxClipped;
    TDrawArrayInput in;
    in.Source = &d;
    in.Height = Height;
    in.HasBottomScale = true;
    in.Bottom = LinearScale(ViewLow, ViewHigh);
    in.GraphType = GraphType;
    in.DrawStyle = Style;
    TDrawColumnsProbe cols(Width);
    // With every flag true beforehand, a false flag afterwards was written by the build.
    cols.SetFlags(true);
    BuildDrawColumns(in, cols.Out());
    EXPECT_TRUE(cols.GuardsIntact());
    return cols;
  }
};

int CountEmpty(const TDrawColumnsProbe& ACols) {
  int n = 0;
  for (int c = 0; c < ACols.Width(); ++c) n += ACols.IsEmpty(c);
  return n;
}

// Three samples in 30 columns leave 27 columns empty as dots. In frequency and bin graphs, and for
// a single sample, the dot style is not applied and every column is filled.
TEST(FillColumns, DotsOnlyInTimeGraphsOfTwoSamplesOrMore) {
  const struct {
    const char* name;
    std::vector<double> samples;
    TGraphType type;
    int empty;
  } cases[] = {
      {"time graph", {1, 2, 3}, gtTime, 27},
      {"frequency graph", {1, 2, 3}, gtFrequency, 0},
      {"bin graph", {1, 2, 3}, gtBin, 0},
      {"one sample", {4}, gtTime, 0},
  };
  for (const auto& c : cases) {
    TBuild b;
    b.Samples = c.samples;
    b.ViewHigh = double(c.samples.size());
    b.Width = 30;
    b.Style = dsDot;
    b.GraphType = c.type;
    EXPECT_EQ(CountEmpty(b.Run()), c.empty) << c.name;
  }
}

TEST(FillColumns, SparseDotsLeaveOtherColumnsEmptyWithoutFlags) {
  TBuild b;
  b.Samples = {1, 2, 3};
  b.ViewHigh = 3;
  b.Width = 30;
  b.Style = dsDot;
  const TDrawColumnsProbe cols = b.Run();
  // Each dot sits left of the next sample's position; the last one in the last column.
  const struct {
    int column;
    int16_t row;
  } dots[] = {{9, 9}, {19, 8}, {29, 7}};
  for (int c = 0; c < 30; ++c) {
    // Run sets all flags beforehand, so this also shows that the build clears them in the columns
    // it leaves empty.
    EXPECT_FALSE(cols.MinClipped(c) || cols.MaxClipped(c)) << c;
    bool dot = false;
    for (const auto& d : dots) {
      if (d.column != c) continue;
      dot = true;
      EXPECT_EQ(cols[c].Min, d.row);
      EXPECT_EQ(cols[c].Max, d.row);
    }
    if (!dot) {
      EXPECT_TRUE(cols.IsEmpty(c)) << c;
    }
  }
}

TEST(FillColumns, DenseDotsStartAtTheFirstSampleWhenTheDataStartsInsideTheView) {
  TBuild b;
  for (int i = 0; i < 30; ++i) b.Samples.push_back(i);
  b.MaxVal = 29;
  b.Height = 30;
  // The view starts one unit before the data, and at 1.5 samples per column sample 0 falls inside
  // column 0. That column must show it on row 29 rather than stay empty.
  b.ViewLow = -1;
  b.ViewHigh = 29;
  b.Width = 20;
  b.Style = dsDot;
  const TDrawColumnsProbe cols = b.Run();
  EXPECT_EQ(cols[0].Min, 29);  // sample 0
  EXPECT_EQ(cols[19].Min, 0);  // the last visible sample, 29
  for (int c = 0; c < 20; ++c) EXPECT_FALSE(cols.IsEmpty(c)) << c;
}

// Ten columns lie between the two samples and the line falls 100 rows, from 0 to 100. Each column
// must start on the row where its left neighbour ended, or the line would show breaks. From column
// 10 on there is no later sample to draw towards.
TEST(FillColumns, LineBetweenTwoSamplesIsAnUnbrokenDiagonal) {
  TBuild b;
  b.Samples = {10, 0};
  b.Height = 101;
  b.ViewHigh = 2;
  b.Width = 20;
  b.Style = dsLinearInterpolation;
  const TDrawColumnsProbe cols = b.Run();
  EXPECT_EQ(cols[0].Min, 0);
  EXPECT_EQ(cols[9].Max, 100);
  for (int c = 1; c <= 9; ++c) {
    EXPECT_EQ(cols[c].Min, cols[c - 1].Max) << c;
    EXPECT_LT(cols[c].Min, cols[c].Max) << c;
  }
  for (int c = 10; c < 20; ++c) EXPECT_TRUE(cols.IsEmpty(c)) << c;
}

// A view narrower than one sample interval, in one column: the column shows the line where it
// crosses the view, and nothing is written left of it.
TEST(FillColumns, LineCutOnBothSidesInOneColumn) {
  TBuild b;
  b.Samples = {0, 10};
  b.ViewLow = 0.25;
  b.ViewHigh = 0.75;
  b.Width = 1;
  b.Style = dsLinearInterpolation;
  const TDrawColumnsProbe cols = b.Run();
  // In the middle of the view, at x 0.5, the line has value 5 and so row 5. The column gets this
  // one row, not the range the line crosses between x 0.25 and 0.75.
  EXPECT_EQ(cols[0].Min, 5);
  EXPECT_EQ(cols[0].Max, 5);
}

// The view lies entirely right of sample 9, the last one. A line needs a sample at each end, so
// nothing is drawn here, although the record itself extends to x 10.
TEST(FillColumns, LineWithOnlyTheLastSampleVisibleIsEmpty) {
  TBuild b;
  for (int i = 0; i < 10; ++i) b.Samples.push_back(i);
  b.ViewLow = 9.2;
  b.ViewHigh = 9.8;
  b.Style = dsLinearInterpolation;
  EXPECT_TRUE(b.Run().AllEmpty());
}

TEST(FillColumns, ClipFlagsMarkOnlyColumnsShowingTheReportedExtreme) {
  TBuild b;
  b.Samples = std::vector<double>(100, 5);
  // At ten samples per column, sample 35 falls in column 3 and sample 70 in column 7. Neither is
  // the last of its column; the next column would repeat such a sample and be flagged as well.
  b.Samples[35] = 9;
  b.Samples[70] = 1;
  const struct {
    bool minClipped, maxClipped;
    int topColumn, bottomColumn;
  } cases[] = {
      {false, false, -1, -1},
      {false, true, 3, -1},
      {true, false, -1, 7},
      {true, true, 3, 7},
  };
  for (const auto& c : cases) {
    b.MinClipped = c.minClipped;
    b.MaxClipped = c.maxClipped;
    b.ViewHigh = 100;
    const TDrawColumnsProbe cols = b.Run();
    for (int col = 0; col < 10; ++col) {
      EXPECT_EQ(cols.MinClipped(col), col == c.topColumn) << col;
      EXPECT_EQ(cols.MaxClipped(col), col == c.bottomColumn) << col;
    }
  }
}

TEST(FillColumns, RowsFarOutsideTheViewAreClampedTo16Bits) {
  TBuild b;
  // One column holds both samples. Their rows, about -1e9 and 1e9, do not fit 16 bits and must
  // stop at the limits instead of wrapping.
  b.Samples = {1e9, -1e9};
  b.ViewHigh = 2;
  b.Width = 1;
  const TDrawColumnsProbe cols = b.Run();
  EXPECT_EQ(cols[0].Min, -32768);
  EXPECT_EQ(cols[0].Max, 32767);
}

// A value without a row repeats the row before it, row 0 at the start of a build.
TEST(FillColumns, ValuesWithoutARowRepeatThePreviousRow) {
  const struct {
    const char* name;
    std::vector<double> samples;
    int16_t first, middle, last;
  } cases[] = {
      {"NaN between samples", {1, kNaN, 3}, 9, 9, 7},
      {"NaN first", {kNaN, 1, 3}, 0, 9, 7},
      {"infinity", {1, std::numeric_limits<double>::infinity(), 3}, 9, 9, 7},
  };
  for (const auto& c : cases) {
    TBuild b;
    b.Samples = c.samples;
    b.ViewHigh = 3;
    b.Width = 30;
    const TDrawColumnsProbe cols = b.Run();
    // Each sample spans ten columns. Columns 0, 10 and 20 are left out, because there one sample
    // takes over from another.
    for (const auto& [from, row] : {std::pair{1, c.first}, std::pair{11, c.middle}, std::pair{21, c.last}})
      for (int col = from; col < from + 9; ++col) EXPECT_EQ(cols[col].Min, row) << c.name << " " << col;
  }
}

}  // namespace
