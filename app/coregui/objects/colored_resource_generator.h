#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The generator of a vector icon drawn in one colour: the resource's placeholder colour becomes
// Color, or stays when Color is NoColor.

#include "coregui/objects/kx_image_list.h"

#include <cstdint>

class TImageGeneratorColoredResourceEMF : public TCustomImageGenerator {
 public:
  static constexpr uint32_t NoColor = 0x1FFFFFFF;

  TImageGeneratorColoredResourceEMF(const QString& AResourceName, uint32_t AColor)
      : FResourceName(AResourceName), FColor(AColor) {}
  const QString& ResourceName() const { return FResourceName; }
  uint32_t Color() const { return FColor; }
  QImage GetImage(int nWidth, int nHeight) override;

 protected:
  // The resource name, "_" and the colour as eight upper-case hexadecimal digits.
  QString GetID() const override;

 private:
  QString FResourceName;
  uint32_t FColor;
};
