#include "coregui/objects/global_image_lists.h"

#include "coregui/objects/connector_icons.h"
#include "coregui/objects/image_strips.h"
#include "coregui/objects/images_registry.h"
#include "coregui/objects/kx_image_list.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(GlobalImageLists, OneSharedListPerSizeHoldingTheStaticSetThenTheGeneratedIcons) {
  const int offset = GlobalImagesRegistry().StaticOffset();
  ASSERT_EQ(offset, 456);
  TPNGImageList* rescaled = TGlobalImageLists::GetImageList(20, 20);
  EXPECT_EQ(TGlobalImageLists::GetImageList(20, 20), rescaled);
  TPNGImageList* cut = TGlobalImageLists::GetImageList(24, 24);
  TPNGImageList* small = TGlobalImageLists::GetImageList(16, 16);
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
  const int banana =
      GlobalImagesRegistry().IndexOf(std::make_unique<TImageGeneratorConnector>(TConnectorIcon::DualBanana, 0x123456));
  EXPECT_EQ(small->Count(), bnc + 1);
  GlobalImagesRegistry().EndUpdate();
  for (TPNGImageList* list : {rescaled, cut, small, large}) EXPECT_EQ(list->Count(), banana + 1);
}

TEST(GlobalImageLists, AResourceNameRegistersOnceAndDrawsInEveryList) {
  TPNGImageList* list = TGlobalImageLists::GetImageList(24, 24);
  const int mode = GlobalImagesRegistry().IndexOf(QStringLiteral("ImgGeneratorModePNG"));
  EXPECT_EQ(GlobalImagesRegistry().IndexOf(QStringLiteral("ImgGeneratorModePNG")), mode);
  ASSERT_GT(list->Count(), mode);
  EXPECT_EQ(
      list->Image(mode),
      LoadPNGResourceSize("ImgGeneratorModePNG", 24).scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace
