/*
 * Hands out one static QV3 model row with a null descriptor.
 */
#include "drivers/fx2_oscilloscope_models.h"

namespace korvex::hw {

const DeviceModelInfo& qv3DeviceModel() {
  static const DeviceModelInfo row{"Tavrin QV3", "QV3", 13, 1, nullptr};
  return row;
}

}  // namespace korvex::hw
