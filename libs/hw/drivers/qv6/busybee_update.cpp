#include "drivers/qv6/busybee_update.h"

#include <chrono>
#include <string_view>

#include "devicemodel/hardware_exceptions.h"
#include "drivers/qv6/board_i2c.h"
#include "drivers/qv6/c2_programmer.h"
#include "hardware/hardware_sleep.h"
#include "hardware/intel_hex.h"
#include "usb/abstract_fx.h"

namespace korvex::hw {

namespace {

constexpr uint8_t kVersionRegister = 16;

// 0.0.0.0 when the BusyBee does not answer, which no expected version accepts.
Version versionOrNone(AbstractFX& controller, uint8_t address) {
  try {
    return readBusyBeeVersion(controller, address);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

bool resetBusyBees(const std::shared_ptr<AbstractFX>& controller) {
  C2Bus bus(controller);
  C2Script reset;
  reset.reset();
  for (uint8_t target = 1; target <= C2Bus::kTargetCount; ++target)
    if (!bus.selectTarget(target) || !bus.send(reset) || !bus.deselect()) return false;
  hardwareSleep(std::chrono::milliseconds(1));
  return true;
}

Version readBusyBeeVersion(AbstractFX& controller, uint8_t address) {
  const uint32_t v = readBoardRegister(controller, address, kVersionRegister, 4);
  return Version(static_cast<uint16_t>(v >> 24), static_cast<uint16_t>((v >> 16) & 0xFF),
                 static_cast<uint16_t>((v >> 8) & 0xFF), static_cast<uint16_t>(v & 0xFF));
}

void updateBusyBee(const std::shared_ptr<AbstractFX>& controller, uint8_t target, uint8_t address,
                   const Version& expected, const ImageDescriptor& image) {
  if (expected.accepts(versionOrNone(*controller, address))) return;
  bool programmed = false;
  try {
    const std::vector<uint8_t> text = unpackImage(image);
    const IntelHexRecords records =
        parseIntelHexText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    C2Bus bus(controller);
    C2Programmer programmer(bus);
    programmed = programmer.program(records, kBusyBeeAddressByteLocation, address, target);
  } catch (const std::exception&) {
    programmed = false;
  }
  // The programming steps do not report their own failures; the version the
  // BusyBee reports afterwards does.
  if (!programmed || !expected.accepts(versionOrNone(*controller, address)))
    throw EInitializationErrorBusyBeeFlashingFailed("Failed to flash BusyBee");
}

}  // namespace korvex::hw
