#include "coregui/uibase/instrument_images.h"

#include <array>
#include <cstddef>

namespace {
// By built-in model, in model order.
constexpr std::array<int32_t, 24> kModelImages = {340, 347, 347, 347, 348, 348, 349, 357, 341, 342, 353, 354,
                                                  346, 356, 350, 359, 351, 359, 352, 360, 343, 342, 343, 342};
}  // namespace

int32_t InstrumentImageIndex(int32_t row, int32_t kind) {
  if (kind != 1 || row < 0 || row >= int32_t(kModelImages.size())) return -1;
  return kModelImages[size_t(row)];
}
