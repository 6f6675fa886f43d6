#include "devicemodel/image_unpack.h"

#include <zlib.h>

namespace korvex::hw {

uint32_t uncompressImage(const uint8_t* compressed, uint32_t compressedLength, uint8_t* output, uint32_t outputCapacity,
                         int32_t method) {
  constexpr int32_t kZlib = 0;
  if (method != kZlib || compressed == nullptr || output == nullptr) return 0;
  uLongf written = outputCapacity;
  // Every failure (output too small, corrupt or cut-off input, a stream that
  // wants a preset dictionary, no memory) gives 0; zlib itself never throws.
  if (uncompress(output, &written, compressed, compressedLength) != Z_OK) return 0;
  return static_cast<uint32_t>(written);
}

}  // namespace korvex::hw
