#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The generator of an icon kept as "PNG" resources ResourceName + "_" + size: the resource of the
// asked height, else the nearest standard size above, else below, else the resource ResourceName
// itself, rescaled when it fits neither the asked width nor height.

#include "coregui/objects/kx_image_list.h"

class TImageGeneratorConstantResource : public TCustomImageGenerator {
 public:
  explicit TImageGeneratorConstantResource(const QString& AResourceName) : FResourceName(AResourceName) {}
  const QString& ResourceName() const { return FResourceName; }
  // Missing resources throw std::runtime_error.
  QImage GetImage(int nWidth, int nHeight) override;

 protected:
  QString GetID() const override { return FResourceName; }
  // The image chosen for nHeight, as stored.
  virtual QImage LoadResourceImage(int nWidth, int nHeight);

 private:
  QString FResourceName;
};
