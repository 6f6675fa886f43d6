#include "coregui/uibase/own_dialog.h"

#include "coregui/objects/global_image_lists.h"
#include "coregui/uibase/dpi_scaling.h"

#include <gtest/gtest.h>

namespace {

TEST(OwnDialog, ToolDialogsShareOneListOfTheMainIconsAt24ScaledPixels) {
  TPNGImageList* images = GetOwnDialogImages();
  EXPECT_EQ(GetOwnDialogImages(), images);
  const int size = ScaleImageSize(24);
  EXPECT_EQ(images->Height(), size);
  ASSERT_EQ(images->Count(), 456);
  EXPECT_EQ(images->Image(455), TGlobalImageLists::GetImageList(size, size)->Image(455));
}

}  // namespace
