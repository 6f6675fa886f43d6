/*
 * Checks that lists added to the toolbar and menu groups are resized by ApplyToolbarIconSize, with
 * menu icons of 24 for a toolbar size of 32.
 */
#include "coregui/objects/image_list_groups.h"

#include "coregui/objects/kx_image_list.h"
#include "coregui/uibase/dpi_scaling.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageListGroups, ToolbarAndMenuListsFollowTheToolbarIconSize) {
  EXPECT_NE(&ToolbarImageLists(), &MenuImageLists());
  EXPECT_NE(&InstrumentToolbarImageLists(), &GeneratorToolbarImageLists());
  TKxImageList toolbarList, menuList;
  ToolbarImageLists().Add(&toolbarList);
  MenuImageLists().Add(&menuList);
  ApplyToolbarIconSize(32);
  // Expected sizes pass through ScaleImageSize too, so no particular screen scale is assumed.
  EXPECT_EQ(toolbarList.Height(), ScaleImageSize(32));
  EXPECT_EQ(menuList.Height(), ScaleImageSize(24));
  ApplyToolbarIconSize(16);
  EXPECT_EQ(menuList.Width(), ScaleImageSize(16));
}

}  // namespace
