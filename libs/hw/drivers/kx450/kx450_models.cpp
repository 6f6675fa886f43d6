/*
 * Supplies the model row of one oscilloscope and the function that builds its driver. The row
 * points to a USB descriptor that carries the firmware loader and createKX450.
 */
#include <memory>

#include "drivers/kx450/hardware_oscilloscope_kx450.h"
#include "drivers/common/fx2_oscilloscope_models.h"
#include "usb/image_lookup.h"
#include "usb/info_block.h"

namespace korvex::hw {

namespace {

// The version check, FPGA load, info block and event pipe must all succeed before the oscilloscope
// is made, so a failure on the way leaves hardware.oscilloscope unset by this function.
void createKX450(const std::shared_ptr<USBIO>& device, const DeviceModelInfo& model, UsbItemHardware& hardware) {
  auto controller = std::make_shared<FX2>(device);
  controller->checkFirmwareVersion(model.usbInfo->firmwareVersionRequired);
  try {
    controller->loadFpga(findImage(kImageKX450Fpga));
  } catch (const std::exception&) {
    throw EInitializationErrorFPGAConfigurationFailed("FPGA configuration failed");
  }
  const InfoBlock infoBlock = readInfoBlock(*controller);
  if (!infoBlock) throw EInvalidEeprom("Eeprom read");
  if (!controller->enableEventPipe()) throw EInitializationErrorEventPipeEnableFailed("Event pipe enable failed");
  hardware.oscilloscope = std::make_shared<HardwareOscilloscopeKX450>(controller, *infoBlock);
}

}  // namespace

const DeviceModelInfo& deviceInfoKX450() {
  static const DeviceInfoUSB descriptor = [] {
    DeviceInfoUSB d = fx2ModelDescriptor(0x0040, {}, createKX450);
    // Looked up when needed, so an image installed after start-up counts.
    d.loadFirmware = [](const std::shared_ptr<USBIO>& usb) {
      return fx2FirmwareLoader(findImage(kImageKX450Firmware))(usb);
    };
    return d;
  }();
  // Both statics are built once and last until the program ends, so the row can hold the
  // descriptor's address.
  static const DeviceModelInfo row{"Tavrin KX450", "KX450", 19, 1, &descriptor};
  return row;
}

}  // namespace korvex::hw
