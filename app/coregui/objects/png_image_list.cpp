/*
 * Fills the list through LoadStaticImages when another set is given or the height changes;
 * OnReSize then runs after the reload.
 */
#include "coregui/objects/png_image_list.h"

TPNGImageList::TPNGImageList(QObject* AOwner) : TKxImageList(AOwner) {}

void TPNGImageList::SetListID(const TImageListInfo& Value) {
  const bool differs = Value.sName != FListID.sName || Value.narSizes != FListID.narSizes;
  // Stored before the reload, which reads it.
  FListID = Value;
  if (differs) ReloadImages();
}

bool TPNGImageList::SizeChanged() const { return Height() != CurrentSize().height(); }

void TPNGImageList::DoReSize() {
  ReloadImages();
  TKxImageList::DoReSize();
}

void TPNGImageList::ReloadImages() { LoadStaticImages(this, FListID); }
