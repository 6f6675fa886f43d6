/*
 * Turns a QV3 on the USB bus into oscilloscope and generator objects that share one FX2
 * controller. The model row leads to a descriptor whose callbacks load the firmware and create the
 * hardware. Creation runs in a fixed order: firmware check, FPGA start image, EEPROM, event pipe,
 * then the instrument objects.
 */
#include <memory>
#include <optional>

#include "drivers/common/fx2_oscilloscope_models.h"
#include "drivers/qv3/hardware_generator_qv3.h"
#include "drivers/qv3/hardware_oscilloscope_qv3.h"
#include "drivers/qv3/qv3_eeprom.h"
#include "usb/image_lookup.h"

namespace korvex::hw {

namespace {

bool loadQV3Firmware(const std::shared_ptr<USBIO>& device) {
  // Looked up when needed, so an image installed after start-up counts.
  return fx2FirmwareLoader(findImage(kImageQV3Firmware))(device);
}

std::optional<std::vector<uint8_t>> readQV3Eeprom(FX2& controller) {
  std::vector<uint8_t> image(kQV3EepromImageSize, 0);
  if (!controller.readEeprom(0, image.data(), image.size())) return std::nullopt;
  // Done before anyone else sees the image, so hasGenerator and both constructors agree on the
  // variant.
  applyQV3SerialNumberVariant(image);
  return image;
}

void createQV3Hardware(const std::shared_ptr<USBIO>& device, const DeviceModelInfo& model, UsbItemHardware& hardware) {
  auto controller = std::make_shared<FX2>(device);
  controller->checkFirmwareVersion(model.usbInfo->firmwareVersionRequired);
  // A failed lookup and a failed load both surface as the same initialization error.
  try {
    controller->loadFpga(findImage(kImageQV3FpgaStart));
  } catch (const std::exception&) {
    throw EInitializationErrorFPGAConfigurationFailed("FPGA configuration failed");
  }
  const std::optional<std::vector<uint8_t>> image = readQV3Eeprom(*controller);
  if (!image || image->empty()) throw EInvalidEeprom("Eeprom read");
  if (!controller->enableEventPipe()) throw EInitializationErrorEventPipeEnableFailed("Event pipe enable failed");
  // Built into locals, so a failure offers nothing of the instrument.
  auto oscilloscope = std::make_shared<HardwareOscilloscopeQV3>(controller, *image);
  std::shared_ptr<HardwareGeneratorQV3> generator;
  // For variant 11 the pointer stays null and is stored that way in hardware.
  if (hasGenerator(*image)) {
    generator = std::make_shared<HardwareGeneratorQV3>(controller, *image);
    oscilloscope->setGenerator(generator);
  }
  hardware.oscilloscope = oscilloscope;
  hardware.generator = generator;
}

}  // namespace

const DeviceModelInfo& qv3DeviceModel() {
  // Static because row keeps its address; it must be initialized first.
  static const DeviceInfoUSB descriptor = [] {
    DeviceInfoUSB usb = fx2ModelDescriptor(9, {}, createQV3Hardware);
    usb.loadFirmware = loadQV3Firmware;
    return usb;
  }();
  static const DeviceModelInfo row{"Tavrin QV3", "QV3", 13, 1, &descriptor};
  return row;
}

}  // namespace korvex::hw
