#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An image list filled from an image set's strips at its own size; it reloads when its height
// changes (the strip is chosen by height, the width only cuts it) or when it is given another set.

#include "coregui/objects/image_strips.h"
#include "coregui/objects/kx_image_list.h"

class TPNGImageList : public TKxImageList {
 public:
  explicit TPNGImageList(QObject* AOwner = nullptr);

  const TImageListInfo& ListID() const { return FListID; }
  // Reloads when the name or the heights differ; the image count alone does not count.
  void SetListID(const TImageListInfo& Value);

 protected:
  bool SizeChanged() const override;
  void DoReSize() override;
  void ReloadImages();

 private:
  TImageListInfo FListID;
};
