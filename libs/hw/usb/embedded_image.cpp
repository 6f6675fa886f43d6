#include "usb/embedded_image.h"

#include <stdexcept>

#include "devicemodel/image_unpack.h"

namespace korvex::hw {

std::vector<uint8_t> unpackImage(const ImageDescriptor& image) {
  std::vector<uint8_t> unpacked(image.uncompressedSize, 0);
  if (unpacked.empty()) return unpacked;
  if (image.compressed == nullptr || uncompressImage(image.compressed, image.compressedSize, unpacked.data(),
                                                     image.uncompressedSize, 0) != image.uncompressedSize)
    throw std::runtime_error("Input data corrupt or incomplete");
  return unpacked;
}

}  // namespace korvex::hw
