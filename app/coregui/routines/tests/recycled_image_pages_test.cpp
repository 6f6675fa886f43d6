// SPDX-License-Identifier: GPL-3.0-or-later
// A freed picture's pages serve the next ones, never while a copy of it lives, and no more than
// the limit waits for reuse.
#include "coregui/routines/recycled_image_pages.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace {

// 16 MiB, room for four pictures of 1000 by 1000 pixels at four bytes each, but not for five.
constexpr size_t kLimit = size_t(16) << 20;

// The addresses a picture's pixels take up, with End one past the last byte. It keeps bare
// pointers and no QImage, since a copy would share the data and keep the pages from being freed.
// They serve for comparing addresses only, as the picture may be gone.
struct TSpan {
  const uchar* Begin;
  const uchar* End;
  // constBits is needed here: bits would detach a shared picture and give the address of a new
  // copy.
  bool Holds(const QImage& AImage) const {
    return AImage.constBits() >= Begin && AImage.constBits() + AImage.sizeInBytes() <= End;
  }
  bool Meets(const QImage& AImage) const {
    // Ranges that only touch do not meet, so pictures may lie directly side by side.
    return AImage.constBits() < End && AImage.constBits() + AImage.sizeInBytes() > Begin;
  }
};

TSpan SpanOf(const QImage& AImage) { return {AImage.constBits(), AImage.constBits() + AImage.sizeInBytes()}; }

TEST(RecycledImagePages, PicturesAreWhatQImageMakes) {
  TRecycledImagePages pages(kLimit);
  for (const auto& [size, format] :
       {std::pair{QSize(1001, 733), QImage::Format_RGB32}, std::pair{QSize(999, 555), QImage::Format_Grayscale8},
        std::pair{QSize(30001, 77), QImage::Format_Mono}}) {
    QImage image = pages.NewImage(size, format);
    QImage plain(size, format);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), size);
    EXPECT_EQ(image.format(), format);
    // QImage pads lines to four bytes: 999 grey pixels take 1000 bytes, and 30001 single bits take
    // 3752.
    EXPECT_EQ(image.bytesPerLine(), plain.bytesPerLine());
    // A new picture's pixels are undefined, so both are filled before they are compared.
    image.fill(Qt::white);
    plain.fill(Qt::white);
    EXPECT_EQ(image, plain);
  }
  for (const QSize& empty : {QSize(0, 0), QSize(-5, 10), QSize(10, 0)})
    EXPECT_TRUE(pages.NewImage(empty, QImage::Format_RGB32).isNull());
  EXPECT_TRUE(pages.NewImage(QSize(100, 100), QImage::Format_Invalid).isNull());
  // A small one comes from the heap and never waits here.
  { const QImage small = pages.NewImage(QSize(16, 16), QImage::Format_RGB32); }
  EXPECT_FALSE(pages.NewImage(QSize(16, 16), QImage::Format_RGB32).isNull());
}

TEST(RecycledImagePages, AFreedPictureServesTheNextOnesSideBySide) {
  TRecycledImagePages pages(kLimit);
  QImage window = pages.NewImage(QSize(1584, 919), QImage::Format_RGB32);
  const TSpan freed = SpanOf(window);
  // Drops the only reference, which hands the pages back; the span had to be taken before.
  window = QImage();
  EXPECT_GE(pages.HeldBytes(), size_t(freed.End - freed.Begin));
  // A resized window image and a back buffer, as a graph makes them after a layout change.
  const QImage half = pages.NewImage(QSize(792, 915), QImage::Format_RGB32);
  // The window took 5,822,784 bytes. These two need 2,898,720 and 2,257,840, so both fit in and
  // 666,224 remain, too few for the 2,887,740 of the third picture below.
  const QImage back = pages.NewImage(QSize(676, 835), QImage::Format_RGB32);
  EXPECT_TRUE(freed.Holds(half));
  EXPECT_TRUE(freed.Holds(back));
  EXPECT_FALSE(SpanOf(half).Meets(back));
  // Nothing left that fits: fresh pages.
  const QImage other = pages.NewImage(QSize(789, 915), QImage::Format_RGB32);
  EXPECT_FALSE(freed.Meets(other));
}

TEST(RecycledImagePages, PicturesFreedSideBySideServeABiggerOne) {
  TRecycledImagePages pages(kLimit);
  QImage whole = pages.NewImage(QSize(1000, 1000), QImage::Format_RGB32);
  const TSpan span = SpanOf(whole);
  whole = QImage();
  QImage left = pages.NewImage(QSize(1000, 400), QImage::Format_RGB32);
  QImage right = pages.NewImage(QSize(1000, 600), QImage::Format_RGB32);
  // The parts took 1,600,000 and 2,400,000 bytes. Neither alone can hold the 4,000,000 asked for
  // next, so the freed neighbours have to be joined.
  left = QImage();
  right = QImage();
  EXPECT_TRUE(span.Holds(pages.NewImage(QSize(1000, 1000), QImage::Format_RGB32)));
}

TEST(RecycledImagePages, PagesWaitForTheLastCopy) {
  TRecycledImagePages pages(kLimit);
  QImage image = pages.NewImage(QSize(800, 600), QImage::Format_RGB32);
  image.fill(QColor(10, 20, 30));
  const QImage copy = image;
  image = QImage();
  // The copy shares the pixels, so nothing has been freed yet.
  EXPECT_EQ(pages.HeldBytes(), 0u);
  QImage next = pages.NewImage(QSize(800, 600), QImage::Format_RGB32);
  // Overwrites the new picture, which would change the copy's last pixel if the two shared pages.
  next.fill(Qt::black);
  EXPECT_FALSE(SpanOf(copy).Meets(next));
  EXPECT_EQ(copy.pixelColor(799, 599), QColor(10, 20, 30));
}

TEST(RecycledImagePages, APictureLetGoOnAnotherThreadComesBack) {
  TRecycledImagePages pages(kLimit);
  QImage image = pages.NewImage(QSize(800, 600), QImage::Format_RGB32);
  const TSpan span = SpanOf(image);
  // The thread's lambda owns the last reference, and join makes sure it is gone before the next
  // request.
  std::thread([held = std::move(image)]() mutable { held = QImage(); }).join();
  EXPECT_TRUE(span.Holds(pages.NewImage(QSize(800, 600), QImage::Format_RGB32)));
}

TEST(RecycledImagePages, NoMoreThanTheLimitWaits) {
  TRecycledImagePages pages(kLimit);
  {
    std::vector<QImage> many;
    // Twelve pictures of 4,000,000 bytes, all freed together at the end of the block, offer three
    // times what may wait.
    for (int i = 0; i < 12; ++i) many.push_back(pages.NewImage(QSize(1000, 1000), QImage::Format_RGB32));
  }
  EXPECT_LE(pages.HeldBytes(), kLimit);
  // Keeping too little fails as well: three pictures, 12,000,000 bytes, would be below this bound
  // of 12 MiB.
  EXPECT_GT(pages.HeldBytes(), kLimit - (size_t(4) << 20));
}

TEST(RecycledImagePages, RemakeLetsTheOldPictureGoFirst) {
  QImage image;
  RemakeImage(image, QSize(1200, 900), QImage::Format_RGB32);
  const TSpan span = SpanOf(image);
  // Were the new picture made while the old one still lived, it could not lie within the old one's
  // pages.
  RemakeImage(image, QSize(1100, 900), QImage::Format_RGB32);
  EXPECT_TRUE(span.Holds(image));
  EXPECT_EQ(image.size(), QSize(1100, 900));
}

}  // namespace
