// SPDX-License-Identifier: GPL-3.0-or-later
// Laying one picture onto another by exclusive or gives what the painter's exclusive-or mode
// draws; a coverage map lays its colour on exactly its marked pixels.
#include "coregui/routines/image_xor.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

// Opaque noise with black runs, as a trace's picture has them.
QImage Noise(QSize ASize, uint64_t ASeed) {
  QImage image(ASize, QImage::Format_RGB32);
  uint64_t r = ASeed;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      r = r * 6364136223846793005ull + 1442695040888963407ull;
      image.setPixel(x, y, (r >> 61) < 3 ? 0xFF000000u : uint32_t(r >> 32) | 0xFF000000u);
    }
  return image;
}

QImage PainterXor(QImage ADest, const QImage& ASource) {
  QPainter painter(&ADest);
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.drawImage(0, 0, ASource);
  painter.end();
  return ADest;
}

// Bytes marked in runs and alone, of any value but zero, so that blocks of sixteen are wholly
// empty, wholly marked and mixed.
QImage Coverage(QSize ASize, uint64_t ASeed) {
  QImage coverage(ASize, QImage::Format_Grayscale8);
  coverage.fill(0);
  uint64_t r = ASeed;
  for (int y = 0; y < coverage.height(); ++y)
    for (int x = 0; x < coverage.width(); ++x) {
      r = r * 6364136223846793005ull + 1442695040888963407ull;
      const bool run = (x / 16 + y) % 5 == 1;
      if (run || (r >> 60) == 0) coverage.scanLine(y)[x] = uint8_t(1 + (r >> 33) % 255);
    }
  return coverage;
}

// Pixel by pixel: covered ones take the colour, by exclusive or or as it is, and turn opaque.
QImage Laid(QImage ADest, const QImage& ACoverage, QRgb AColour, bool AXor) {
  for (int y = 0; y < ADest.height(); ++y)
    for (int x = 0; x < ADest.width(); ++x)
      if (ACoverage.constScanLine(y)[x])
        ADest.setPixel(x, y, (AXor ? ADest.pixel(x, y) ^ AColour : AColour) | 0xFF000000u);
  return ADest;
}

QImage Black(QSize ASize) {
  QImage image(ASize, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

}  // namespace

TEST(ImageXor, GivesThePaintersPixelsAtEveryWidthAndTheClearingOneLeavesTheSourceBlack) {
  // Widths below, at and past a multiple of four pixels.
  for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(4, 3), QSize(13, 7), QSize(64, 5)}) {
    const QImage dest = Noise(size, 1), source = Noise(size, 2);
    const QImage expected = PainterXor(dest, source);
    QImage actual = dest;
    ASSERT_TRUE(XorImageOnto(actual, source));
    EXPECT_EQ(actual, expected) << size.width();

    QImage cleared = dest, taken = source;
    const QImage shared = taken;  // the cleared source must not change a copy it shares data with
    ASSERT_TRUE(XorImageOntoAndClear(cleared, taken));
    EXPECT_EQ(cleared, expected) << size.width();
    EXPECT_EQ(taken, Black(size)) << size.width();
    EXPECT_EQ(shared, source) << size.width();
  }
}

TEST(ImageXor, OtherFormatsAndSizesAreLeftToThePainter) {
  const QImage dest = Noise({8, 4}, 3), source = Noise({8, 4}, 4);
  const QImage alpha = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage larger = Noise({9, 4}, 5);
  for (const QImage& other : {alpha, larger}) {
    QImage actual = dest, taken = other;
    EXPECT_FALSE(XorImageOnto(actual, other));
    EXPECT_FALSE(XorImageOntoAndClear(actual, taken));
    EXPECT_EQ(actual, dest);
    EXPECT_EQ(taken, other);
  }
}

TEST(ImageXor, ACoverageLaysItsColourOnExactlyItsMarkedPixelsAndIsLeftZero) {
  const QRgb colour = 0xFF5A3C96;  // as a QColor gives it: its alpha takes no part
  // Widths below, at and past a block of sixteen pixels, and a last block cut short.
  for (const QSize size : {QSize(1, 1), QSize(15, 3), QSize(16, 4), QSize(17, 2), QSize(48, 5), QSize(70, 9)})
    for (const bool exclusive : {true, false}) {
      const QImage dest = Noise(size, 6), coverage = Coverage(size, 7);
      QImage actual = dest, taken = coverage;
      const QImage shared = taken;  // the cleared map must not change a copy it shares data with
      ASSERT_TRUE(exclusive ? XorCoverageOntoAndClear(actual, taken, colour)
                            : FillCoverageAndClear(actual, taken, colour));
      EXPECT_EQ(actual, Laid(dest, coverage, colour, exclusive)) << size.width() << " " << exclusive;
      QImage zero(size, QImage::Format_Grayscale8);
      zero.fill(0);
      EXPECT_EQ(taken, zero) << size.width() << " " << exclusive;
      EXPECT_EQ(shared, coverage) << size.width() << " " << exclusive;
    }
}

TEST(ImageXor, ACoverageOfAnotherSizeOrFormatIsRefused) {
  const QImage dest = Noise({20, 4}, 8);
  const QImage coverage = Coverage({20, 4}, 9);
  const std::pair<QImage, QImage> refused[] = {
      {dest, Coverage({21, 4}, 9)},
      {dest, coverage.convertToFormat(QImage::Format_RGB32)},
      {dest.convertToFormat(QImage::Format_ARGB32_Premultiplied), coverage},
  };
  for (const auto& [into, map] : refused) {
    QImage actual = into, taken = map;
    EXPECT_FALSE(XorCoverageOntoAndClear(actual, taken, 0xFFFFFF));
    EXPECT_FALSE(FillCoverageAndClear(actual, taken, 0xFFFFFF));
    EXPECT_EQ(actual, into);
    EXPECT_EQ(taken, map);
  }
}
