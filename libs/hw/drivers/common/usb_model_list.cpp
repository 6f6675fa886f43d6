#include "drivers/common/fx2_oscilloscope_models.h"
#include "drivers/qv5/qv5_instrument.h"
#include "drivers/qv6/qv6_models.h"

namespace korvex::hw {

namespace {

UsbModelList buildUsbModelList() {
  const auto &pd3 = pd3DeviceModels();
  const auto &qv4 = qv4DeviceModels();
  return {{
      {0x0013, &pd3[0]},
      {0x0041, &pd3[1]},
      {0x0009, &qv3DeviceModel()},
      {0x000B, &qv4[0]},
      {0x000F, &qv4[1]},
      {0x0047, &qv4[2]},
      {0x0048, &qv4[3]},
      {0x001B, &deviceInfoQV5()},
      {0x0046, &deviceInfoRZ5()},
      {0x0044, &deviceInfo883460()},
      {0x0020, &deviceInfoQV6()},
      {0x0025, &deviceInfoRZ6()},
      {0x0021, &deviceInfoQV6D()},
      {0x0026, &deviceInfoRZ6D()},
      {0x0040, &deviceInfoKX450()},
      {0x0023, &deviceInfoZRM610004D()},
      {0x0027, &deviceInfoZRM610004DW()},
      {0x0024, &deviceInfoZRM605004D()},
      {0x0028, &deviceInfoZRM605004DW()},
  }};
}

// Forces the list into being while the library loads, before any export runs.
[[maybe_unused]] const UsbModelList &builtAtLoad = usbModelList();

}  // namespace

const UsbModelList &usbModelList() {
  static const UsbModelList list = buildUsbModelList();
  return list;
}

}  // namespace korvex::hw
