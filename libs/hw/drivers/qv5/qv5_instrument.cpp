/*
 * Describes the three models of the family to the USB layer and builds the working instrument for
 * a connected device. Each model record carries a descriptor with two functions, one that loads
 * the controller firmware and one that creates the hardware. Creation sets up the controller,
 * FPGA, info block and event pipe in that order, then makes an oscilloscope and a generator that
 * share the controller, and hands both over only once everything has succeeded.
 */
#include "drivers/qv5/qv5_instrument.h"

#include "devicemodel/hardware_exceptions.h"
#include "drivers/qv5/hardware_generator_qv5.h"
#include "drivers/qv5/hardware_oscilloscope_qv5.h"
#include "usb/fx2.h"
#include "usb/image_lookup.h"
#include "usb/info_block.h"

namespace korvex::hw {

namespace {

constexpr uint16_t kUsbProduct883460 = 68;
constexpr uint16_t kEepromPageSize = 4;

// One member's record with the descriptor it points to, built together.
struct QV5Model {
  // The row stores the address of descriptor, so descriptor must stay declared ahead of it:
  // members are initialised in order of declaration.
  QV5Model(uint32_t productId, uint16_t usbProductId)
      : descriptor(descriptorFor(usbProductId)),
        row{qv5ModelName(productId, false), qv5ModelName(productId, true), productId, 1, &descriptor} {}
  // A copy's row would still point at the descriptor of the object it was copied from.
  QV5Model(const QV5Model&) = delete;
  QV5Model& operator=(const QV5Model&) = delete;

  static DeviceInfoUSB descriptorFor(uint16_t usbProductId) {
    DeviceInfoUSB usb = fx2ModelDescriptor(usbProductId, {}, createQV5Hardware);
    // Looked up when needed, so an image installed after start-up counts.
    usb.loadFirmware = loadQV5Firmware;
    return usb;
  }

  const DeviceInfoUSB descriptor;
  const DeviceModelInfo row;
};

}  // namespace

std::string qv5ModelName(uint32_t productId, bool shortName) {
  switch (productId) {
    case 22: return shortName ? "QV5" : "Tavrin QV5";
    case 33: return shortName ? "8834-60" : "8834-60 Virtual Instrument";
    case 35: return shortName ? "RZ5" : "Zephlyn RZ5";
    default: return {};
  }
}

const DeviceModelInfo& deviceInfoQV5() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const QV5Model model(22, 27);
  return model.row;
}

const DeviceModelInfo& deviceInfoRZ5() {
  static const QV5Model model(35, 70);
  return model.row;
}

const DeviceModelInfo& deviceInfo883460() {
  static const QV5Model model(33, kUsbProduct883460);
  return model.row;
}

bool loadQV5Firmware(const std::shared_ptr<USBIO>& device) {
  return fx2FirmwareLoader(findImage(kImageQV5Firmware))(device);
}

void createQV5Hardware(const std::shared_ptr<USBIO>& device, const DeviceModelInfo& model, UsbItemHardware& hardware) {
  auto controller = std::make_shared<FX2>(device);
  controller->checkFirmwareVersion(model.usbInfo->firmwareVersionRequired);
  controller->setEepromPageSize(kEepromPageSize);
  try {
    controller->loadFpga(findImage(kImageQV5Fpga));
  } catch (const std::exception&) {
    throw EInitializationErrorFPGAConfigurationFailed("FPGA configuration failed");
  }
  const InfoBlock tree = readInfoBlock(*controller);
  // The tree is tested before the constructors below dereference it.
  if (!tree) throw EInvalidEeprom("Eeprom read");
  if (!controller->enableEventPipe()) throw EInitializationErrorEventPipeEnableFailed("Event pipe enable failed");
  // Built into locals, so a failure offers nothing of the instrument.
  const uint16_t channels = model.usbInfo->usbProductId == kUsbProduct883460 ? 3 : 2;
  auto oscilloscope = std::make_shared<HardwareOscilloscopeQV5>(controller, *tree, channels);
  auto generator = std::make_shared<HardwareGeneratorQV5>(controller, *tree);
  // Links the two so that the oscilloscope can have the generator's timing restored after it
  // reprograms their common clock.
  oscilloscope->setGenerator(generator);
  hardware.oscilloscope = oscilloscope;
  hardware.generator = generator;
}

}  // namespace korvex::hw
