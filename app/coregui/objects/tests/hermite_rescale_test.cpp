#include "coregui/objects/hermite_rescale.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(HermiteRescale, KeepsFlatColourAndAveragesFineDetail) {
  QImage flat(96, 96, QImage::Format_RGB32);
  flat.fill(QColor(10, 200, 30));
  const QImage small = HermiteRescale(flat, 20, 20);
  ASSERT_EQ(small.size(), QSize(20, 20));
  EXPECT_EQ(small.pixelColor(0, 0), QColor(10, 200, 30));
  EXPECT_EQ(small.pixelColor(19, 19), QColor(10, 200, 30));

  // One-pixel stripes shrunk by four blend to the middle grey.
  QImage stripes(8, 8, QImage::Format_RGB32);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) stripes.setPixelColor(x, y, x % 2 ? Qt::white : Qt::black);
  const QColor grey = HermiteRescale(stripes, 2, 2).pixelColor(0, 0);
  EXPECT_NEAR(grey.red(), 128, 16);

  // The left half black, the right half white, doubled: edges stay put.
  QImage halves(4, 1, QImage::Format_RGB32);
  for (int x = 0; x < 4; ++x) halves.setPixelColor(x, 0, x < 2 ? Qt::black : Qt::white);
  const QImage doubled = HermiteRescale(halves, 8, 1);
  EXPECT_EQ(doubled.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(doubled.pixelColor(7, 0), QColor(Qt::white));
}

}  // namespace
