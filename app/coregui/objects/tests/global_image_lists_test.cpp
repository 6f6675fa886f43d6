#include "coregui/objects/global_image_lists.h"

#include "coregui/objects/kx_image_list.h"

#include <gtest/gtest.h>

namespace {

TEST(GlobalImageLists, OneSharedListPerSizeFilledByTheInstalledFiller) {
  TKxImageList* small = TGlobalImageLists::GetImageList(16, 16);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(TGlobalImageLists::GetImageList(16, 16), small);
  EXPECT_EQ(small->Width(), 16);
  TKxImageList* large = TGlobalImageLists::GetImageList(24, 24);
  EXPECT_NE(large, small);
  EXPECT_EQ(large->Height(), 24);

  // The filler draws into the lists made so far and into later ones.
  TGlobalImageLists::SetFiller([](TKxImageList* list) {
    QImage icon(list->Width(), list->Height(), QImage::Format_ARGB32);
    icon.fill(Qt::red);
    list->Add(icon);
    list->Add(icon);
  });
  EXPECT_EQ(small->Count(), 2);
  EXPECT_EQ(large->Count(), 2);
  EXPECT_EQ(TGlobalImageLists::GetImageList(32, 32)->Count(), 2);
  TGlobalImageLists::SetFiller(nullptr);
  EXPECT_EQ(small->Count(), 0);
  EXPECT_GT(ScaleImageSize(16), 0);
}

}  // namespace
