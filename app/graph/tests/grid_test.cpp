/*
 * Builds grids over small fixed plots and checks the positions they generate, the pixels they
 * paint or print, and the redraw requests they send. A grid gets its plot by pointer through
 * SetRect, takes its divisions from plain counts or from the attached ScaleX and ScaleY, and turns
 * them into positions in Generate, GenX or GenY. The label lists hold the major lines and rX and
 * rY the minor steps, as fractions of the plot, while nX and nYLabel hold pixels. Drawing needs
 * both a plot and a visible grid.
 */
#include "graph/grid.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>

#include "graph/custom_scale.h"

namespace {

// With n divisions there are n − 1 major lines, as the plot's edges are left out, and 5n + 1 minor
// positions, edges included: 10 divisions give 9 and 51, 8 give 7 and 41. A count of 0 acts as one
// division, hence 0 and 6. The squared row gives x the 8 divisions of y.
struct GridCase {
  const char* name;
  int horDivs, verDivs;
  bool squared, linearScaleY;
  qsizetype xLabels, yLabels, xDots, yDots;
};

TEST(Grid, LinearDivisions) {
  const GridCase cases[] = {
      {"defaults", 10, 8, false, false, 9, 7, 51, 41},
      {"one division", 0, 8, false, false, 0, 7, 6, 41},
      {"squared", 10, 8, true, false, 7, 7, 41, 41},
      {"linear ScaleY adds the edges", 10, 8, false, true, 9, 9, 51, 41},
  };
  const TRect plot{0, 0, 101, 81};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGrid grid;
    TCustomScale scaleY;
    grid.SetRect(&plot);
    grid.SetnHorDivs(c.horDivs);
    grid.SetnVerDivs(c.verDivs);
    grid.SetSquared(c.squared);
    if (c.linearScaleY) grid.ScaleY = &scaleY;
    grid.Generate();
    EXPECT_EQ(grid.rXLabel().size(), c.xLabels);
    EXPECT_EQ(grid.rYLabel().size(), c.yLabels);
    EXPECT_EQ(grid.rX().size(), c.xDots);
    EXPECT_EQ(grid.rY().size(), c.yDots);
  }
  TGrid grid;
  grid.SetRect(&plot);
  grid.SetnHorDivs(0);
  grid.Generate();
  // One division has five minor steps, so index 1 is 1/5, which lands on pixel 0.2 × 100 = 20.
  EXPECT_DOUBLE_EQ(grid.rX()[1], 0.2);
  EXPECT_EQ(grid.nX()[1], 20);  // w = 101 + 1 - 2
}

TEST(Grid, LogarithmicDivisions) {
  const QList<double> lines = LogGridPositions(1, 1000, false);
  ASSERT_EQ(lines.size(), 26);  // 2..9, 10..90, 100..900; 1 and 1000 are the edges
  EXPECT_NEAR(lines[0], std::log10(2.0) / 3, 1e-12);
  EXPECT_NEAR(lines[1], std::log10(3.0) / 3, 1e-12);
  // Index 8 is the line for 10, after the eight lines for 2 to 9, and index 17 is the line for
  // 100, nine lines later. Over three decades they stand at 1/3 and 2/3.
  EXPECT_NEAR(lines[8], 1.0 / 3, 1e-12);
  EXPECT_NEAR(lines[17], 2.0 / 3, 1e-12);
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  EXPECT_GT(LogGridPositions(1, 1000, true).size(), lines.size());
  // Zero has no logarithm, so a range that starts there yields no lines.
  EXPECT_TRUE(LogGridPositions(0, 1000, false).isEmpty());

  const TRect plot{0, 0, 201, 101};
  TCustomScale scale;
  scale.SetMinMaxVal(1, 1000);
  scale.SetAxisType(atLog);
  TGrid grid;
  grid.SetRect(&plot);
  grid.SetScaleX(&scale);
  grid.ScaleY = &scale;
  grid.Generate();
  ASSERT_EQ(grid.rXLabel().size(), 26);
  EXPECT_NEAR(grid.rXLabel()[8], 1.0 / 3, 1e-9);
  EXPECT_EQ(grid.rYLabel().size(), 26);
  // A vertical log scale without a positive visible start keeps the previous positions.
  scale.SetMinMaxVal(-1000, -5);
  int yChanges = 0;
  grid.OnYChanged = [&](TGrid*) { ++yChanges; };
  grid.GenY();
  EXPECT_EQ(yChanges, 0);
  EXPECT_EQ(grid.rYLabel().size(), 26);
}

// A phase axis rising from 0° to 1080° over the visible range, in cycles of 360°.
struct PhaseGrid {
  // The grid is given pointers to plot and scale, so both are declared before it and are destroyed
  // after it.
  TRect plot{0, 0, 201, 81};
  TCustomScale scale;
  TGrid grid;
  PhaseGrid() {
    scale.SetTextFormat(tfDegrees);
    // 1080 × p reaches 360 at p = 1/3 and 720 at p = 2/3. These are the two inner lines, and they
    // split the plot into three bands.
    scale.SetOnGetAngleAt([](double p) { return 1080 * p; });
    scale.SetAngleStepSize(360);
    grid.SetRect(&plot);
    grid.SetScaleX(&scale);
    grid.Generate();
  }
};

TEST(Grid, AngleDivisionsAndBands) {
  PhaseGrid g;
  ASSERT_EQ(g.grid.rXLabel().size(), 2);
  EXPECT_NEAR(g.grid.rXLabel()[0], 1.0 / 3, 0.01);
  EXPECT_NEAR(g.grid.rXLabel()[1], 2.0 / 3, 0.01);
  EXPECT_EQ(g.grid.XBands(), (TGridBandArray{gbCycleBegin, gbNone, gbBand}));
  const QList<double>& dots = g.grid.rX();
  ASSERT_GE(dots.size(), 10);
  // Rounded to the plot's 200 pixels, neighbouring dots must lie at least two pixels apart, so
  // that they stay separate on screen.
  for (qsizetype i = 1; i < dots.size(); ++i)
    EXPECT_GT(std::nearbyint(dots[i] * 200), std::nearbyint(dots[i - 1] * 200) + 1) << i;

  // A phase cursor inside a step where the cycle changes takes the line.
  g.scale.SetPhaseCursorsUsed(true);
  // 0.3325 lies about a sixth of a pixel short of 1/3, so the comparison below has to be exact to
  // tell the cursor's position from the computed line.
  g.scale.SetPhaseCursorPosition(0, 0.3325);
  g.grid.GenX();
  EXPECT_DOUBLE_EQ(g.grid.rXLabel()[0], 0.3325);
}

TEST(Grid, DrawsDotsLinesAndBands) {
  PhaseGrid g;
  QImage image(202, 82, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setBrush(Qt::black);
  g.grid.Draw(painter, {0, 0});
  painter.end();
  EXPECT_EQ(image.pixel(30, 41), qRgb(80, 80, 80));   // first cycle
  EXPECT_EQ(image.pixel(101, 41), qRgb(0, 0, 0));     // odd cycle unshaded
  EXPECT_EQ(image.pixel(170, 41), qRgb(48, 48, 48));  // even cycle
  const QRgb silver = qRgb(192, 192, 192);
  EXPECT_EQ(image.pixel(g.grid.nX()[3], g.grid.nYLabel()[0]), silver);

  TGrid linear;
  const TRect plot{0, 0, 101, 81};
  linear.SetRect(&plot);
  image.fill(Qt::black);
  painter.begin(&image);
  // Draw works without a call to Generate before it, as the grid brings its own positions up to
  // date.
  linear.Draw(painter, {0, 0});
  painter.end();
  EXPECT_EQ(image.pixel(10, 2), silver);  // vertical major line on a minor row
  EXPECT_EQ(image.pixel(11, 2), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(2, 10), silver);  // horizontal major line on a minor column
  EXPECT_EQ(image.pixel(3, 10), qRgb(0, 0, 0));
}

TEST(Grid, DrawsNothingWhenInvisibleOrWithoutRect) {
  QImage image(50, 50, QImage::Format_RGB32);
  image.fill(Qt::black);
  // QImage shares its pixels until one copy is written to, so this copy stays black whatever the
  // painter does to image.
  const QImage untouched = image;
  QPainter painter(&image);
  TGrid withoutRect;
  withoutRect.Draw(painter, {0, 0});
  TGrid invisible;
  const TRect plot{0, 0, 49, 49};
  invisible.SetRect(&plot);
  invisible.Visible = false;
  invisible.Draw(painter, {0, 0});
  painter.end();
  EXPECT_EQ(image, untouched);
}

TEST(Grid, InvalidationAndRedrawRequests) {
  TGrid grid;
  const TRect plot{0, 0, 49, 49};
  grid.SetRect(&plot);
  int redraws = 0;
  grid.OnRedrawNeeded = [&](TGrid*) { ++redraws; };
  // Requests are counted from a valid grid. A colour change asks for a redraw but leaves the
  // positions valid, whereas a new division count also invalidates them.
  grid.Validate();
  grid.Settings()->SetColor(RGBColor(255, 0, 0));
  EXPECT_EQ(redraws, 1);
  EXPECT_TRUE(grid.Valid());
  grid.SetnHorDivs(4);
  grid.SetnHorDivs(5);  // already invalid: no second request
  EXPECT_EQ(redraws, 2);
  EXPECT_FALSE(grid.Valid());

  grid.Validate();
  auto scale = std::make_unique<TCustomScale>();
  grid.SetScaleX(scale.get());
  scale.reset();
  EXPECT_EQ(grid.ScaleX(), nullptr);
  // Attaching the scale and destroying it cost one request together, because the grid is not
  // validated in between.
  EXPECT_EQ(redraws, 3);
}

}  // namespace

namespace {

TEST(Grid, PrintsDashesOfTheMajorLines) {
  TGrid grid;
  const TRect plot{0, 0, 101, 81};
  grid.SetRect(&plot);
  QImage image(102, 82, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(Qt::black);
  grid.PrintTo(painter, plot);
  painter.end();
  // The first vertical major line lies at x = 10; with minor steps of 1/50 the dashes shrink to
  // points (half-length Round(0.02 / 5 × 80) = 0) on the minor rows.
  const int x = 10, w = 100, h = 80;
  // Half the height is 40, so the row is 81 − 40 − 1 = 40, which is a minor row and carries a
  // point of the line.
  EXPECT_EQ(image.pixel(x, plot.Bottom - int(std::nearbyint(0.5 * h)) - 1), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(x + 1, 3), qRgb(255, 255, 255));
  // The first horizontal major line: y = Bottom - Round(1/8 h) - 1 = 70.
  EXPECT_EQ(image.pixel(int(std::nearbyint(0.5 * w)), 70), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(int(std::nearbyint(0.5 * w)), 71), qRgb(255, 255, 255));
}

}  // namespace
