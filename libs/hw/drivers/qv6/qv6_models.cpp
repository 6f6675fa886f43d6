/*
 * Gives each QV6-family model a static record and brings a plugged device up through one shared
 * factory. The record points to a USB descriptor that carries the firmware loader and createQV6 as
 * callbacks, so the eight accessors differ only in names and ids. createQV6 runs in a fixed order,
 * firmware check first and PCB check last, and turns the failure of a step into that step's own
 * exception type. The oscilloscope object is stored in hardware only once the info block has been
 * read.
 */
#include "drivers/qv6/qv6_models.h"

#include "api/library_globals.h"
#include "devicemodel/hardware_exceptions.h"
#include "drivers/qv6/busybee_update.h"
#include "drivers/qv6/hardware_oscilloscope_qv6.h"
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

// One member's record with the descriptor it points to, built together.
struct QV6Model {
  QV6Model(const char* name, const char* shortName, uint32_t productId, uint16_t usbProductId)
      : descriptor(qv6Descriptor(usbProductId)), row{name, shortName, productId, 1, &descriptor} {}
  // A copy's row would still point to the source object's descriptor, so copying is barred; this
  // also leaves the type without a move.
  QV6Model(const QV6Model&) = delete;
  QV6Model& operator=(const QV6Model&) = delete;

  // Declared ahead of row, so it is complete before row takes its address and is destroyed after
  // row.
  const DeviceInfoUSB descriptor;
  const DeviceModelInfo row;
};

}  // namespace

const DeviceModelInfo& deviceInfoQV6() {
  // A function-local static is initialised under a guard, so concurrent first calls still build
  // one record and get the same reference.
  static const QV6Model model("Tavrin QV6", "QV6", 24, 0x20);
  return model.row;
}

const DeviceModelInfo& deviceInfoQV6D() {
  static const QV6Model model("Tavrin QV6 DIFF", "QV6D", 25, 0x21);
  return model.row;
}

const DeviceModelInfo& deviceInfoZRM610004D() {
  static const QV6Model model("ZRM610004D", "ZRM610004D", 31, 0x23);
  return model.row;
}

const DeviceModelInfo& deviceInfoZRM605004D() {
  static const QV6Model model("ZRM605004D", "ZRM605004D", 32, 0x24);
  return model.row;
}

const DeviceModelInfo& deviceInfoRZ6() {
  static const QV6Model model("Zephlyn RZ6", "RZ6", 34, 0x25);
  return model.row;
}

const DeviceModelInfo& deviceInfoRZ6D() {
  static const QV6Model model("Zephlyn RZ6 DIFF", "RZ6D", 36, 0x26);
  return model.row;
}

const DeviceModelInfo& deviceInfoZRM610004DW() {
  static const QV6Model model("ZRM610004DW", "ZRM610004DW", 37, 0x27);
  return model.row;
}

const DeviceModelInfo& deviceInfoZRM605004DW() {
  static const QV6Model model("ZRM605004DW", "ZRM605004DW", 38, 0x28);
  return model.row;
}

void createQV6(const std::shared_ptr<USBIO>& device, const DeviceModelInfo& model, UsbItemHardware& hardware) {
  auto controller = std::make_shared<FX3>(device);
  // A version outside the accepted range does not end the bring-up by itself: only a requestB1
  // that throws does.
  if (!model.usbInfo->firmwareVersionRequired.accepts(controller->getFirmwareVersion())) {
    try {
      controller->requestB1();
    } catch (const std::exception&) {
      throw ENoFirmware("Old firmware!");
    }
  }
  try {
    // The image lookup sits inside the try as well, so an exception from it is reported as the
    // same FPGA error.
    controller->loadFpga(findImage(kImageQV6Fpga));
  } catch (const std::exception&) {
    throw EInitializationErrorFPGAConfigurationFailed("FPGA configuration failed");
  }
  controller->writeRegister16(kRegisterFpgaControl, 0x3000);
  if (!resetBusyBees(controller)) throw EInitializationErrorResetBusyBeesFailed("Failed to reset BusyBees");
  // Targets 1 to 4 sit at consecutive bus addresses from kBusyBeeChannelAddress, so target 1 is
  // the controller of channel 0. All four take the same image and required version; target 5 is
  // the main controller with its own.
  for (uint8_t target = 1; target <= 4; ++target)
    updateBusyBee(controller, target, static_cast<uint8_t>(kBusyBeeChannelAddress + target - 1),
                  requiredQV6ChannelControllerVersion(), findImage(kImageQV6ChannelController));
  updateBusyBee(controller, 5, kBusyBeeMainAddress, requiredQV6MainControllerVersion(),
                findImage(kImageQV6MainController));
  const InfoBlock infoBlock = readInfoBlockFX3(*controller);
  if (!infoBlock) throw EInvalidEeprom("Eeprom read");
  hardware.oscilloscope = std::make_shared<HardwareOscilloscopeQV6>(controller, infoBlock);
  // The PCB version is read through the driver's device info, so this check can only follow its
  // construction. Version 0.1 is the one refused.
  const auto& pcb = hardware.oscilloscope->getDeviceInfo().pcbVersion;
  if (pcb[0] == 0 && pcb[1] == 1) throw EInitializationErrorInvalidPCBVersion("Invalid PCB version");
}

}  // namespace korvex::hw
