/*
 * Checks that the shared image lists and the global registry stay in step: a registered icon takes
 * the same index in the lists, whether they exist already or are made later, and is drawn on first
 * read. The registry and the lists live on from test to test, so the expected indexes are worked
 * out from the current counts and not written as fixed numbers.
 */
#include "coregui/objects/global_image_lists.h"

#include "coregui/objects/connector_icons.h"
#include "coregui/objects/image_strips.h"
#include "coregui/objects/images_registry.h"
#include "coregui/objects/kx_image_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// A plain square in its own colour that counts the sizes it was drawn at.
class CountingGenerator : public TCustomImageGenerator {
 public:
  CountingGenerator(QRgb Colour, std::vector<QSize>& Drawn) : FColour(Colour), FDrawn(Drawn) {}
  QImage GetImage(int nWidth, int nHeight) override {
    FDrawn.emplace_back(nWidth, nHeight);
    QImage picture(nWidth, nHeight, QImage::Format_RGB32);
    picture.fill(FColour);
    return picture;
  }

 protected:
  // The ID depends on the colour alone, in hexadecimal: qRgb(1, 2, 3) gives counting_ff010203. Two
  // generators of one colour would share an index.
  QString GetID() const override { return QStringLiteral("counting_%1").arg(FColour, 8, 16); }

 private:
  QRgb FColour;
  std::vector<QSize>& FDrawn;
};

TEST(GlobalImageLists, DrawARegisteredIconOnlyWhenItIsFirstShownAndAtTheirOwnSize) {
  TPNGImageList* small = TGlobalImageLists::GetImageList(16, 16);
  TPNGImageList* large = TGlobalImageLists::GetImageList(48, 48);
  std::vector<QSize> drawn;
  const int index = GlobalImagesRegistry().IndexOf(std::make_unique<CountingGenerator>(qRgb(1, 2, 3), drawn));
  // The new icon is the last one in both lists, so their count is its index plus one although no
  // picture exists yet.
  ASSERT_EQ(small->Count(), index + 1);
  ASSERT_EQ(large->Count(), index + 1);
  EXPECT_TRUE(drawn.empty()) << "nothing drawn at the registration";
  // This read draws the picture; the size check below reads the kept one, so a single 48 by 48
  // drawing is recorded and none at 16 by 16.
  EXPECT_EQ(large->Image(index).pixel(20, 20), qRgb(1, 2, 3));
  EXPECT_EQ(large->Image(index).size(), QSize(48, 48));
  EXPECT_EQ(drawn, (std::vector<QSize>{{48, 48}})) << "drawn once, in the list that shows it";
  // A list made later holds it as well, drawn at its size when asked.
  TPNGImageList* later = TGlobalImageLists::GetImageList(40, 40);
  EXPECT_EQ(later->Image(index).size(), QSize(40, 40));
  EXPECT_EQ(drawn, (std::vector<QSize>{{48, 48}, {40, 40}}));
}

TEST(GlobalImageLists, OneSharedListPerSizeHoldingTheStaticSetThenTheGeneratedIcons) {
  const int offset = GlobalImagesRegistry().StaticOffset();
  ASSERT_EQ(offset, 456);
  TPNGImageList* rescaled = TGlobalImageLists::GetImageList(20, 20);
  EXPECT_EQ(TGlobalImageLists::GetImageList(20, 20), rescaled);
  TPNGImageList* cut = TGlobalImageLists::GetImageList(24, 24);
  TPNGImageList* small = TGlobalImageLists::GetImageList(16, 16);
  // Icons registered by earlier tests count too: with one of them the lists would hold 456 + 1 =
  // 457 images, and the next new icon would get index 457.
  const int before = GlobalImagesRegistry().Count();
  for (TPNGImageList* list : {rescaled, cut, small}) EXPECT_EQ(list->Count(), offset + before);
  EXPECT_EQ(rescaled->Image(0).size(), QSize(20, 20));

  // A generator added later lands at the same index in every list, and in lists made later.
  const int bnc =
      GlobalImagesRegistry().IndexOf(std::make_unique<TImageGeneratorConnector>(TConnectorIcon::BNC, 0x123456));
  EXPECT_EQ(bnc, offset + before);
  TPNGImageList* large = TGlobalImageLists::GetImageList(32, 32);
  for (TPNGImageList* list : {rescaled, cut, small, large}) {
    ASSERT_EQ(list->Count(), bnc + 1);
    EXPECT_EQ(list->Image(bnc).size(), QSize(list->Width(), list->Height()));
  }
  // A batch appends at its end.
  GlobalImagesRegistry().BeginUpdate();
  // The index is given out at once, but the lists grow when the batch ends, so until then they
  // hold no image at that index.
  const int banana =
      GlobalImagesRegistry().IndexOf(std::make_unique<TImageGeneratorConnector>(TConnectorIcon::DualBanana, 0x123456));
  EXPECT_EQ(small->Count(), bnc + 1);
  GlobalImagesRegistry().EndUpdate();
  for (TPNGImageList* list : {rescaled, cut, small, large}) EXPECT_EQ(list->Count(), banana + 1);
}

TEST(GlobalImageLists, AResourceNameRegistersOnceAndDrawsInEveryList) {
  TPNGImageList* list = TGlobalImageLists::GetImageList(24, 24);
  const int mode = GlobalImagesRegistry().IndexOf(QStringLiteral("ImgGeneratorModePNG"));
  // The second request builds a generator with the same ID, so the registry drops it and returns
  // the first index.
  EXPECT_EQ(GlobalImagesRegistry().IndexOf(QStringLiteral("ImgGeneratorModePNG")), mode);
  ASSERT_GT(list->Count(), mode);
  // The resource is the whole strip of ten pictures, 720 by 24 pixels, so the expected image is
  // that strip squeezed into a square.
  EXPECT_EQ(list->Image(mode), LoadPNGResourceBitmap(QStringLiteral("ImgGeneratorModePNG_24"))
                                   .scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace
