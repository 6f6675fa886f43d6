/*
 * Describes the models of this USB oscilloscope family and brings an attached device into working
 * order. Each accessor returns a static row whose USB descriptor carries the firmware loader and
 * createQV6 as its factory. The factory works strictly in sequence: firmware check, FPGA, BusyBee
 * controllers, info block, and finally the oscilloscope object. A failing step throws, mostly as
 * an exception type of its own, and the later steps are not run.
 */
#include "drivers/qv6_models.h"

#include "api/library_globals.h"
#include "devicemodel/hardware_exceptions.h"
#include "drivers/busybee_update.h"
#include "drivers/hardware_oscilloscope_qv6.h"
#include "hardware/model_tables.h"
#include "usb/fx3.h"
#include "usb/image_lookup.h"
#include "usb/info_block.h"

namespace korvex::hw {

namespace {

constexpr uint16_t kRegisterFpgaControl = 13;

DeviceInfoUSB qv6Descriptor(uint16_t usbProductId) {
  // The image flag is read at each use, so a change of the selection counts.
  return fx3ModelDescriptor(
      usbProductId,
      [](const std::shared_ptr<USBIO>& usb) {
        const bool alternative = qv6AlternativeFirmwareSelected().load();
        return fx3FirmwareLoader(findImage(alternative ? kImageQV6FirmwareAlternative : kImageQV6Firmware))(usb);
      },
      createQV6);
}

}  // namespace

// The row stores the descriptor's address, so both are function statics, with the descriptor
// first. They are built on the first call and live until the program ends.
#define KORVEX_QV6_MODEL(accessor, name, shortName, productId, usbProductId) \
  const DeviceModelInfo& accessor() {                                         \
    static const DeviceInfoUSB descriptor = qv6Descriptor(usbProductId);      \
    static const DeviceModelInfo row{name, shortName, productId, 1, &descriptor}; \
    return row;                                                               \
  }

KORVEX_QV6_MODEL(deviceInfoQV6, "Tavrin QV6", "QV6", 24, 0x20)
KORVEX_QV6_MODEL(deviceInfoQV6D, "Tavrin QV6 DIFF", "QV6D", 25, 0x21)
KORVEX_QV6_MODEL(deviceInfoZRM610004D, "ZRM610004D", "ZRM610004D", 31, 0x23)
KORVEX_QV6_MODEL(deviceInfoZRM605004D, "ZRM605004D", "ZRM605004D", 32, 0x24)
KORVEX_QV6_MODEL(deviceInfoRZ6, "Zephlyn RZ6", "RZ6", 34, 0x25)
KORVEX_QV6_MODEL(deviceInfoRZ6D, "Zephlyn RZ6 DIFF", "RZ6D", 36, 0x26)
KORVEX_QV6_MODEL(deviceInfoZRM610004DW, "ZRM610004DW", "ZRM610004DW", 37, 0x27)
KORVEX_QV6_MODEL(deviceInfoZRM605004DW, "ZRM605004DW", "ZRM605004DW", 38, 0x28)

#undef KORVEX_QV6_MODEL

void createQV6(const std::shared_ptr<USBIO>& device, const DeviceModelInfo& model, UsbItemHardware& hardware) {
  auto controller = std::make_shared<FX3>(device);
  // Firmware that is too old gets one more chance through requestB1(); if that throws, the caller
  // sees ENoFirmware.
  if (!model.usbInfo->firmwareVersionRequired.accepts(controller->getFirmwareVersion())) {
    try {
      controller->requestB1();
    } catch (const std::exception&) {
      throw ENoFirmware("Old firmware!");
    }
  }
  try {
    controller->loadFpga(findImage(kImageQV6Fpga));
  } catch (const std::exception&) {
    throw EInitializationErrorFPGAConfigurationFailed("FPGA configuration failed");
  }
  // Written once the FPGA is loaded and before the BusyBees are reset.
  controller->writeRegister16(kRegisterFpgaControl, 0x3000);
  if (!resetBusyBees(controller)) throw EInitializationErrorResetBusyBeesFailed("Failed to reset BusyBees");
  // Targets 1 to 4 are the channel controllers at consecutive addresses, target 1 at the base
  // address itself. Target 5 is the main controller, with its own image and version.
  for (uint8_t target = 1; target <= 4; ++target)
    updateBusyBee(controller, target, static_cast<uint8_t>(kBusyBeeChannelAddress + target - 1),
                  requiredQV6ChannelControllerVersion(), findImage(kImageQV6ChannelController));
  updateBusyBee(controller, 5, kBusyBeeMainAddress, requiredQV6MainControllerVersion(),
                findImage(kImageQV6MainController));
  const InfoBlock infoBlock = readInfoBlockFX3(*controller);
  if (!infoBlock) throw EInvalidEeprom("Eeprom read");
  hardware.oscilloscope = std::make_shared<HardwareOscilloscopeQV6>(controller, infoBlock);
  // The board version is read through the finished object, so hardware.oscilloscope is already set
  // when version 0.1 is refused.
  const auto& pcb = hardware.oscilloscope->getDeviceInfo().pcbVersion;
  if (pcb[0] == 0 && pcb[1] == 1) throw EInitializationErrorInvalidPCBVersion("Invalid PCB version");
}

}  // namespace korvex::hw
