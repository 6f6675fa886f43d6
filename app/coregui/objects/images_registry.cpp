/*
 * Keeps one generator per icon ID and hands out indexes counted from the static offset. IndexOf
 * appends an unknown generator and EndUpdate reports it through OnImagesAdded once no batch is
 * open.
 */
#include "coregui/objects/images_registry.h"

#include "coregui/objects/constant_resource_generator.h"
#include "coregui/objects/image_strips.h"

void TGlobalImagesRegistry::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FAdded) {
    // Cleared before the call, so a handler that registers another icon causes a notice of its
    // own.
    FAdded = false;
    if (OnImagesAdded) OnImagesAdded(this);
  }
}

int32_t TGlobalImagesRegistry::IndexOf(std::unique_ptr<TCustomImageGenerator> generator) {
  const QString id = generator->ID();
  for (size_t i = 0; i < FGenerators.size(); ++i)
    if (FGenerators[i]->ID() == id) return FStaticOffset + int32_t(i);
  FGenerators.push_back(std::move(generator));
  FAdded = true;
  // An empty batch leaves the reporting to EndUpdate: it fires here when no batch is open,
  // otherwise when the outermost one closes.
  BeginUpdate();
  EndUpdate();
  return FStaticOffset + int32_t(FGenerators.size()) - 1;
}

int32_t TGlobalImagesRegistry::IndexOf(const QString& AResourceName) {
  return IndexOf(std::make_unique<TImageGeneratorConstantResource>(AResourceName));
}

TCustomImageGenerator* TGlobalImagesRegistry::Generator(int32_t imageIndex) const {
  const int32_t i = imageIndex - FStaticOffset;
  return i >= 0 && i < Count() ? FGenerators[size_t(i)].get() : nullptr;
}

TGlobalImagesRegistry& GlobalImagesRegistry() {
  static TGlobalImagesRegistry registry = [] {
    TGlobalImagesRegistry r;
    r.SetStaticOffset(MainImageSet().nImageCount);
    return r;
  }();
  return registry;
}
