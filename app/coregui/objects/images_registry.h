#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's registry of generated icons: an object asks for the image index of an icon
// generator and gets the index of an equal icon already registered (same ID), or the generator
// is added. The image lists draw the registered icons at their own size.

#include "coregui/objects/kx_image_list.h"

#include <functional>
#include <memory>
#include <vector>

class TGlobalImagesRegistry {
 public:
  // A batch of registrations: OnImagesAdded fires once, at the end of the outermost batch that added
  // an icon.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  // Takes the generator; the index of the icon with its ID.
  int32_t IndexOf(std::unique_ptr<TCustomImageGenerator> generator);
  // The index of the icon kept as "PNG" resources of that name (a constant-resource generator).
  int32_t IndexOf(const QString& AResourceName);
  // The registered icons follow the fixed images of the application's list.
  int32_t StaticOffset() const { return FStaticOffset; }
  void SetStaticOffset(int32_t value) { FStaticOffset = value; }
  int32_t Count() const { return int32_t(FGenerators.size()); }
  // Null outside the registered indexes.
  TCustomImageGenerator* Generator(int32_t imageIndex) const;

  std::function<void(TGlobalImagesRegistry* sender)> OnImagesAdded;

 private:
  std::vector<std::unique_ptr<TCustomImageGenerator>> FGenerators;
  int32_t FStaticOffset = 0;
  int32_t FUpdateCount = 0;
  bool FAdded = false;
};

TGlobalImagesRegistry& GlobalImagesRegistry();
