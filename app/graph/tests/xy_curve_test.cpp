/*
 * Checks how DrawXY turns two sources, and a third for colour, into lines or dots. The first tests
 * draw a four-sample curve on a small canvas and compare it with pixel lists worked out by hand.
 * The later ones build long noisy records in each sample type and draw them three ways, through
 * the painter, by direct pixel writes and through a coverage map, and ask for equal pictures.
 * DrawXY returns whether it touched the canvas; when it filled the coverage map instead,
 * FillCoverageAndClear has to follow before the curve can be seen.
 */
#include "graph/xy_curve.h"

#include "coregui/routines/image_xor.h"
#include "graph/tests/xy_test_canvas.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Differs from kXYTrace, so a picture shows whether the painter's pen or the trace colour was
// used: lines take the pen, dots the trace colour.
constexpr TColor kPen = 0xFFFFFF;

// Entry i of the table is a colour of its own.
std::vector<TColor> ColourTable() {
  std::vector<TColor> table(256);
  // For example, entry 128 is 0x80007F and entry 255 is 0xFF0000, so a wrong index is seen as a
  // wrong colour.
  for (size_t i = 0; i < table.size(); ++i) table[i] = TColor(i << 16 | (255 - i));
  return table;
}

// With ACoverage, the canvas's own pixels; APainted takes what DrawXY returns.
QImage Draw(TSourceData s0, TSourceData s1, TSourceData s2, int32_t sourceCount, TDrawStyle style,
            TBounds record = {0, 1}, QImage* ACoverage = nullptr, bool* APainted = nullptr) {
  // Value v lands on column v or row 10 - v. The input keeps pointers to this scale and to the
  // parameters, which all outlive the call of DrawXY.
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
  const bool painted = DrawXY(painter, kXYRect, in, ColourTable(), ACoverage);
  if (APainted) *APainted = painted;
  return image;
}

QImage BlankCoverage() {
  // One grey byte per canvas pixel, of the canvas's size; 0 means not covered.
  QImage coverage(BlankCanvas().size(), QImage::Format_Grayscale8);
  coverage.fill(0);
  return coverage;
}

// (1, 2) → (5, 2) → (5, 2) → (5, 6): a row and a column, joined at (5, 8) on the canvas.
const std::vector<double> kX{1, 5, 5, 5}, kY{2, 2, 2, 6};

// The row covers columns 1 to 4 and the column rows 8 to 5. The joint (5, 8) belongs to the second
// line, because a line leaves out its end, and the curve's last point (5, 4) stays unset.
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

TEST(XYCurve, ACurveInThePensColourMarksItsShortLinesInTheCoverageAndLeavesTheCanvas) {
  QImage coverage = BlankCoverage();
  // Starts as true so that the false expected below must come from DrawXY.
  bool painted = true;
  EXPECT_EQ(Draw(Float64Source(kY), Float64Source(kX), {}, 2, dsLinearInterpolation, {0, 1}, &coverage, &painted),
            BlankCanvas());
  EXPECT_FALSE(painted);
  QImage laid = BlankCanvas();
  // Lays the marked pixels onto the canvas in the pen's colour and empties the map, which the loop
  // below relies on when it compares it with a blank one.
  ASSERT_TRUE(FillCoverageAndClear(laid, coverage, ToQColor(kPen).rgb()));
  EXPECT_EQ(laid, ExpectedCanvas(Corner(kPen, kPen)));

  // Colours and dots go to the canvas, the coverage untouched.
  const std::vector<double> c{7, -2, -2, -4};
  for (const TDrawStyle style : {dsNoInterpolation, dsDot}) {
    // It is enough here that something was painted; the exact pixels of coloured lines and dots
    // are compared in other tests.
    EXPECT_NE(Draw(Float64Source(kY), Float64Source(kX), Float64Source(c), 3, style, {0, 1}, &coverage, &painted),
              BlankCanvas())
        << style;
    EXPECT_TRUE(painted) << style;
    EXPECT_EQ(coverage, BlankCoverage()) << style;
  }
}

// Sample 0 at (1, 8) is left out, samples 1 and 2 share (5, 8), and sample 3 gives (5, 4). The
// last sample is set here, unlike in the line styles.
TEST(XYCurve, DotsSkipTheFirstSampleAndRepeatedPixels) {
  EXPECT_EQ(Draw(Float64Source(kY), Float64Source(kX), {}, 2, dsDot),
            ExpectedCanvas({{{5, 8}, kXYTrace}, {{5, 4}, kXYTrace}}));
}

// A third of the way through four samples is 1/3 · 3 = 1, the index of the first sample shown.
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

// Entries above 0 need values below zero, which an unsigned source cannot hold, so 200 and 7 give
// the same colour. The line runs along row 10 from column 0 and leaves out column 10.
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
  // Every sample would select entry 255. With one sample fewer than shown the source is ignored as
  // a whole, also for the segments it does cover.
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
  // Only the type tag changes. The data are doubles, also eight bytes each, so the size still fits
  // and the type alone decides.
  wide.dwType = dtInt64;
  const std::vector<std::pair<const char*, std::pair<TSourceData, TSourceData>>> cases{
      {"empty record", {empty, empty}},
      {"sizes differ", {shorter, Float64Source(kX)}},
      {"no value range", {flat, Float64Source(kX)}},
      {"64-bit samples", {wide, Float64Source(kX)}},
  };
  for (const auto& [name, sources] : cases)
    EXPECT_EQ(Draw(sources.first, sources.second, {}, 2, dsNoInterpolation), BlankCanvas()) << name;
  // One source gives no second coordinate, so there is no curve.
  EXPECT_EQ(Draw(Float64Source(kY), Float64Source(kX), {}, 1, dsNoInterpolation), BlankCanvas());
}

namespace {

struct TXYRecord {
  const char* Name = "";
  // Raw bytes, so that one record type can hold samples of any type; Type says how to read them.
  // The index is that of the sources: Y, X, colour.
  std::vector<uint8_t> Bytes[3];
  uint32_t Type = dtInt16;
  int64_t Count = 0;
  double MinVal = -1, MaxVal = 1;
};

// Integer values are limited to the range of T before the cast, since converting a double that
// does not fit is undefined. This happens: the jumps of the Int16 record reach 30000 · 1.65 =
// 49500, above 32767.
template <class T>
void StoreValues(TXYRecord& ARecord, int AAxis, const std::vector<double>& AValues) {
  ARecord.Bytes[AAxis].resize(AValues.size() * sizeof(T));
  auto* out = reinterpret_cast<T*>(ARecord.Bytes[AAxis].data());
  for (size_t i = 0; i < AValues.size(); ++i) {
    if constexpr (std::is_integral_v<T>)
      out[i] = T(std::clamp(AValues[i], double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max())));
    else
      out[i] = T(AValues[i]);
  }
  // Holds for all three axes only because they are stored with the same length.
  ARecord.Count = int64_t(AValues.size());
}

// A Lissajous figure with noise in the codes of T: most samples move a few pixels, some jump.
template <class T>
TXYRecord Lissajous(const char* AName, uint32_t AType, double AAmplitude, double AMiddle) {
  TXYRecord record;
  record.Name = AName;
  record.Type = AType;
  // A fixed seed, and unsigned arithmetic that wraps by definition, make the records the same in
  // every run.
  uint64_t r = 17;
  for (int axis = 0; axis < 3; ++axis) {
    std::vector<double> v(20000);
    for (size_t i = 0; i < v.size(); ++i) {
      r = r * 6364136223846793005ull + 1442695040888963407ull;
      // The top 24 bits give a number from 0 up to 1. After the shift and the factor the noise
      // stays within 0.015 either way, but within 0.75 at every 997th sample, which makes the long
      // lines.
      const double noise = (double(r >> 40) / double(1 << 24) - 0.5) * (i % 997 == 0 ? 1.5 : 0.03);
      const double phase = 6.283185307179586 * (axis + 2) * double(i) / double(v.size()) + axis;
      v[i] = AMiddle + AAmplitude * (0.9 * std::sin(phase) + noise);
      // Runs between -4 and 0. For unsigned types StoreValues turns all of it into 0.
      if (axis == 2) v[i] = -2 - 2 * std::sin(double(i) / 300);  // the colour: across the whole table
    }
    StoreValues<T>(record, axis, v);
  }
  // For integers the full code range of T stands for -1 to 1. Floating samples are values
  // themselves, so their range is set around the middle: 1 ± 3 gives -2 to 4.
  if constexpr (std::is_integral_v<T>) {
    record.MinVal = -1;
    record.MaxVal = 1;
  } else {
    record.MinVal = AMiddle - AAmplitude;
    record.MaxVal = AMiddle + AAmplitude;
  }
  return record;
}

// The curve through the painter (an image with alpha takes no pixel writes), through the pixels,
// and through the pixels of a coverage map filled in the pen's colour afterwards, all on the
// same opaque picture.
struct TThreeWays {
  QImage Painted, Written, Covered;
};
TThreeWays ThreeWays(const TXYRecord& ARecord, const TDrawScale (&AScales)[2], TBounds AShown, int32_t ASources,
                     bool bClip) {
  TSourceData data[3];
  TXYTraceInput in;
  for (int k = 0; k < 3; ++k) {
    data[k].pData = ARecord.Bytes[k].data();
    data[k].DataSize = ARecord.Count;
    data[k].dwType = ARecord.Type;
    data[k].MinVal = ARecord.MinVal;
    data[k].MaxVal = ARecord.MaxVal;
    data[k].SampleFrequency = 1e6;
    in.Sources[k] = &data[k];
  }
  in.SourceCount = ASources;
  in.Scales[0] = &AScales[0];
  in.Scales[1] = &AScales[1];
  in.Record = AShown;
  in.DrawStyle = dsLinearInterpolation;
  const auto draw = [&](QImage::Format AFormat, bool ACovered) {
    QImage image(420, 300, AFormat);
    // The fill makes the format with alpha opaque too, so all three ways start from the same
    // picture.
    image.fill(Qt::black);
    QImage coverage(image.size(), QImage::Format_Grayscale8);
    coverage.fill(0);
    QPainter painter(&image);
    painter.setPen(QPen(ToQColor(kPen), 1));
    // Smaller than the target rectangle, so direct writes and the coverage map must keep to the
    // painter's clip as well.
    if (bClip) painter.setClipRect(QRect(40, 30, 300, 200));
    DrawXY(painter, TRect{10, 5, 409, 294}, in, ColourTable(), ACovered ? &coverage : nullptr);
    // Ended before the image is filled from the map, so that no painter is active on it while its
    // pixels change.
    painter.end();
    if (ACovered) {
      EXPECT_TRUE(FillCoverageAndClear(image, coverage, ToQColor(kPen).rgb()));
    }
    // QImage compares unequal when the formats differ, so every result is brought to one format.
    return image.convertToFormat(QImage::Format_RGB32);
  };
  return {draw(QImage::Format_ARGB32_Premultiplied, false), draw(QImage::Format_RGB32, false),
          draw(QImage::Format_RGB32, true)};
}

}  // namespace

TEST(XYCurve, ThePixelsOfALongCurveAreThoseThePainterDraws) {
  const TXYRecord records[] = {
      Lissajous<int16_t>("Int16", dtInt16, 30000, 0),        Lissajous<int8_t>("Int8", dtInt8, 120, 0),
      Lissajous<uint16_t>("UInt16", dtUInt16, 30000, 32768), Lissajous<int32_t>("Int32", dtInt32, 2e9, 0),
      Lissajous<uint32_t>("UInt32", dtUInt32, 2e9, 2.1e9),   Lissajous<float>("Float32", dtFloat32, 3, 1),
      Lissajous<double>("Float64", dtFloat64, 3, 1),
  };
  struct TView {
    const char* Name;
    TDrawScale Scales[2];
    TBounds Shown{0, 1};
    bool Clip = false;
  };
  const TView views[] = {
      {"whole", {{-1, 1}, {-1, 1}}},
      {"reversed", {{1, -1}, {1, -1}}},
      {"zoomed in, lines leave the picture", {{-0.2, 0.3}, {0.1, 0.4}}},
      {"part of the record", {{-1, 1}, {-1, 1}}, {0.3, 0.55}},
      {"clipped painter", {{-1, 1}, {-1, 1}}, {0, 1}, true},
      {"window without width", {{0.5, 0.5}, {-1, 1}}},
  };
  // Seven records, six views and two source counts make 84 combinations. With two sources the
  // third way tests the coverage map; with three the coloured curve goes straight to the image and
  // the map adds nothing.
  for (const TXYRecord& record : records)
    for (const TView& view : views)
      for (const int32_t sources : {2, 3}) {
        const TThreeWays ways = ThreeWays(record, view.Scales, view.Shown, sources, view.Clip);
        EXPECT_EQ(ways.Written, ways.Painted) << record.Name << ", " << view.Name << ", " << sources << " sources";
        EXPECT_EQ(ways.Covered, ways.Painted) << record.Name << ", " << view.Name << ", " << sources << " sources";
      }
}

TEST(XYCurve, NaNsAndInfinitiesDrawAsThePainterDrawsThem) {
  TXYRecord record = Lissajous<double>("gaps", dtFloat64, 3, 1);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  auto* x = reinterpret_cast<double*>(record.Bytes[1].data());
  auto* y = reinterpret_cast<double*>(record.Bytes[0].data());
  for (int64_t i = 0; i < record.Count; ++i) {
    // The first gap covers samples 0 to 19, so the curve also starts without a valid point.
    if (i % 1000 < 20) x[i] = nan;  // a gap of twenty samples in every thousand
    // 1777 is odd, so the signs alternate: sample 5 gets plus infinity, sample 1782 minus
    // infinity.
    if (i % 1777 == 5) y[i] = i % 2 ? inf : -inf;
    // Negated because the mapping sends a NaN to the limit of its sign, so both kinds have to
    // occur.
    if (i % 2311 == 9) y[i] = -nan;
  }
  for (const int32_t sources : {2, 3}) {
    const TThreeWays ways = ThreeWays(record, {{-2, 4}, {-2, 4}}, {0, 1}, sources, false);
    EXPECT_EQ(ways.Written, ways.Painted) << sources << " sources";
    EXPECT_EQ(ways.Covered, ways.Painted) << sources << " sources";
  }
}
