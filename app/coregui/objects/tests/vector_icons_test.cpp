/*
 * Tests the vector icon functions from the bytes up: loading a resource, swapping colour text in
 * it, rendering it to a QImage and keeping the rendered picture. The last two tests reach the same
 * functions through a generator that names and draws one coloured icon, and through an image list
 * whose hook edits the bytes before they are drawn. Pixel checks at (0, 0) read the button face,
 * the others a point inside the icon.
 */
#include "coregui/objects/colored_resource_generator.h"
#include "coregui/objects/emf_image_list.h"
#include "coregui/objects/vector_icons.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// RenderMetafile fills its background from this same palette entry, so the expected colour follows
// the running theme.
QColor Face() { return QApplication::palette().color(QPalette::Button); }

TEST(VectorIcons, LoadRecolourAndRender) {
  const QByteArray plain = LoadEMFResource(QStringLiteral("EMF_MISCCOLORED_SQUAREROUNDED"));
  EXPECT_TRUE(plain.contains("#4B6F72"));
  EXPECT_THROW(LoadEMFResource(QStringLiteral("EMF_NO_SUCH_ICON")), std::runtime_error);
  // One old colour against no new ones: unequal lists give an empty array before the resource is
  // even looked up.
  EXPECT_TRUE(LoadEMFResourceRecolored(QStringLiteral("EMF_MISCCOLORED_LINE"), {PlaceholderTriplet}, {}).isEmpty());
  // An old triplet that does not occur leaves the image as it is.
  EXPECT_EQ(LoadEMFResourceRecolored(QStringLiteral("EMF_MISCCOLORED_LINE"), {{1, 2, 3}}, {0xFF}),
            LoadEMFResource(QStringLiteral("EMF_MISCCOLORED_LINE")));
  EXPECT_THROW(RenderMetafile("not a picture", 16, 16), std::runtime_error);

  const QImage square = RenderMetafile(plain, 24, 24);
  ASSERT_EQ(square.size(), QSize(24, 24));
  EXPECT_EQ(square.pixelColor(0, 0), Face());
  EXPECT_EQ(square.pixelColor(12, 12), QColor(0x4B, 0x6F, 0x72));
}

TEST(VectorIcons, APictureIsDrawnOnceForTheSameBytesSizeAndButtonFace) {
  const QByteArray plain = LoadEMFResource(QStringLiteral("EMF_MISCCOLORED_SQUAREROUNDED"));
  QByteArray red = plain;
  // The new colour has red in its low byte: 0x0000FF is drawn as QColor(255, 0, 0).
  ReplaceSvgColor(red, PlaceholderTriplet, 0x0000FF);
  const QImage first = RenderMetafile(red, 24, 24);
  // QImage copies that share their pixels have the same cacheKey, so equal keys show that the
  // second call did not draw again.
  EXPECT_EQ(RenderMetafile(red, 24, 24).cacheKey(), first.cacheKey()) << "the kept picture";
  // Any other input is a picture of its own.
  EXPECT_EQ(RenderMetafile(plain, 24, 24).pixelColor(12, 12), QColor(0x4B, 0x6F, 0x72));
  EXPECT_EQ(RenderMetafile(red, 16, 16).size(), QSize(16, 16));
  const QPalette before = QApplication::palette();
  QPalette green = before;
  green.setColor(QPalette::Button, QColor(0, 200, 0));
  // The face colour is part of the cache key, so a changed palette alone must give a new picture.
  // The old palette returns right after the rendering, so the later checks see the usual face.
  QApplication::setPalette(green);
  const QImage onGreen = RenderMetafile(red, 24, 24);
  QApplication::setPalette(before);
  EXPECT_EQ(onGreen.pixelColor(0, 0), QColor(0, 200, 0));
  EXPECT_EQ(onGreen.pixelColor(12, 12), QColor(255, 0, 0));
  EXPECT_EQ(RenderMetafile(red, 24, 24).pixelColor(0, 0), Face());
  // What a caller paints on its copy stays its own.
  QImage painted = RenderMetafile(red, 24, 24);
  // QImage shares its pixels until one copy is written to; fill detaches this copy and the kept
  // picture stays red.
  painted.fill(Qt::white);
  EXPECT_EQ(RenderMetafile(red, 24, 24).pixelColor(12, 12), QColor(255, 0, 0));
}

TEST(VectorIcons, ColouredGeneratorNamesAndDrawsItsColour) {
  TImageGeneratorColoredResourceEMF red(QStringLiteral("EMF_MISCCOLORED_SQUAREROUNDED"), 0x0000FF);
  // The name ends in the colour as eight hex digits.
  EXPECT_EQ(red.ID(), QStringLiteral("EMF_MISCCOLORED_SQUAREROUNDED_000000FF"));
  EXPECT_EQ(red.GetImage(20, 20).pixelColor(10, 10), QColor(255, 0, 0));
  TImageGeneratorColoredResourceEMF none(QStringLiteral("EMF_MISCCOLORED_SQUAREROUNDED"),
                                         TImageGeneratorColoredResourceEMF::NoColor);
  EXPECT_EQ(none.ID(), QStringLiteral("EMF_MISCCOLORED_SQUAREROUNDED_1FFFFFFF"));
  EXPECT_EQ(none.GetImage(20, 20).pixelColor(10, 10), QColor(0x4B, 0x6F, 0x72));
  EXPECT_THROW(TImageGeneratorColoredResourceEMF(QStringLiteral("EMF_NONE"), 0).GetImage(16, 16), std::runtime_error);
}

TEST(EMFImageList, DrawsItsResourcesAtItsSizeThroughTheRecolourHook) {
  TEMFImageList list;
  list.SetResourceNames({});
  EXPECT_EQ(list.Count(), 0);
  uint32_t colour = 0x00FF00;
  // The hook holds colour by reference, so a later assignment takes effect when Refresh or SetSize
  // draws again.
  list.OnBeforeLoadEMF = [&](TEMFImageList*, int, QByteArray& stream) {
    ReplaceSvgColor(stream, PlaceholderTriplet, colour);
  };
  list.SetResourceNames({QStringLiteral("EMF_MISCCOLORED_SQUAREROUNDED"), QStringLiteral("EMF_REFERENCES_REF_COPY")});
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Image(0).pixelColor(8, 8), QColor(0, 255, 0));

  colour = 0x0000FF;
  list.Refresh(0);
  list.Refresh(5);  // outside: nothing
  EXPECT_EQ(list.Image(0).pixelColor(8, 8), QColor(255, 0, 0));

  list.SetSize(32, 32);  // a new size redraws every image
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Image(1).size(), QSize(32, 32));
  EXPECT_EQ(list.Image(0).pixelColor(16, 16), QColor(255, 0, 0));
  list.SetResourceNames({});
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
