// Laying one picture onto another by exclusive or gives what the painter's exclusive-or mode
// draws.
#include "coregui/routines/image_xor.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>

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
