#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The maker of a list's images that are drawn only when first shown: a start fills many lists
// of hundreds of icons of which it shows a few.

class QImage;

class TImageListSource {
 public:
  virtual ~TImageListSource() = default;
  // Image Index of the fill, at the size the list had when it was filled.
  virtual QImage Image(int Index) const = 0;
};
