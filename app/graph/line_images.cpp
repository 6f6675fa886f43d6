/*
 * Turns a trace's colour into an index in the global image registry.
 */
#include "graph/line_images.h"

#include "coregui/objects/colored_resource_generator.h"
#include "coregui/objects/images_registry.h"
#include "graph/sink_line.h"

#include <memory>

int32_t ColorSquareImageIndex(TColor AColor) {
  // Only the low 24 bits count: 0x010000FF and 0x000000FF name the same picture.
  return GlobalImagesRegistry().IndexOf(std::make_unique<TImageGeneratorColoredResourceEMF>(
      QStringLiteral("EMF_MISCCOLORED_SQUAREROUNDED"), uint32_t(AColor) & 0xFFFFFF));
}

int32_t GetLineImageIndex(TSinkLine* ALine) { return ALine ? ColorSquareImageIndex(ALine->Color()) : -1; }
