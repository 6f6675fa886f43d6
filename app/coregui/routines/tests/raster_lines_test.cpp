// SPDX-License-Identifier: GPL-3.0-or-later
// Short lines written into the pixels, or marked in a coverage map laid on in the pen's colour,
// show exactly what CanvasLine draws through the painter.
#include "coregui/routines/raster_lines.h"

#include "coregui/routines/canvas_drawing.h"
#include "coregui/routines/image_xor.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The largest step across or down that a line may have and still be written without the painter.
constexpr int32_t kReach = TRasterLines::kReach;
const QColor kPen(0x20, 0xC0, 0x60);

// 90 by 70 pixels, larger than the clip of Prepare on every side, so that a pixel written outside
// the clip shows up in a comparison.
QImage Blank(QImage::Format AFormat = QImage::Format_RGB32) {
  QImage image(90, 70, AFormat);
  image.fill(QColor(0x10, 0x10, 0x10));
  return image;
}

// The painter of every case: a translation and a clip rectangle, both of which the pixels follow.
void Prepare(QPainter& APainter) {
  APainter.setPen(QPen(kPen, 1));
  APainter.translate(4, 3);
  // Set after the translation, because the rectangle is in translated coordinates: it covers the
  // image's pixels 2 to 81 across and 2 to 63 down.
  APainter.setClipRect(QRect(-2, -1, 80, 62));
}

// Starts from the same blank image and painter state on each call, so two results differ only by
// what ADraw does.
QImage Painted(const std::function<void(QPainter&)>& ADraw) {
  QImage image = Blank();
  QPainter painter(&image);
  Prepare(painter);
  ADraw(painter);
  return image;
}

// The lines written straight into the painter's image, or marked in a coverage map that is then
// filled in the pen's colour.
void WriteLines(QPainter& APainter, bool ACovered, const std::function<void(const TRasterLines&)>& AWrite) {
  // The cast holds because the painters passed in here are opened on a QImage.
  QImage& image = *static_cast<QImage*>(APainter.device());
  QImage coverage(image.size(), QImage::Format_Grayscale8);
  coverage.fill(0);
  const std::optional<TRasterLines> lines = TRasterLines::Of(APainter, ACovered ? &coverage : nullptr);
  // A failed assertion returns from this function only; the caller goes on and compares the image.
  ASSERT_TRUE(lines);
  AWrite(*lines);
  if (ACovered) {
    // The map holds marks but no colour, so nothing shows in the image before this step. It also
    // comes before anything the caller draws with the painter afterwards.
    ASSERT_TRUE(FillCoverageAndClear(image, coverage, kPen.rgb()));
  }
}

}  // namespace

TEST(RasterLines, EveryLineWithinReachShowsWhatThePainterDraws) {
  // From both ends of the bounds, so that each line touches their edges somewhere.
  for (const bool covered : {false, true})
    for (const QPoint from : {QPoint(-2 + kReach, -1 + kReach), QPoint(77 - kReach, 60 - kReach)})
      for (int32_t dy = -kReach; dy <= kReach; ++dy)
        for (int32_t dx = -kReach; dx <= kReach; ++dx) {
          // At the ends of the loops the first start reaches (-2, -1) and the second (77, 60), the
          // corner pixels of the clip.
          const QPoint to = from + QPoint(dx, dy);
          bool written = false;
          const QImage actual = Painted([&](QPainter& p) {
            WriteLines(p, covered,
                       [&](const TRasterLines& lines) { written = lines.Write(from.x(), from.y(), to.x(), to.y()); });
          });
          EXPECT_TRUE(written) << dx << ", " << dy;
          ASSERT_EQ(actual, Painted([&](QPainter& p) { CanvasLine(p, from, to); }))
              << dx << ", " << dy << ", " << covered;
        }
}

TEST(RasterLines, LinesTooLongOrNotInsideAreLeftToThePainter) {
  struct TCase {
    const char* name;
    QPoint from, to;
  };
  // Each case breaks a limit by little, except the last: there the step across is -2147483667,
  // which a 32-bit difference cannot hold. The clip ends at -2 on the left, and at 77 and 60 on
  // the right and at the bottom, so -3, 78 and 61 are the first coordinates outside.
  const TCase cases[] = {
      {"too far across", {20, 20}, {20 + kReach + 1, 21}},
      {"too far up", {20, 40}, {21, 40 - kReach - 1}},
      {"start outside the clip", {-3, 10}, {2, 12}},
      {"end beyond the clip", {70, 58}, {78, 61}},
      {"far beyond 32 bits", {20, 20}, {-2147483647, 2147483647}},
  };
  for (const TCase& c : cases) {
    const QImage actual = Painted([&](QPainter& p) {
      EXPECT_FALSE(TRasterLines::Of(p)->Write(c.from.x(), c.from.y(), c.to.x(), c.to.y())) << c.name;
    });
    // A refused line must not leave some of its pixels behind, since the caller then draws the
    // whole of it.
    EXPECT_EQ(actual, Blank()) << c.name;
  }
}

TEST(RasterLines, APolylineWritesWhatItsLinesWriteAndNamesTheRest) {
  // Steps of all lengths up to the reach and beyond, repeated points and points outside the
  // bounds.
  std::vector<int32_t> xs{30}, ys{30};
  // A fixed start value gives the same points on every run.
  uint64_t r = 5;
  int32_t x = 30, y = 30;
  for (int i = 0; i < 2500; ++i) {
    r = r * 6364136223846793005ull + 1442695040888963407ull;
    const int32_t step = i % 50 == 7 ? 40 : i % 11 == 5 ? kReach : i % 3 ? 3 : 1;
    // The remainder runs from 0 to 2 * step, so the move runs from -step to step: for a step of 3,
    // 0 to 6 becomes -3 to 3. The clamps lie past the clip on all sides, which lets points leave
    // it and come back.
    x = std::clamp(x + int32_t((r >> 33) % uint64_t(2 * step + 1)) - step, -10, 95);
    y = std::clamp(y + int32_t((r >> 45) % uint64_t(2 * step + 1)) - step, -10, 75);
    xs.push_back(x);
    ys.push_back(y);
  }
  // A line of no pixels last, after whose end nothing draws.
  xs.insert(xs.end(), {40, 43, 43});
  ys.insert(ys.end(), {30, 31, 31});
  const QImage expected = Painted([&](QPainter& p) {
    for (size_t k = 1; k < xs.size(); ++k) CanvasLine(p, QPoint(xs[k - 1], ys[k - 1]), QPoint(xs[k], ys[k]));
  });
  for (const bool covered : {false, true}) {
    // As long as the point list, which is enough even if every line is left over, since n points
    // make n - 1 lines.
    std::vector<int32_t> others(xs.size());
    int32_t left = 0;
    const QImage actual = Painted([&](QPainter& p) {
      WriteLines(p, covered, [&](const TRasterLines& lines) {
        // Returns how many lines it did not write and puts the index of each one's end point into
        // others.
        left = lines.WritePolyline(xs.data(), ys.data(), int32_t(xs.size()), others.data());
      });
      // Drawing the rest afterwards gives the same picture as drawing in order, because all lines
      // share one opaque colour.
      for (int32_t n = 0; n < left; ++n) {
        const size_t k = size_t(others[size_t(n)]);
        CanvasLine(p, QPoint(xs[k - 1], ys[k - 1]), QPoint(xs[k], ys[k]));
      }
    });
    // Both bounds matter: some lines must be left over and some written, or the comparison would
    // test one way only.
    EXPECT_GT(left, 0);
    EXPECT_LT(left, int32_t(xs.size()));
    EXPECT_EQ(actual, expected) << covered;
  }
}

TEST(RasterLines, OnlyACopyingPenOfOnePixelWithSquareCapsIsTaken) {
  // Each change is made on top of Prepare, whose state is accepted, so the refusal comes from that
  // one property.
  const std::vector<std::pair<const char*, std::function<void(QPainter&)>>> refused{
      {"exclusive or", [](QPainter& p) { p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); }},
      {"two pixels", [](QPainter& p) { p.setPen(QPen(kPen, 2)); }},
      {"flat caps", [](QPainter& p) { p.setPen(QPen(kPen, 1, Qt::SolidLine, Qt::FlatCap)); }},
      {"cosmetic",
       [](QPainter& p) {
         QPen pen(kPen, 1);
         pen.setCosmetic(true);
         p.setPen(pen);
       }},
      {"scaled", [](QPainter& p) { p.scale(2, 2); }},
  };
  for (const auto& [name, change] : refused) {
    QImage image = Blank();
    QPainter p(&image);
    Prepare(p);
    change(p);
    EXPECT_FALSE(TRasterLines::Of(p)) << name;
  }
  QImage alpha = Blank(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&alpha);
  Prepare(p);
  EXPECT_FALSE(TRasterLines::Of(p)) << "an image with alpha";

  QImage image = Blank();
  QPainter onImage(&image);
  Prepare(onImage);
  // The painter is acceptable here, which leaves the coverage map as the only reason to refuse:
  // one column short, or the right size in another format.
  QImage smaller(image.width() - 1, image.height(), QImage::Format_Grayscale8);
  QImage wide(image.size(), QImage::Format_RGB32);
  EXPECT_FALSE(TRasterLines::Of(onImage, &smaller)) << "a coverage of another size";
  EXPECT_FALSE(TRasterLines::Of(onImage, &wide)) << "a coverage of 32-bit pixels";
}
