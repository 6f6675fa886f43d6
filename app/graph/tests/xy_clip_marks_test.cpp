/*
 * Checks the marks that DrawXYClipMarks sets on an XY trace where a source flagged as clipped
 * reaches its highest or lowest sample, and the point it returns for the warning symbol. Most
 * tests fill a TXYCase and pass it to Draw, which builds the input, paints on a blank canvas and
 * returns picture and symbol together. On the small canvas a value pair (x, y) lands on pixel (x,
 * 10 - y), so whole pictures can be compared with short pixel lists. A returned symbol and a drawn
 * mark are separate results: a pass can give a symbol and leave the canvas blank.
 */
#include "graph/xy_clip_marks.h"

#include "graph/tests/xy_test_canvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Must differ from kXYTrace, since the pictures tell joined segments from single marks by colour
// alone.
constexpr TColor kWarning = 0xFF6400;

struct TXYCase {
  std::vector<double> Y, X, C;
  // Indexed like the sources: 0 is Y, 1 is X and 2 is the colour.
  uint32_t Flags[3] = {};
  int32_t SourceCount = 2;
  TDrawStyle Style = dsNoInterpolation;
  int64_t ColourSize = -1;  // DataSize of the colour source; -1 its sample count
};

struct TRun {
  QImage Image;
  // Empty when the pass gave up before looking for marks; (0, 0) when it ran and found none.
  std::optional<TPoint> Symbol;
};

// The sources and the scale are taken by value because the input holds only pointers to them; the
// parameters live until the drawing is done. One scale serves both axes.
TRun Draw(const TXYCase& c, TSourceData s0, TSourceData s1, TSourceData s2, TDrawScale scale = {0, 10}) {
  TXYClipInput in;
  in.Trace.Sources[0] = &s0;
  in.Trace.Sources[1] = &s1;
  in.Trace.Sources[2] = &s2;
  in.Trace.SourceCount = c.SourceCount;
  for (int k = 0; k < 3; ++k) in.Flags[k] = c.Flags[k];
  in.Trace.Scales[0] = &scale;
  in.Trace.Scales[1] = &scale;
  in.Trace.DrawStyle = c.Style;
  in.Trace.TraceColor = kXYTrace;
  in.WarningColor = kWarning;
  TRun run{BlankCanvas(), {}};
  QPainter painter(&run.Image);
  run.Symbol = DrawXYClipMarks(painter, kXYRect, in);
  return run;
}

TRun Draw(const TXYCase& c) {
  TSourceData s2 = Float64Source(c.C);
  // Only the stated size shrinks. The samples behind it stay in memory, so a test can put telling
  // values there.
  if (c.ColourSize >= 0) s2.DataSize = c.ColourSize;
  return Draw(c, Float64Source(c.Y), Float64Source(c.X), s2);
}

}  // namespace

// X reaches its maximum of 10 at samples 1, 2, 3 and 5; sample 4 at X = 3 breaks the run. The line
// from (10, 8) to (10, 5) covers rows 8 to 6 in the warning colour, its end and the lone sample 5
// at (10, 3) take the trace colour.
TEST(XYClipMarks, ConsecutiveMarksAtOneExtremeAreJoinedInTheWarningColour) {
  TXYCase c;
  c.Y = {1, 2, 2, 5, 6, 7};
  c.X = {2, 10, 10, 10, 3, 10};
  c.Flags[1] = kWarnHighClipped;
  const TRun run = Draw(c);
  // Samples 1 and 2 share a pixel; the segment from it to sample 3 leaves out its end point.
  EXPECT_EQ(
      run.Image,
      ExpectedCanvas(
          {{{10, 8}, kWarning}, {{10, 7}, kWarning}, {{10, 6}, kWarning}, {{10, 5}, kXYTrace}, {{10, 3}, kXYTrace}}));
  ASSERT_TRUE(run.Symbol);
  EXPECT_EQ(*run.Symbol, (TPoint{10, 3}));
}

TEST(XYClipMarks, SampleFirstIsDrawnOnlyInLineModeWithTwoSourcesAndNeverHoldsTheSymbol) {
  struct Case {
    TDrawStyle style;
    int32_t sources;
    bool firstDrawn;
  };
  for (const Case& k : {Case{dsNoInterpolation, 2, true}, Case{dsLinearInterpolation, 2, true}, Case{dsDot, 2, false},
                        Case{dsNoInterpolation, 3, false}}) {
    TXYCase c;
    // Sample 0 is at the low of X and lands on (0, 9), samples 2 and 3 are at the low of Y and
    // land on (3, 10) and (2, 10). Sample 1 is at no extreme, so nothing joins sample 0 to the
    // others.
    c.Y = {1, 4, 0, 0};
    c.X = {0, 5, 3, 2};
    c.C = {5, 5, 5, 5};
    c.Flags[1] = kWarnLowClipped;
    c.Flags[0] = kWarnLowClipped;
    c.SourceCount = k.sources;
    c.Style = k.style;
    const TRun run = Draw(c);
    // Samples 2 and 3 sit at the low of Y; dots are never joined.
    std::vector<std::pair<TPoint, TColor>> pixels{{{3, 10}, kXYTrace}, {{2, 10}, kXYTrace}};
    if (k.style != dsDot) pixels = {{{3, 10}, kWarning}, {{2, 10}, kXYTrace}};
    if (k.firstDrawn) pixels.push_back({{0, 9}, kXYTrace});
    EXPECT_EQ(run.Image, ExpectedCanvas(pixels)) << k.style << " " << k.sources;
    ASSERT_TRUE(run.Symbol);
    // Holds also where sample 0 is drawn, so the symbol is chosen among the later marks.
    EXPECT_EQ(*run.Symbol, (TPoint{2, 10}));
  }
}

TEST(XYClipMarks, ThirdSourceMarksItsMinimumWhereverTheCurveIs) {
  TXYCase c;
  c.Y = {1, 2, 3, 4};
  c.X = {1, 2, 3, 4};
  // The lowest colour value is 3, at samples 2 and 3, so the extreme comes from the samples
  // themselves. Their places (3, 7) and (4, 6) follow from Y and X, which are not flagged.
  c.C = {5, 7, 3, 3};
  c.SourceCount = 3;
  c.Flags[2] = kWarnLowClipped;
  const TRun run = Draw(c);
  EXPECT_EQ(run.Image, ExpectedCanvas({{{3, 7}, kWarning}, {{4, 6}, kXYTrace}}));
  EXPECT_EQ(*run.Symbol, (TPoint{3, 7}));
}

TEST(XYClipMarks, AColourSourceShorterThanTheShownPartTakesNoPart) {
  TXYCase c;
  c.Y = {1, 2, 3, 4};
  c.X = {1, 2, 3, 4};
  // If the zeros were read they would be the minimum and mark samples 2 and 3.
  c.C = {5, 5, 0, 0};  // only the first two samples belong to the source
  c.ColourSize = 2;
  c.SourceCount = 3;
  c.Flags[2] = kWarnLowClipped;
  const TRun run = Draw(c);
  EXPECT_EQ(run.Image, BlankCanvas());
  ASSERT_TRUE(run.Symbol);
  EXPECT_EQ(*run.Symbol, (TPoint{0, 0}));
}

// Each pair breaks one condition for mapping the trace at all. The high flag is set throughout, so
// a pass that went on would return a symbol, at least the one at the top left.
TEST(XYClipMarks, PassesThatDrawNothingNotEvenTheSymbol) {
  const std::vector<double> four{1, 2, 3, 4}, three{1, 2, 3};
  const TXYCase flagged = [] {
    TXYCase c;
    c.Flags[0] = kWarnHighClipped;
    return c;
  }();
  TSourceData empty = Float64Source(four);
  empty.DataSize = 0;
  TSourceData flat = Float64Source(four);
  flat.MaxVal = flat.MinVal;
  TSourceData wide = Float64Source(four);
  wide.dwType = dtInt64;
  TSourceData offFrequency = Float64Source(four);
  // At 1000 this is a difference of 1e-8, which counts as another frequency. The 1e-10 of
  // nearFrequency below does not.
  offFrequency.SampleFrequency = 1000 * (1 + 1e-11);
  const std::vector<std::pair<const char*, std::pair<TSourceData, TSourceData>>> cases{
      {"empty record", {empty, empty}},
      {"sizes differ", {Float64Source(four), Float64Source(three)}},
      {"frequencies differ", {offFrequency, Float64Source(four)}},
      {"no value range", {flat, Float64Source(four)}},
      {"64-bit samples", {wide, Float64Source(four)}},
  };
  for (const auto& [name, sources] : cases) {
    const TRun run = Draw(flagged, sources.first, sources.second, {});
    EXPECT_EQ(run.Image, BlankCanvas()) << name;
    EXPECT_FALSE(run.Symbol) << name;
  }
  TSourceData nearFrequency = Float64Source(four);
  nearFrequency.SampleFrequency = 1000 * (1 + 1e-13);
  EXPECT_TRUE(Draw(flagged, nearFrequency, Float64Source(four), {}).Symbol);
}

TEST(XYClipMarks, FlagsWithoutClippingBitsPlaceTheSymbolAtTheTopLeft) {
  TXYCase c;
  // The samples lie in three corners of the canvas, at extremes of both sources, so marks would
  // show if the flag value counted as clipping.
  c.Y = {10, 10, 0};
  c.X = {0, 10, 10};
  c.Flags[0] = 0x20;
  c.Flags[1] = 0x20;
  const TRun run = Draw(c);
  EXPECT_EQ(run.Image, BlankCanvas());
  ASSERT_TRUE(run.Symbol);
  EXPECT_EQ(*run.Symbol, (TPoint{0, 0}));
}

TEST(XYClipMarks, NaNIsNeverAMarkAndFarValuesAreClamped) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TXYCase c;
  // Y has its maximum at samples 1 and 2, X at sample 3. Samples 2 and 3 are neighbours but sit at
  // different extremes, so no line runs from the far mark to (4, 5).
  c.Y = {nan, 1e30, 1e30, 5};
  c.X = {1, 2, 3, 4};
  c.Flags[0] = kWarnHighClipped;
  c.Flags[1] = kWarnHighClipped;
  const TRun run = Draw(c);
  // The far marks sit on row -2147483647; the segment between them lies off the canvas.
  EXPECT_EQ(run.Image, ExpectedCanvas({{{4, 5}, kXYTrace}}));
  EXPECT_EQ(*run.Symbol, (TPoint{4, 5}));
}

TEST(XYClipMarks, AScaleWithoutSpanMapsAThousandPixelsPerUnit) {
  const std::vector<double> y{1, 1}, x{5, 5.001};
  // The horizontal scale has equal ends, so its span of 0 cannot be a divisor and 0.001 takes its
  // place. Sample 0 at 5 lands on column 0 and is no maximum.
  TDrawScale vertical{0, 10}, flat{5, 5};
  TXYClipInput in;
  TSourceData s0 = Float64Source(y), s1 = Float64Source(x);
  in.Trace.Sources[0] = &s0;
  in.Trace.Sources[1] = &s1;
  in.Trace.SourceCount = 2;
  in.Flags[1] = kWarnHighClipped;
  in.Trace.Scales[0] = &vertical;
  in.Trace.Scales[1] = &flat;
  in.Trace.TraceColor = kXYTrace;
  QImage image = BlankCanvas();
  QPainter painter(&image);
  const std::optional<TPoint> symbol = DrawXYClipMarks(painter, kXYRect, in);
  painter.end();
  // X = 10 · (v − 5) / 0.001: the sample at 5.001 lands on column 10.
  EXPECT_EQ(image, ExpectedCanvas({{{10, 9}, kXYTrace}}));
  EXPECT_EQ(*symbol, (TPoint{10, 9}));
}

TEST(XYClipMarks, ThePenIsLeftAsItWas) {
  QImage image = BlankCanvas();
  QPainter painter(&image);
  // Colour, width, dash pattern and composition mode all differ from the painter's defaults, so a
  // reset to defaults would be noticed as well as a change left behind.
  const QPen pen(Qt::red, 3, Qt::DashLine);
  painter.setPen(pen);
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  const std::vector<double> v{1, 10, 10};
  TSourceData s = Float64Source(v);
  TDrawScale scale{0, 10};
  TXYClipInput in;
  in.Trace.Sources[0] = &s;
  in.Trace.Sources[1] = &s;
  in.Trace.SourceCount = 2;
  in.Flags[0] = kWarnHighClipped;
  in.Trace.Scales[0] = &scale;
  in.Trace.Scales[1] = &scale;
  DrawXYClipMarks(painter, kXYRect, in);
  EXPECT_EQ(painter.pen(), pen);
  EXPECT_EQ(painter.compositionMode(), QPainter::RasterOp_SourceXorDestination);
}
