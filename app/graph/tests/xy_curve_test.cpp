#include "graph/xy_curve.h"

#include "graph/tests/xy_test_canvas.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr TColor kPen = 0xFFFFFF;

// Entry i of the table is a colour of its own.
std::vector<TColor> ColourTable() {
  std::vector<TColor> table(256);
  for (size_t i = 0; i < table.size(); ++i) table[i] = TColor(i << 16 | (255 - i));
  return table;
}

QImage Draw(TSourceData s0, TSourceData s1, TSourceData s2, int32_t sourceCount, TDrawStyle style,
            TBounds record = {0, 1}) {
  const TDrawScale scale{0, 10};
  TXYTraceInput in;
  in.Sources[0] = &s0;
  in.Sources[1] = &s1;
  in.Sources[2] = &s2;
  in.SourceCount = sourceCount;
  in.Scales[0] = &scale;
  in.Scales[1] = &scale;
  in.Record = record;
  in.DrawStyle = style;
  in.TraceColor = kXYTrace;
  QImage image = BlankCanvas();
  QPainter painter(&image);
  painter.setPen(ToQColor(kPen));
  DrawXY(painter, kXYRect, in, ColourTable());
  return image;
}

// (1, 2) → (5, 2) → (5, 2) → (5, 6): a row and a column, joined at (5, 8) on the canvas.
const std::vector<double> kX{1, 5, 5, 5}, kY{2, 2, 2, 6};

std::vector<std::pair<TPoint, TColor>> Corner(TColor across, TColor up) {
  std::vector<std::pair<TPoint, TColor>> pixels;
  for (int x = 1; x < 5; ++x) pixels.push_back({{x, 8}, across});
  for (int y = 8; y > 4; --y) pixels.push_back({{5, y}, up});
  return pixels;
}

}  // namespace

TEST(XYCurve, LineStylesJoinThePointsAndLeaveTheLastOneUnset) {
  for (TDrawStyle style : {dsNoInterpolation, dsLinearInterpolation})
    EXPECT_EQ(Draw(Float64Source(kY), Float64Source(kX), {}, 2, style), ExpectedCanvas(Corner(kPen, kPen))) << style;
}

TEST(XYCurve, DotsSkipTheFirstSampleAndRepeatedPixels) {
  EXPECT_EQ(Draw(Float64Source(kY), Float64Source(kX), {}, 2, dsDot),
            ExpectedCanvas({{{5, 8}, kXYTrace}, {{5, 4}, kXYTrace}}));
}

TEST(XYCurve, TheShownPartOfTheRecordIsDrawn) {
  // Samples 1 … 3 only: the column from (5, 8).
  const QImage image = Draw(Float64Source(kY), Float64Source(kX), {}, 2, dsNoInterpolation, {1.0 / 3, 1});
  EXPECT_EQ(image, ExpectedCanvas({{{5, 8}, kPen}, {{5, 7}, kPen}, {{5, 6}, kPen}, {{5, 5}, kPen}}));
}

TEST(XYCurve, AColourSourcePicksEachSegmentsTableEntry) {
  const std::vector<TColor> table = ColourTable();
  // -2 → Round(127.5) = 128, -4 → 255; the first sample's colour is never used.
  const std::vector<double> c{7, -2, -2, -4};
  EXPECT_EQ(Draw(Float64Source(kY), Float64Source(kX), Float64Source(c), 3, dsNoInterpolation),
            ExpectedCanvas(Corner(table[128], table[255])));
  // dsDot ignores the colours.
  EXPECT_EQ(Draw(Float64Source(kY), Float64Source(kX), Float64Source(c), 3, dsDot),
            ExpectedCanvas({{{5, 8}, kXYTrace}, {{5, 4}, kXYTrace}}));
}

TEST(XYCurve, UnsignedColourSourcesAlwaysTakeTheFirstEntry) {
  const std::vector<uint8_t> x{0, 255}, y{0, 0}, c{200, 7};
  auto source = [](const std::vector<uint8_t>& v) {
    TSourceData s;
    s.pData = v.data();
    s.DataSize = int64_t(v.size());
    s.dwType = dtUInt8;
    s.MaxVal = 10;
    s.SampleFrequency = 1000;
    return s;
  };
  std::vector<std::pair<TPoint, TColor>> row;
  for (int x = 0; x < 10; ++x) row.push_back({{x, 10}, ColourTable()[0]});
  EXPECT_EQ(Draw(source(y), source(x), source(c), 3, dsNoInterpolation), ExpectedCanvas(row));
}

TEST(XYCurve, AColourSourceShorterThanTheShownPartLeavesThePenColour) {
  const std::vector<double> c{-4, -4, -4, -4};
  TSourceData shortColour = Float64Source(c);
  shortColour.DataSize = 3;
  EXPECT_EQ(Draw(Float64Source(kY), Float64Source(kX), shortColour, 3, dsNoInterpolation),
            ExpectedCanvas(Corner(kPen, kPen)));
}

TEST(XYCurve, TracesThatDrawNothing) {
  TSourceData empty = Float64Source(kY);
  empty.DataSize = 0;
  TSourceData shorter = Float64Source(kY);
  shorter.DataSize = 3;
  TSourceData flat = Float64Source(kY);
  flat.MaxVal = flat.MinVal;
  TSourceData wide = Float64Source(kY);
  wide.dwType = dtInt64;
  const std::vector<std::pair<const char*, std::pair<TSourceData, TSourceData>>> cases{
      {"empty record", {empty, empty}},
      {"sizes differ", {shorter, Float64Source(kX)}},
      {"no value range", {flat, Float64Source(kX)}},
      {"64-bit samples", {wide, Float64Source(kX)}},
  };
  for (const auto& [name, sources] : cases)
    EXPECT_EQ(Draw(sources.first, sources.second, {}, 2, dsNoInterpolation), BlankCanvas()) << name;
  EXPECT_EQ(Draw(Float64Source(kY), Float64Source(kX), {}, 1, dsNoInterpolation), BlankCanvas());
}
