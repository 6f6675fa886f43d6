/*
 * Function-local statics build each group at its first call, so registration does not depend on
 * the order in which globals are initialised. ApplyToolbarIconSize resizes the toolbar and menu
 * groups and leaves the other two alone.
 */
#include "coregui/objects/image_list_groups.h"

#include "coregui/objects/kx_image_list.h"
#include "coregui/uibase/dpi_scaling.h"

#include <algorithm>

TKxImageListList& ToolbarImageLists() {
  static TKxImageListList lists;
  return lists;
}

TKxImageListList& MenuImageLists() {
  static TKxImageListList lists;
  return lists;
}

TKxImageListList& InstrumentToolbarImageLists() {
  static TKxImageListList lists;
  return lists;
}

TKxImageListList& GeneratorToolbarImageLists() {
  static TKxImageListList lists;
  return lists;
}

void ApplyToolbarIconSize(int ToolbarIconSize) {
  const int toolbar = ScaleImageSize(ToolbarIconSize);
  // The cap comes before scaling: a setting of 32 scales 32 for tool bars and 24 for menus.
  const int menu = ScaleImageSize(std::min(ToolbarIconSize, 24));
  ToolbarImageLists().SetSize(toolbar, toolbar);
  MenuImageLists().SetSize(menu, menu);
}
