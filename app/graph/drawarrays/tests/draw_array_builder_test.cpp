// SPDX-License-Identifier: GPL-3.0-or-later
// The builder: where the data columns lie, what lies outside them, and the write gap.
#include "core/routines/raw_data_types.h"
#include "draw_columns_probe.h"
#include "graph/drawarrays/draw_array_builder.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Each sample is the product i * step rather than a running sum, so rounding errors do not add up
// along the ramp.
std::vector<double> Ramp(int n, double step) {
  std::vector<double> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = i * step;
  return v;
}

// The input keeps the address of AData, so the record must outlive every build made from this
// input; a temporary passed here would leave Source dangling. Both scales stay as TDrawArrayInput
// sets them until a test fills them in.
TDrawArrayInput InputFor(const TSourceData& AData, int32_t AHeight) {
  TDrawArrayInput in;
  in.Source = &AData;
  in.Height = AHeight;
  return in;
}

// 1000 samples in 100 columns give ten per column, and the rise of 1/999 per sample is about a
// tenth of a row on 101 rows. Sample 9 has value 0.009 and lands on row 100 - 0.9, rounded to 99.
// Column 1 begins again with sample 9, so neighbouring columns share a row.
TEST(DrawArrayBuilder, DenseRampGivesOneRowStepPerColumn) {
  const std::vector<double> ramp = Ramp(1000, 1.0 / 999);
  TSourceData d = TimeRecord(ramp, dtFloat64, 0, 1);
  d.SampleFrequency = 1000;
  TDrawArrayInput in = InputFor(d, 101);
  in.HasBottomScale = in.HasValueScale = true;
  in.Bottom = in.Value = LinearScale(0, 1);
  TDrawColumnsProbe cols(100);
  BuildDrawColumns(in, cols.Out());
  // Rows count downwards: Min is the top row and belongs to the largest value, Max the bottom row
  // and belongs to the smallest.
  const struct {
    int column;
    int16_t min, max;
  } expected[] = {{0, 99, 100}, {1, 98, 99}, {50, 49, 50}, {99, 0, 1}};
  for (const auto& e : expected) {
    EXPECT_EQ(cols[e.column].Min, e.min) << e.column;
    EXPECT_EQ(cols[e.column].Max, e.max) << e.column;
  }
  EXPECT_TRUE(cols.GuardsIntact());
}

TEST(DrawArrayBuilder, RotatesOldAndNewAndEmptiesNewWithoutData) {
  TDrawList list;
  list.Old = TDrawArray(5, TMinMax{1, 2});
  list.New = TDrawArray(5, TMinMax{3, 4});
  list.NewMinClipped = list.NewMaxClipped = TBooleanArray(5, false);
  // With no samples the former New entries (3, 4) must still move to Old, while New is filled with
  // the empty marker, Min -1 and Max -2, and keeps its five entries.
  const TSourceData d;  // DataSize 0
  CalcDrawMinMax(list, InputFor(d, 10));
  ASSERT_EQ(list.Old.size(), 5);
  ASSERT_EQ(list.New.size(), 5);
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(list.Old[c].Min, 3);
    EXPECT_EQ(list.New[c].Min, -1);
    EXPECT_EQ(list.New[c].Max, -2);
  }
}

// Cases where no column shows a sample: every column is empty and no column routine wrote a flag.
TEST(DrawArrayBuilder, ShowsNothingWhereNoSampleIsVisible) {
  const std::vector<double> samples = Ramp(10, 1);
  const std::vector<uint64_t> wide(10, 7);
  struct Case {
    const char* name;
    bool nullData;
    bool bottom;
    TDrawScale bottomScale;
    double sampleFrequency;
    bool valueScale;
    bool unsigned64;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // In the last case the view collapses at -10 + 0.25 * 20 = -5, left of the data, which starts at
  // x 0. The infinite sample frequency squeezes all ten samples into an x range of width 0.
  const Case cases[] = {
      {"null data pointer", true, false, {}, 1, false, false},
      {"data right of the view", false, true, LinearScale(-20, -5), 1, false, false},
      {"data left of the view", false, true, LinearScale(20, 30), 1, false, false},
      {"64-bit unsigned samples", false, false, {}, 1, false, true},
      {"data range of zero width", false, false, {}, inf, false, false},
      {"value range of zero width", false, false, {}, 1, true, false},
      {"view of zero width before the data", false, true, {-10, 10, atLinear, {0.25, 0.25}}, 1, false, false},
  };
  for (const Case& c : cases) {
    TSourceData d = c.unsigned64 ? TimeRecord(wide, dtUInt64, 0, 1) : TimeRecord(samples, dtFloat64, 0, 9);
    if (c.nullData) d.pData = nullptr;
    d.SampleFrequency = c.sampleFrequency;
    // The record reports both extremes as clipped and every flag starts true. A column routine
    // would write false for columns without an extreme, so flags that are still true show that
    // none ran.
    d.MinClipped = d.MaxClipped = true;
    TDrawArrayInput in = InputFor(d, 50);
    in.HasBottomScale = c.bottom;
    in.Bottom = c.bottomScale;
    in.HasValueScale = c.valueScale;
    // The range 5..5 has an effect just in the case that switches the value scale on.
    in.Value = LinearScale(5, 5);
    TDrawColumnsProbe cols(20);
    cols.SetFlags(true);
    BuildDrawColumns(in, cols.Out());
    EXPECT_TRUE(cols.AllEmpty()) << c.name;
    for (int col = 0; col < 20; ++col) EXPECT_TRUE(cols.MinClipped(col) && cols.MaxClipped(col)) << c.name;
    EXPECT_TRUE(cols.GuardsIntact()) << c.name;
  }
}

// A view without width inside the data, and a source without sample frequency whose data spans
// -1e50 to 1e50 (so the view of 0..1 sits on its middle sample), show one sample everywhere.
TEST(DrawArrayBuilder, ViewWithoutWidthShowsOneSampleInEveryColumn) {
  const std::vector<double> samples = Ramp(100, 1);
  // Values 0..99 over 100 rows put value v on row 99 - v. The zero-width view sits at x 0.45 * 10
  // = 4.5, between samples 4 and 5, and must show sample 4 on row 95.
  const struct {
    const char* name;
    double sampleFrequency;
    TDrawScale bottom;
    int16_t row;
  } cases[] = {
      {"zero-width view", 1, {0, 10, atLinear, {0.45, 0.45}}, 99 - 4},
      {"no sample frequency", 0, LinearScale(0, 1), 99 - 50},
  };
  for (const auto& c : cases) {
    TSourceData d = TimeRecord(samples, dtFloat64, 0, 99);
    d.SampleFrequency = c.sampleFrequency;
    TDrawArrayInput in = InputFor(d, 100);
    in.HasBottomScale = true;
    in.Bottom = c.bottom;
    // Even with interpolation asked for, the expected row belongs to a whole sample, not to the
    // value 4.5 halfway along the line.
    in.DrawStyle = dsLinearInterpolation;
    TDrawColumnsProbe cols(10);
    BuildDrawColumns(in, cols.Out());
    for (int col = 0; col < 10; ++col) {
      EXPECT_EQ(cols[col].Min, c.row) << c.name << " " << col;
      EXPECT_EQ(cols[col].Max, c.row) << c.name << " " << col;
    }
  }
}

// Draws the lowest and the highest code of T in two columns without any scale. The lowest code
// must reach the bottom row 100 and the highest row 0, whatever AMinVal and AMaxVal are, because
// the record's own value range then fills the height.
template <class T>
void ExpectCodeRows(uint32_t AType, double AMinVal, double AMaxVal) {
  const std::vector<T> codes{std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
  const TSourceData d = TimeRecord(codes, AType, AMinVal, AMaxVal);
  TDrawColumnsProbe cols(2);
  BuildDrawColumns(InputFor(d, 101), cols.Out());
  // Column 1 overlaps column 0 by its last sample.
  EXPECT_EQ(cols[0].Min, 100) << AType;
  EXPECT_EQ(cols[0].Max, 100) << AType;
  EXPECT_EQ(cols[1].Min, 0) << AType;
  EXPECT_EQ(cols[1].Max, 100) << AType;
}

// The value ranges differ in sign and width, so a row that depended on them would show up as a
// mismatch.
TEST(DrawArrayBuilder, RawCodesSpanTheHeightWithoutValueScale) {
  ExpectCodeRows<int8_t>(dtInt8, -1, 1);
  ExpectCodeRows<uint16_t>(dtUInt16, 0, 5);
  ExpectCodeRows<int32_t>(dtInt32, -10, 10);
  ExpectCodeRows<uint8_t>(dtUInt8, 2, 3);
}

TEST(DrawArrayBuilder, WriteGapEmptiesColumnsAndWrapsAtTheRightEdge) {
  const std::vector<double> samples = Ramp(1000, 0.001);
  // The gap is width / 50 columns wide, at least one. Sample 500 of 1000 falls on column 50 of
  // 100, giving columns 50 and 51. With 49 columns it falls on 24.5, so column 24 alone is
  // emptied. Sample 1000 falls just past the right edge, and both gap columns wrap round to 0 and
  // 1.
  const struct {
    int width;
    int64_t gapPosition;
    std::vector<int> empty;
  } cases[] = {
      {100, 500, {50, 51}},
      {49, 500, {24}},
      {100, 1000, {0, 1}},
  };
  for (const auto& c : cases) {
    TSourceData d = TimeRecord(samples, dtFloat64, 0, 1);
    d.SampleFrequency = 1000;
    d.GapPosition = c.gapPosition;
    TDrawArrayInput in = InputFor(d, 101);
    in.HasBottomScale = true;
    in.Bottom = LinearScale(0, 1);
    TDrawColumnsProbe cols(c.width);
    BuildDrawColumns(in, cols.Out());
    for (int col = 0; col < c.width; ++col) {
      const bool inGap = std::find(c.empty.begin(), c.empty.end(), col) != c.empty.end();
      EXPECT_EQ(cols.IsEmpty(col), inGap) << c.width << " " << c.gapPosition << " " << col;
    }
  }
}

// Bin 0 lies at frequency 0, which has no logarithm, so the drawn data must start with bin 1 at x
// 1.
TEST(DrawArrayBuilder, SpectrumFromZeroStartsAtItsFirstBinOnALogarithmicScale) {
  const std::vector<double> bins = Ramp(100, 0.01);
  TSourceData d = TimeRecord(bins, dtFloat64, 0, 1);
  d.Domain = dmFrequency;
  d.BinsPerHz = 1;
  TDrawArrayInput in = InputFor(d, 101);
  in.GraphType = gtFrequency;
  in.HasBottomScale = true;
  in.Bottom = TDrawScale{0.5, 100, atLog, {0, 1}};
  TDrawColumnsProbe cols(100);
  BuildDrawColumns(in, cols.Out());
  // ln(1 / 0.5) / ln(100 / 0.5) of 100 columns: the data starts in column 13.
  for (int col = 0; col < 13; ++col) EXPECT_TRUE(cols.IsEmpty(col)) << col;
  for (int col = 13; col < 100; ++col) EXPECT_FALSE(cols.IsEmpty(col)) << col;
  EXPECT_TRUE(cols.GuardsIntact());
}

// The ten samples cover x 0 to 10 and each column is one unit wide. The data ends exactly on the
// left edge of column 10, which must stay empty instead of repeating the last sample.
TEST(DrawArrayBuilder, DataEndingOnAColumnBoundaryEndsOneColumnBefore) {
  const std::vector<double> samples = Ramp(10, 1);
  const TSourceData d = TimeRecord(samples, dtFloat64, 0, 9);
  TDrawArrayInput in = InputFor(d, 10);
  in.HasBottomScale = true;
  in.Bottom = LinearScale(0, 20);
  TDrawColumnsProbe cols(20);
  BuildDrawColumns(in, cols.Out());
  for (int col = 0; col < 20; ++col) EXPECT_EQ(cols.IsEmpty(col), col >= 10) << col;
}

// Every sample type is drawn on a logarithmic bottom scale.
TEST(DrawArrayBuilder, EveryTypeIsDrawnOnALogarithmicScale) {
  const std::vector<int16_t> codes(200, int16_t(0));
  TSourceData d = TimeRecord(codes, dtInt16, -1, 1);
  d.Domain = dmFrequency;
  // Starting at 1 keeps the first bin off 0, and 200 bins of one unit then reach exactly to 201,
  // the end of the scale.
  d.StartVal = 1;
  TDrawArrayInput in = InputFor(d, 101);
  in.GraphType = gtFrequency;
  in.HasBottomScale = true;
  in.Bottom = TDrawScale{1, 201, atLog, {0, 1}};
  TDrawColumnsProbe cols(50);
  BuildDrawColumns(in, cols.Out());
  // Code 0 sits half a code above the middle of -32768..32767.
  for (int col = 0; col < 50; ++col) {
    EXPECT_EQ(cols[col].Min, 50) << col;
    EXPECT_EQ(cols[col].Max, 50) << col;
  }
}

// Sample indexes are 64-bit: a view near the end of more than 2^31 samples shows those samples.
TEST(DrawArrayBuilder, AddressesDataBeyondTwoGigasamples) {
  const int64_t n = (int64_t(1) << 31) + 1000, at = int64_t(1) << 31;
  // Untouched anonymous pages read as zero, and MAP_NORESERVE asks for no swap to be set aside, so
  // a record of over 2 GiB costs little real memory.
  void* memory = mmap(nullptr, size_t(n), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto* codes = static_cast<int8_t*>(memory);
  // The view from at + 100 to at + 900 puts 100 samples in each of 8 columns, so the two marks
  // fall in columns 0 and 7. Code 100 stands for -1 + 228 * 2 / 255 = 0.788, which is row 100 -
  // 78.8, rounded to 21. Code -100 gives -0.780 and row 178. The zero codes around them give 99.6,
  // row 100.
  codes[at + 150] = 100;
  codes[at + 850] = -100;
  TSourceData d;
  d.pData = codes;
  d.DataSize = n;
  d.dwType = dtInt8;
  d.MinVal = -1;
  d.MaxVal = 1;
  d.SampleFrequency = 1;
  TDrawArrayInput in = InputFor(d, 201);
  in.HasBottomScale = true;
  in.Bottom = TDrawScale{0, double(n), atLinear, {double(at + 100) / double(n), double(at + 900) / double(n)}};
  TDrawColumnsProbe cols(8);
  BuildDrawColumns(in, cols.Out());
  // The samples must stay mapped until the build has read them; the checks below need just the
  // rows in cols.
  munmap(memory, size_t(n));
  EXPECT_EQ(cols[0].Min, 21);
  EXPECT_EQ(cols[0].Max, 100);
  EXPECT_EQ(cols[3].Min, 100);
  EXPECT_EQ(cols[3].Max, 100);
  EXPECT_EQ(cols[7].Min, 100);
  EXPECT_EQ(cols[7].Max, 178);
}

}  // namespace
