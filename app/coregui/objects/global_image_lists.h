#pragma once
// The application's shared image lists, one per icon size, made on first use and kept for the
// life of the program. Users (list views, tool bars) take them without owning them. The user
// interface installs the filler that draws the application's icons into a list of a new size;
// without one the lists stay empty and users show no icons.

#include <functional>

#include "coregui/uibase/dpi_scaling.h"

class TKxImageList;

class TGlobalImageLists {
 public:
  using TFiller = std::function<void(TKxImageList* list)>;
  static TKxImageList* GetImageList(int nWidth, int nHeight);
  // Runs the filler on the lists made so far and on every later one.
  static void SetFiller(TFiller filler);
};
