/*
 * Stores what a scripted controller knows and answers I2C transfers from it, leaving the handling
 * of OUT data to the models built by makeController. Test hooks reach the stored bytes through
 * space(), while i2cWrite and i2cRead move through the same device memory by a pointer that lasts
 * between transfers. Scripted failures are queues consumed one entry per transfer or answer.
 * Nothing here locks, so callers hold simMutex().
 */
#include "sim_controller.h"

#include <algorithm>

#include "sim_fx2_controller.h"
#include "sim_fx3_controller.h"
#include "usb_sim_controller.h"

namespace korvex::usb::sim {

SimController::SimController(uint8_t bus, std::array<uint16_t, 4> firmware)
    : eepromBus(bus), version(firmware), registers(65536, 0) {
  SimI2cDevice& memory = i2c[eepromBus];
  memory.memory.assign(kEepromSize, 0xFF);
  memory.addressBytes = 2;
}

std::optional<TransferResult> SimController::control(SimDevice&, const ControlSetup&, uint8_t*) { return {}; }

std::vector<uint8_t>* SimController::space(uint32_t id, bool create) {
  switch (id) {
    case KORVEX_USB_SIM_SPACE_REGISTERS: return &registers;
    case KORVEX_USB_SIM_SPACE_EEPROM: return &eeprom();
    case KORVEX_USB_SIM_SPACE_DOWNLOAD: return &downloads;
    case KORVEX_USB_SIM_SPACE_WAVEFORM: return &waveforms;
    case KORVEX_USB_SIM_SPACE_START_EVENTS: return &startEvents;
    case KORVEX_USB_SIM_SPACE_READ_VALUES: return &readValues;
    default: break;
  }
  if (id >= KORVEX_USB_SIM_SPACE_I2C(0) && id < KORVEX_USB_SIM_SPACE_I2C(128)) {
    const auto found = i2c.find(static_cast<uint8_t>(id - KORVEX_USB_SIM_SPACE_I2C(0)));
    return found == i2c.end() ? nullptr : &found->second.memory;
  }
  if (id >= KORVEX_USB_SIM_SPACE_RING(0) && id < KORVEX_USB_SIM_SPACE_RING(256)) {
    const auto channel = static_cast<uint8_t>(id - KORVEX_USB_SIM_SPACE_RING(0));
    // Without create, an unused channel stays absent, so merely looking at a ring doesn't bring it
    // into being.
    if (!create && !rings.count(channel)) return nullptr;
    return &rings[channel];
  }
  return nullptr;
}

uint8_t SimController::takeStatus(uint32_t code) {
  const auto found = failures.find(code);
  if (found == failures.end() || found->second.empty()) return 0;
  const uint8_t status = found->second.front();
  found->second.pop_front();
  return status;
}

uint32_t SimController::option(uint32_t id) const {
  const auto found = options.find(id);
  return found == options.end() ? 0 : found->second;
}

namespace {

// The scripted status of the device's next transfer, if any.
std::optional<uint8_t> takeI2cFailure(SimI2cDevice& device) {
  // An optional keeps "nothing scripted" apart from a scripted 0, which ends the transfer as done
  // before memory or pointer are touched.
  if (device.failures.empty()) return std::nullopt;
  const uint8_t status = device.failures.front();
  device.failures.pop_front();
  return status;
}

}  // namespace

uint8_t SimController::i2cWrite(uint8_t bus, const uint8_t* data, size_t length) {
  const auto found = i2c.find(bus);
  if (found == i2c.end()) return 1;
  SimI2cDevice& device = found->second;
  if (const auto status = takeI2cFailure(device)) return *status;
  // The module is asked only after the lookup and the failure queue, so its addresses need entries
  // in i2c as well.
  if (wirelessModule && SimWirelessModule::isModuleAddress(bus)) return wirelessModuleWrite(*this, bus, data, length);
  const size_t addressBytes = std::min<size_t>(device.addressBytes, length);
  if (addressBytes > 0) {
    device.pointer = 0;
    // Address bytes arrive high byte first: with two of them, 01 20 AA sets the pointer to 0x0120
    // and stores AA there.
    for (size_t i = 0; i < addressBytes; ++i) device.pointer = device.pointer << 8 | data[i];
    if (device.pageRegister >= 0) {
      // The page changes before it is added, so the selecting byte itself lands in the new page.
      // With pageRegister 0x7F, writing 7F 02 sets page 2 and stores 02 at 0x27F.
      if (device.pointer == static_cast<uint32_t>(device.pageRegister) && length > addressBytes)
        device.page = data[addressBytes];
      device.pointer += uint32_t{device.page} << 8;
    }
  }
  // A device without memory acknowledges and drops the data; the check also keeps the modulo from
  // dividing by zero.
  for (size_t i = addressBytes; i < length && !device.memory.empty(); ++i) {
    device.memory[device.pointer % device.memory.size()] = data[i];
    device.pointer = static_cast<uint32_t>((device.pointer + 1) % device.memory.size());
  }
  return 0;
}

uint8_t SimController::i2cRead(uint8_t bus, uint8_t* data, size_t length) {
  const auto found = i2c.find(bus);
  if (found == i2c.end()) return 1;
  SimI2cDevice& device = found->second;
  if (const auto status = takeI2cFailure(device)) return *status;
  if (wirelessModule && SimWirelessModule::isModuleAddress(bus)) return wirelessModuleRead(*this, bus, data, length);
  size_t i = 0;
  // Reads at the pin register take up to two bytes from the computed pin word, low byte first,
  // instead of from memory. A word of 0x0312 gives 12 03, and any further bytes come from memory
  // after the advanced pointer.
  if (linkExpander && linkExpander->first == bus && !device.memory.empty() &&
      device.pointer == linkExpander->second.pinRegister) {
    const uint16_t pins = linkPinWord(*this, linkExpander->second, device);
    for (; i < std::min<size_t>(length, 2); ++i) data[i] = static_cast<uint8_t>(pins >> (8 * i));
    device.pointer = static_cast<uint32_t>((device.pointer + i) % device.memory.size());
  }
  for (; i < length; ++i) {
    data[i] = device.memory.empty() ? 0 : device.memory[device.pointer % device.memory.size()];
    if (!device.memory.empty()) device.pointer = static_cast<uint32_t>((device.pointer + 1) % device.memory.size());
  }
  return 0;
}

std::shared_ptr<SimController> makeController(uint32_t kind, std::array<uint16_t, 4> version) {
  if (kind == KORVEX_USB_SIM_CONTROLLER_FX2) return std::make_shared<SimFx2Controller>(version);
  if (kind == KORVEX_USB_SIM_CONTROLLER_FX3) return std::make_shared<SimFx3Controller>(version);
  return nullptr;
}

std::map<std::string, std::shared_ptr<SimController>>& preparedControllers() {
  static std::map<std::string, std::shared_ptr<SimController>> controllers;
  return controllers;
}

}  // namespace korvex::usb::sim
