/*
 * Compares what the screen and print painters leave on a canvas with known results: pixels of a
 * QImage for raised polylines, recorded calls for dotted lines, triangles and polygons. For
 * polylines and dotted lines the expected values come from a Python script, which gets the case
 * tables as text on its standard input and answers with one block per case name. The same tables
 * feed both sides, so a new row is compared without further code. The remaining tests hold literal
 * coordinates and do not need python3.
 */
#include "graph/trigger_painters.h"

#include "graph/tests/recording_trigger_canvas.h"
#include "graph/trigger_canvas.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStringList>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

struct TPolylineStep {
  bool Move;
  int X, Y;
  bool Flag;  // rounded start for a move, end for a line
};

// Name is the key by which the script's answer is found again. It must be unique, since blocks of
// the same name would run together in one entry.
struct TPolylineCase {
  const char* Name;
  bool SwitchXY;
  std::vector<TPolylineStep> Steps;
};

// Rows 0, 1 and 2 are also used by index in the test with literal pixels, so new cases belong at
// the end.
const std::vector<TPolylineCase>& PolylineCases() {
  static const std::vector<TPolylineCase> cases = {
      {"first_segment", false, {{true, 2, 5, false}, {false, 12, 5, false}}},
      {"right_down_right",
       false,
       {{true, 2, 3, false}, {false, 6, 3, false}, {false, 6, 8, false}, {false, 10, 8, false}}},
      {"zero_length_stub", false, {{true, 5, 5, false}, {false, 5, 5, false}}},
      {"rounded_ends", false, {{true, 3, 4, true}, {false, 9, 4, false}, {false, 9, 12, true}}},
      {"rising_step", false, {{true, 1, 14, true}, {false, 4, 14, false}, {false, 4, 4, false}, {false, 7, 4, true}}},
      {"left_up_left", false, {{true, 14, 3, true}, {false, 9, 3, false}, {false, 9, 10, false}, {false, 3, 10, true}}},
      {"exchanged_step", true, {{true, 1, 14, true}, {false, 4, 14, false}, {false, 4, 4, false}, {false, 7, 4, true}}},
      {"straight_on", false, {{true, 2, 6, false}, {false, 7, 6, false}, {false, 13, 6, false}}},
  };
  return cases;
}

struct TDottedCase {
  const char* Name;
  bool SwitchXY;
  int PenWidth;
  int X0, Y0, X1, Y1;
};

const TDottedCase kDottedCases[] = {
    {"vertical_width_4", false, 4, 3, 2, 3, 20},
    {"upwards_width_3", false, 3, 5, 30, 5, 4},
    {"horizontal_exchanged", true, 4, 2, 7, 25, 7},
    {"length_0", false, 4, 3, 3, 3, 3},
    {"slanted", false, 4, 0, 0, 10, 10},
};

// What the rendition prints per case: the lines between "case NAME" and "end".
std::map<std::string, std::vector<std::string>> RunReference(const QString& input) {
  QProcess python;
  python.start(QStringLiteral("python3"), {QStringLiteral(LUMETRA_GRAPH_TESTS_DIR "/trigger_painters_reference.py")});
  // An empty map tells the callers that python3 did not start; they skip the test rather than fail
  // it.
  if (!python.waitForStarted(20000)) return {};
  python.write(input.toUtf8());
  // Gives the script its end of file, without which a script that reads to the end would never
  // finish.
  python.closeWriteChannel();
  python.waitForFinished(20000);
  std::map<std::string, std::vector<std::string>> result;
  std::string current;
  for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
    const std::string text = line.trimmed().toStdString();
    // rfind from position 0 tests for the prefix alone. Indexing the map with the name creates the
    // entry even when no line follows, so a case that draws nothing is still found and compares
    // equal to an empty list.
    if (text.rfind("case ", 0) == 0)
      current = text.substr(5), result[current];
    else if (text != "end" && !text.empty())
      result[current].push_back(text);
  }
  return result;
}

QString PolylineInput() {
  QString input;
  for (const TPolylineCase& c : PolylineCases()) {
    input += QStringLiteral("case %1 %2\n").arg(QLatin1String(c.Name)).arg(int(c.SwitchXY));
    for (const TPolylineStep& s : c.Steps)
      input += QStringLiteral("%1 %2 %3 %4\n").arg(s.Move ? "move" : "line").arg(s.X).arg(s.Y).arg(int(s.Flag));
    input += QStringLiteral("end\n");
  }
  return input;
}

// The case drawn by the screen painter through the painter adapter, as "x y rrggbb" lines.
std::vector<std::string> DrawnPixels(const TPolylineCase& c) {
  QImage image(24, 24, QImage::Format_RGB32);
  // Black marks an unpainted pixel: the scan below leaves out value 0, so anything drawn in pure
  // black would not be listed.
  image.fill(Qt::black);
  {
    // The inner block ends the QPainter before the image is read.
    QPainter qpainter(&image);
    TPainterTriggerCanvas canvas(qpainter);
    TShadowLines shadow;
    shadow.Canvas = &canvas;
    TTriggerPainterScreen painter;
    painter.Canvas = &canvas;
    painter.ShadowLines = &shadow;
    painter.SwitchXY = c.SwitchXY;
    for (const TPolylineStep& s : c.Steps) {
      if (s.Move)
        painter.MoveTo3d(s.X, s.Y, s.Flag);
      else
        painter.LineTo3d(s.X, s.Y, s.Flag);
    }
  }
  std::vector<std::string> pixels;
  // The list runs by columns from left to right, and from top to bottom within a column. The
  // comparison with the script depends on this order, as do front() and back() in the literal
  // test. The mask drops the alpha byte, which would make every pixel non-zero.
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (const QRgb rgb = image.pixel(x, y) & 0xFFFFFF; rgb != 0)
        pixels.push_back(QStringLiteral("%1 %2 %3").arg(x).arg(y).arg(rgb, 6, 16, QLatin1Char('0')).toStdString());
  return pixels;
}

}  // namespace

TEST(TriggerPainters, RaisedLinesLeaveThePixelsOfTheWrittenRendition) {
  const auto expected = RunReference(PolylineInput());
  if (expected.empty()) GTEST_SKIP() << "python3 is not installed";
  for (const TPolylineCase& c : PolylineCases()) {
    ASSERT_TRUE(expected.count(c.Name)) << c.Name;
    EXPECT_EQ(DrawnPixels(c), expected.at(c.Name)) << c.Name;
  }
}

TEST(TriggerPainters, CornersAndShiftedEdgesFallWhereTheyShould) {
  // Right from (2, 3), down at x 6 to y 8, right again: the written edge cases, seen directly.
  const auto pixels = DrawnPixels(PolylineCases()[1]);
  const auto has = [&](const char* pixel) { return std::find(pixels.begin(), pixels.end(), pixel) != pixels.end(); };
  EXPECT_TRUE(has("7 2 606040"));   // corner beyond the first turn
  EXPECT_TRUE(has("5 9 606040"));   // corner beyond the second turn
  EXPECT_FALSE(has("5 4 ffffff"));  // light line of the downward segment: two pixels below the corner
  EXPECT_TRUE(has("5 5 ffffff"));
  EXPECT_TRUE(has("7 3 a0a0a4"));  // its dark line starts at the corner
  const auto first = DrawnPixels(PolylineCases()[0]);
  EXPECT_EQ(std::count_if(first.begin(), first.end(), [](const std::string& p) { return p.ends_with("606040"); }), 0);
  // The line at y 5 from x 2 to 12 gives a light line at y 4 and a dark one at y 6. In column
  // order the first entry is the light line's left end and the last is the dark line's right end.
  EXPECT_EQ(first.front(), "2 4 ffffff");  // neither edge shifted after a move
  EXPECT_EQ(first.back(), "12 6 a0a0a4");
  // A line-to of the current point: a stub three pixels wide, upwards, at the point.
  EXPECT_EQ(DrawnPixels(PolylineCases()[2]), (std::vector<std::string>{"4 5 ffffff", "5 5 c0dcc0", "6 5 a0a0a4"}));
}

TEST(TriggerPainters, DottedPrintLinesAreDotsEveryTwoPenWidths) {
  QString input;
  for (const TDottedCase& c : kDottedCases)
    input += QStringLiteral("dotted %1 %2 %3 %4 %5 %6 %7\nend\n")
                 .arg(QLatin1String(c.Name))
                 .arg(int(c.SwitchXY))
                 .arg(c.PenWidth)
                 .arg(c.X0)
                 .arg(c.Y0)
                 .arg(c.X1)
                 .arg(c.Y1);
  const auto expected = RunReference(input);
  if (expected.empty()) GTEST_SKIP() << "python3 is not installed";
  for (const TDottedCase& c : kDottedCases) {
    TRecordingTriggerCanvas canvas;
    canvas.Pen = {0x123456, c.PenWidth, TCanvasPenStyle::Dotted};
    TTriggerPainterPrint painter;
    painter.Canvas = &canvas;
    painter.SwitchXY = c.SwitchXY;
    painter.MoveToEx(c.X0, c.Y0);
    // Drops whatever the move recorded, so that the calls left come from LineToEx alone.
    canvas.Calls.clear();
    painter.LineToEx(c.X1, c.Y1);
    std::vector<std::string> dots;
    // Each dot is a MoveTo and a LineTo, so the calls are read in pairs. An odd call at the end
    // would escape this loop, which is why the parity is checked after it.
    for (size_t i = 0; i + 1 < canvas.Calls.size(); i += 2) {
      const TRecordedCanvasCall &from = canvas.Calls[i], &to = canvas.Calls[i + 1];
      ASSERT_EQ(from.Kind, TRecordedCanvasCall::MoveTo) << c.Name;
      ASSERT_EQ(to.Kind, TRecordedCanvasCall::LineTo) << c.Name;
      EXPECT_EQ(to.Pen.Style, TCanvasPenStyle::Solid) << c.Name;
      EXPECT_EQ(to.Pen.Width, c.PenWidth) << c.Name;
      dots.push_back(QStringLiteral("%1 %2 %3 %4")
                         .arg(from.Points[0].x())
                         .arg(from.Points[0].y())
                         .arg(to.Points[0].x())
                         .arg(to.Points[0].y())
                         .toStdString());
    }
    EXPECT_EQ(canvas.Calls.size() % 2, 0u) << c.Name;
    EXPECT_EQ(dots, expected.at(c.Name)) << c.Name;
    // The dots are drawn with a solid pen, so the painter has to put the dotted style back.
    EXPECT_EQ(canvas.Pen.Style, TCanvasPenStyle::Dotted) << c.Name;
  }
  // Width 4 from y 2 to 20: dots at 2, 10 and 18.
  EXPECT_EQ(expected.at("vertical_width_4"), (std::vector<std::string>{"3 2 3 3", "3 10 3 11", "3 18 3 19"}));
}

TEST(TriggerPainters, PrintLinesContinueFromTheLastPlainOrDottedEnd) {
  TRecordingTriggerCanvas canvas;
  canvas.Pen.Width = 2;
  TTriggerPainterPrint painter;
  painter.Canvas = &canvas;
  painter.MoveToEx(0, 0);
  painter.LineToEx(0, 6);  // plain
  canvas.Pen.Style = TCanvasPenStyle::Dotted;
  painter.LineToEx(9, 6);  // dotted, on from (0, 6)
  // Two calls for the plain line, then three dots of two calls: with width 2 the step is 4, which
  // puts dots at x 0, 4 and 8 on the way to 9.
  ASSERT_EQ(canvas.Calls.size(), 2u + 3 * 2);
  EXPECT_EQ(canvas.Calls[2].Points[0], QPoint(0, 6));
  EXPECT_EQ(canvas.Calls[6].Points[0], QPoint(8, 6));
  canvas.Calls.clear();
  painter.LineToEx(9, 0);  // dotted, up from the dotted line's end
  ASSERT_EQ(canvas.Calls.size(), 2u * 2);
  // Dots are counted from the smaller coordinate, not from the pen position: going up from y 6 to
  // 0, the first is at 0 and the second at 4.
  EXPECT_EQ(canvas.Calls[0].Points[0], QPoint(9, 0));
  EXPECT_EQ(canvas.Calls[2].Points[0], QPoint(9, 4));
}

TEST(TriggerPainters, TrianglesSpanTheWidthAndRestoreThePen) {
  struct Case {
    bool Screen;
    int Base, Tip;
    TColor OutlineColor;  // the screen painter's shading; the print painter keeps the pen colour
    TColor EdgeColor;
    QPoint EdgeEnd;
  };
  const TShadowColorsArray& colors = TShadowLines::kDefaultColors;
  const Case cases[] = {
      {true, 10, 14, colors[scHighlight], colors[scShadow], {8, 10}},  // tip down: right edge in shadow
      {true, 14, 10, colors[scShadow], colors[scHighlight], {0, 14}},  // tip up: left edge lit
      {false, 10, 14, 0x0000FF, 0, {}},
  };
  for (const Case& c : cases) {
    TRecordingTriggerCanvas canvas;
    canvas.Pen = {0x0000FF, 5, TCanvasPenStyle::Solid};
    TShadowLines shadow;
    TTriggerPainterScreen screen;
    screen.ShadowLines = &shadow;
    TTriggerPainterPrint print;
    // The cast gives both arms of the conditional the base type, to which the print painter then
    // converts by itself.
    TCustomTriggerPainter& painter = c.Screen ? static_cast<TCustomTriggerPainter&>(screen) : print;
    painter.Canvas = &canvas;
    painter.Width = 9;
    painter.Triangle(c.Base, c.Tip);
    ASSERT_FALSE(canvas.Calls.empty());
    const TRecordedCanvasCall& polygon = canvas.Calls[0];
    EXPECT_EQ(polygon.Kind, TRecordedCanvasCall::Polygon);
    // Width 9 spans 0 to 8, with the tip in the middle at 9 div 2 = 4.
    EXPECT_EQ(polygon.Points, (std::vector<QPoint>{{8, c.Base}, {0, c.Base}, {4, c.Tip}}));
    EXPECT_EQ(polygon.Pen.Width, 1);
    EXPECT_EQ(polygon.Pen.Color, c.OutlineColor);
    EXPECT_EQ(canvas.Pen.Width, 5) << "the width found is restored";
    if (c.Screen) {
      EXPECT_EQ(polygon.Brush.Color, colors[scNormal]);
      // Polygon, move to the tip, line to one end of the base. The extra stroke gives one side the
      // other shade: with the tip at 14 it ends at (8, 10), with the tip at 10 at (0, 14).
      ASSERT_EQ(canvas.Calls.size(), 3u);
      EXPECT_EQ(canvas.Calls[1].Points[0], QPoint(4, c.Tip));
      EXPECT_EQ(canvas.Calls[2].Points[0], c.EdgeEnd);
      EXPECT_EQ(canvas.Calls[2].Pen.Color, c.EdgeColor);
    } else {
      EXPECT_EQ(canvas.Calls.size(), 1u);
    }
  }
}

TEST(TriggerPainters, ExchangedPolygonsChangeTheCallersPoints) {
  TRecordingTriggerCanvas canvas;
  TTriggerPainterPrint painter;
  painter.Canvas = &canvas;
  painter.SwitchXY = true;
  QPoint points[] = {{1, 2}, {3, 4}, {5, 6}};
  // The exchange is done in the array passed in, so a caller that uses its points again finds x
  // and y swapped, and a second call would swap them back.
  painter.PolygonEx(points);
  EXPECT_EQ(points[0], QPoint(2, 1));
  EXPECT_EQ(points[2], QPoint(6, 5));
  EXPECT_EQ(canvas.Calls[0].Points, (std::vector<QPoint>{{2, 1}, {4, 3}, {6, 5}}));
}

TEST(TriggerPainters, PainterCanvasLeavesOutTheEndPixelOfThinLinesOnly) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter qpainter(&image);
    TPainterTriggerCanvas canvas(qpainter);
    canvas.Pen = {RGBColor(255, 0, 0), 1, TCanvasPenStyle::Solid};
    canvas.MoveTo({2, 2});
    // From y 2 to 7 a thin line paints rows 2 to 6.
    canvas.LineTo({2, 7});
    canvas.Pen.Width = 5;
    canvas.MoveTo({6, 10});
    canvas.LineTo({12, 10});
  }
  const auto red = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000; };
  EXPECT_TRUE(red(2, 2));
  EXPECT_TRUE(red(2, 6));
  EXPECT_FALSE(red(2, 7));
  EXPECT_TRUE(red(12, 10)) << "wide lines reach their end";
  EXPECT_TRUE(red(13, 10)) << "with a cap beyond it";
  EXPECT_FALSE(red(13, 12)) << "a round cap, not a square one";
}
