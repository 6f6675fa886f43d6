#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application's shared image lists, one per icon size, made on first use and kept for the
// life of the program. Each holds the main set's static icons followed by every registered
// generated icon, so an image index names the same icon at every size. Users (list views, tool
// bars) take them without owning them.

#include "coregui/objects/png_image_list.h"
#include "coregui/uibase/dpi_scaling.h"

class TGlobalImageLists {
 public:
  static TPNGImageList* GetImageList(int nWidth, int nHeight);
};
