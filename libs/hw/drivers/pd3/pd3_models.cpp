/*
 * Builds the PD3 entries of the device model table and the callbacks behind them: one finds and
 * loads the firmware image, the other, createPD3, turns a USB device into a ready oscilloscope
 * object.
 */
#include <memory>

#include "drivers/common/fx2_oscilloscope_models.h"
#include "drivers/pd3/hardware_oscilloscope_pd3.h"
#include "usb/image_lookup.h"
#include "usb/info_block.h"

namespace korvex::hw {

namespace {

void createPD3(const std::shared_ptr<USBIO>& device, const DeviceModelInfo& model, UsbItemHardware& hardware) {
  auto controller = std::make_shared<FX2>(device);
  controller->checkFirmwareVersion(model.usbInfo->firmwareVersionRequired);
  try {
    controller->loadFpga(findImage(kImagePD3Fpga));
  } catch (const std::exception&) {
    throw EInitializationErrorFPGAConfigurationFailed("FPGA configuration failed");
  }
  const InfoBlock infoBlock = readInfoBlock(*controller);
  if (!infoBlock) throw EInvalidEeprom("Eeprom read");
  if (!controller->enableEventPipe()) throw EInitializationErrorEventPipeEnableFailed("Event pipe enable failed");
  // Assigned last, once the steps above have succeeded: a throw on the way here leaves
  // hardware.oscilloscope as the caller passed it.
  hardware.oscilloscope = std::make_shared<HardwareOscilloscopePD3>(controller, *infoBlock);
}

DeviceInfoUSB pd3Descriptor(uint16_t usbProductId) {
  DeviceInfoUSB descriptor = fx2ModelDescriptor(usbProductId, {}, createPD3);
  // Looked up when needed, so an image installed after start-up counts.
  descriptor.loadFirmware = [](const std::shared_ptr<USBIO>& usb) {
    return fx2FirmwareLoader(findImage(kImagePD3Firmware))(usb);
  };
  return descriptor;
}

}  // namespace

const std::array<DeviceModelInfo, 2>& pd3DeviceModels() {
  // The rows hold pointers to these descriptors, so both arrays are static and the descriptors
  // come first.
  static const DeviceInfoUSB descriptors[] = {pd3Descriptor(19), pd3Descriptor(65)};
  static const std::array<DeviceModelInfo, 2> rows = {{
      {"Stilvan PD3", "PD3", 18, 1, &descriptors[0]},
      {"Stilvan PD3", "PD3", 18, 1, &descriptors[1]},
  }};
  return rows;
}

}  // namespace korvex::hw
