/*
 * Connects four USB models to the driver: each descriptor carries a firmware loader and
 * createQV4(), which prepares the device and fills in hardware.oscilloscope. The table rows point
 * into the descriptor array, so both are static and the descriptors come first.
 */
#include <memory>

#include "drivers/common/fx2_oscilloscope_models.h"
#include "drivers/qv4/hardware_oscilloscope_qv4.h"
#include "hardware/hardware_sleep.h"
#include "usb/image_lookup.h"

namespace korvex::hw {

namespace {

void createQV4(const std::shared_ptr<USBIO>& device, const DeviceModelInfo& model, UsbItemHardware& hardware) {
  auto controller = std::make_shared<FX2>(device);
  controller->checkFirmwareVersion(model.usbInfo->firmwareVersionRequired);
  hardwareSleep(std::chrono::milliseconds(100));
  // Source 1 matches the oscilloscope's initial loadedClockSource_, so a first start with that
  // source does not load the image again.
  HardwareOscilloscopeQV4::selectClockSource(*controller, 1);
  auto eeprom = std::make_shared<EepromQV4>(*controller);
  // Tested here so that a missing tree raises EInvalidEeprom instead of the constructor's
  // ENoCalibration.
  if (!eeprom->hasRoot()) throw EInvalidEeprom("Eeprom read");
  // Comes before the constructor, which starts the event loop.
  if (!controller->enableEventPipe()) throw EInitializationErrorEventPipeEnableFailed("Event pipe enable failed");
  hardware.oscilloscope = std::make_shared<HardwareOscilloscopeQV4>(controller, eeprom);
}

DeviceInfoUSB qv4Descriptor(uint16_t usbProductId) {
  DeviceInfoUSB descriptor = fx2ModelDescriptor(usbProductId, {}, createQV4);
  // Looked up when needed, so an image installed after start-up counts.
  descriptor.loadFirmware = [](const std::shared_ptr<USBIO>& usb) {
    return fx2FirmwareLoader(findImage(kImageQV4Firmware))(usb);
  };
  return descriptor;
}

}  // namespace

const std::array<DeviceModelInfo, 4>& qv4DeviceModels() {
  static const DeviceInfoUSB descriptors[] = {qv4Descriptor(11), qv4Descriptor(15), qv4Descriptor(71),
                                              qv4Descriptor(72)};
  static const std::array<DeviceModelInfo, 4> rows = {{
      {"Tavrin QV4", "QV4", 15, 1, &descriptors[0]},
      {"Tavrin QV4 DIFF", "QV4D", 20, 1, &descriptors[1]},
      {"Zephlyn RZ4D", "RZ4D", 39, 1, &descriptors[2]},
      {"ZRM5004DW", "ZRM5004DW", 40, 1, &descriptors[3]},
  }};
  return rows;
}

}  // namespace korvex::hw
