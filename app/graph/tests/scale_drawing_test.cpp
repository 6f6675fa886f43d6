/*
 * Paints scales off screen and checks single pixels and whole rows of the picture, then checks how
 * a scale's width follows its required thickness and how blinking changes its background. The
 * drawing tests go through ScaleOnParent, which holds the grid list the scale points to and
 * calculates label positions before rendering. Image rows count from the top, so a distance from
 * the lower end of the scale appears as the height minus that distance.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "core/objects/exception.h"
#include "graph/custom_scale.h"

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// A scale with something to show and, when asked, a fixed required thickness.
class TShownScale : public TCustomScale {
 public:
  using TCustomScale::TCustomScale;
  void Show() { SetEmpty(false); }
  void Relayout() { Change(); }
  // Zero leaves the base class calculation in force; a positive value replaces it, so a test can
  // state the thickness without depending on the font.
  int FixedSize = 0;

 protected:
  int CalcRequiredSize(const QFontMetrics& metrics) const override {
    return FixedSize > 0 ? FixedSize : TCustomScale::CalcRequiredSize(metrics);
  }
};

struct ScaleOnParent {
  QWidget parent;
  // The parent widget deletes the scale as its child, so nothing here does. The parent is declared
  // first because this initialiser passes its address.
  TShownScale* scale = new TShownScale(&parent);
  QList<double> grid;  // no divisions: the labels are the window ends

  ScaleOnParent(int width, int height) {
    scale->SetGridPos(&grid);
    scale->resize(width, height);
  }
  QImage Paint() {
    // Positions are calculated anew for each picture, so a test may change settings between two
    // calls.
    scale->CalcLabelPositions(scale->fontMetrics(), scale->ScaleLength());
    QImage image(scale->size(), QImage::Format_RGB32);
    // Gray is neither of the two colours RowIs is asked for, so a pixel the scale leaves unpainted
    // fails both checks.
    image.fill(Qt::gray);
    scale->render(&image);
    return image;
  }
};

bool RowIs(const QImage& image, int y, QRgb color) {
  for (int x = 0; x < image.width(); ++x)
    if (image.pixel(x, y) != color) return false;
  return true;
}

TEST(ScaleDrawing, EmptyScaleDrawsLinesOnTheGridEnds) {
  ScaleOnParent s(30, 200);
  s.scale->SetSpaces(10, 5);
  const QImage image = s.Paint();
  // The height is 200, so a begin space of 10 puts its line on row 200 - 10 = 190, while the end
  // space of 5 is counted from the top.
  EXPECT_TRUE(RowIs(image, 190, kWhite));
  EXPECT_TRUE(RowIs(image, 5, kWhite));
  // The rows next to each line must be background, which shows that a line is exactly one pixel
  // thick.
  for (int y : {4, 6, 100, 189, 191}) EXPECT_TRUE(RowIs(image, y, kBlack)) << y;
}

TEST(ScaleDrawing, BeginAndEndSpacesAreSetOneAtATime) {
  ScaleOnParent s(30, 200);
  s.scale->SetSpaces(10, 5);
  s.scale->SetBeginSpace(12);
  EXPECT_EQ(s.scale->BeginSpace(), 12);
  EXPECT_EQ(s.scale->EndSpace(), 5);
  s.scale->SetEndSpace(7);
  EXPECT_EQ(s.scale->BeginSpace(), 12);
  EXPECT_EQ(s.scale->EndSpace(), 7);
  const QImage image = s.Paint();
  EXPECT_TRUE(RowIs(image, 200 - 12, kWhite));
  EXPECT_TRUE(RowIs(image, 7, kWhite));
}

TEST(ScaleDrawing, EndBarsAreClampedInsideTheScale) {
  ScaleOnParent s(60, 200);
  s.scale->Show();
  s.scale->SetShowUnit(false);
  const QImage image = s.Paint();
  // The bars of both ends moved inside: the first ends at the bottom edge, the last at the top.
  const TMinMax begin = s.scale->BarBegin(), end = s.scale->BarEnd();
  EXPECT_EQ(begin.Min, 0);
  EXPECT_EQ(end.Max, 200);
  // A bar is 2 * H + 4 high, so H is worked back from the first bar for whatever font is in use.
  // With a bar of 20, H is 8, the last bar must start at 180, and the bars' middles lie on image
  // rows 190 and 10.
  const int H = (begin.Max - begin.Min - 4) / 2;
  EXPECT_EQ(end.Min, 200 - 2 * H - 4);
  // Bars are filled with the text colour beside their labels; the middle stays background.
  EXPECT_EQ(image.pixel(3, 200 - H - 2), kWhite);
  EXPECT_EQ(image.pixel(3, H + 2), kWhite);
  EXPECT_TRUE(RowIs(image, 100, kBlack));
}

TEST(ScaleDrawing, UnitTextGoesBelowTheTopWhenNoRoomAboveTheEndLabel) {
  // Text is antialiased: any pixel off the background counts.
  auto inkInRows = [](const QImage& image, int from, int to) {
    for (int y = from; y < to; ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != kBlack) return true;
    return false;
  };
  ScaleOnParent s(60, 200);
  s.scale->Show();
  const int rows = s.scale->fontMetrics().height();
  EXPECT_TRUE(inkInRows(s.Paint(), 30, 30 + rows));  // grid top + 30 without divisions
  s.scale->SetShowUnit(false);
  // The same rows must be empty without the unit, which shows that the ink found before was the
  // unit text and not a label.
  EXPECT_FALSE(inkInRows(s.Paint(), 30, 30 + rows));
}

TEST(ScaleDrawing, ColorSetsTheBackground) {
  ScaleOnParent s(30, 100);
  s.scale->SetColor(RGBColor(0, 0, 255));
  EXPECT_EQ(s.Paint().pixel(15, 50), 0xFF0000FF);
}

TEST(ScaleSizing, GrowsAtOnceAndShrinksOnlyWhenMoreThanFivePixelsTooThick) {
  // The scale starts 40 wide. A need of 36 is only 4 less and changes nothing, 34 is 6 less and
  // shrinks it, and 45 widens it at once.
  const std::pair<int, int> cases[] = {{36, 40}, {34, 34}, {45, 45}, {40, 40}};
  for (auto [required, expected] : cases) {
    // A new scale for each case keeps the starting width at 40 instead of the previous result.
    ScaleOnParent s(40, 200);
    s.scale->FixedSize = required;
    s.scale->Relayout();
    EXPECT_EQ(s.scale->width(), expected) << required;
  }
}

TEST(ScaleSizing, BlinkingAlternatesTheBackgroundAndRestoresIt) {
  TCustomScale scale;
  const TColor normal = scale.Settings()->BackGndColor();
  scale.SetBlinking(true);
  QElapsedTimer waited;
  // The background changes only while events are processed, so the loop pumps them; the limit of
  // three seconds turns a blink that never comes into a failure instead of a hang.
  waited.start();
  while (scale.Settings()->BackGndColor() == normal && waited.elapsed() < 3000) QCoreApplication::processEvents();
  EXPECT_EQ(scale.Settings()->BackGndColor(), RGBColor(128, 0, 0));
  // Blinking stops while the blink colour is showing, so the normal colour has to be put back and
  // not merely left alone.
  scale.SetBlinking(false);
  EXPECT_EQ(scale.Settings()->BackGndColor(), normal);
}

}  // namespace
