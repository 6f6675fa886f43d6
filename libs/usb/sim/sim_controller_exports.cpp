// SPDX-License-Identifier: GPL-3.0-or-later
// The test-only hooks of usb_sim_controller.h.
#include <algorithm>
#include <cstring>

#include "sim_backend.h"
#include "sim_qv5_board.h"
#include "usb_sim_controller.h"

using namespace korvex::usb::sim;

namespace {

// Runs body on the path's controller under the simulator's mutex; fallback when it has none.
template <typename Result, typename Body>
Result withController(const char* path, Result fallback, Body body) {
  // Checked before the lookup, which builds a std::string from the path and can't take null.
  if (path == nullptr) return fallback;
  // The mutex is held while body runs and isn't recursive, so a body must not call another hook or
  // lock simMutex() itself.
  std::lock_guard lock(simMutex());
  const auto found = preparedControllers().find(path);
  return found == preparedControllers().end() ? fallback : body(*found->second);
}

template <typename Body>
void withController(const char* path, Body body) {
  // The three-argument overload needs a result, so a dummy 0 stands in for one; a path without a
  // controller is silently ignored.
  withController(path, 0, [&](SimController& controller) {
    body(controller);
    return 0;
  });
}

}  // namespace

extern "C" KORVEX_EXPORT int32_t korvex_usb_sim_controller_attach(const char* path, uint32_t kind, uint16_t major,
                                                                  uint16_t minor, uint16_t patch, uint16_t build) {
  if (path == nullptr) return -1;
  // An unknown kind gives null and ends the call before anything changes.
  auto controller = makeController(kind, {major, minor, patch, build});
  if (!controller) return -1;
  std::lock_guard lock(simMutex());
  // Replaces an earlier controller of the path together with its scripted state. The map entry
  // serves devices plugged later, and the next line swaps the controller of one that is already on
  // the bus.
  preparedControllers()[path] = controller;
  if (const auto device = SimBackend::instance().find(path)) device->controller = controller;
  return 0;
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_controller_option(const char* path, uint32_t option, uint32_t value) {
  withController(path, [&](SimController& controller) { controller.options[option] = value; });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_controller_download_register(const char* path, uint16_t address,
                                                                          uint8_t value) {
  withController(path, [&](SimController& controller) { controller.downloadRegisters[address] = value; });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_controller_fail(const char* path, uint32_t code, uint8_t status,
                                                             uint32_t count) {
  withController(path, [&](SimController& controller) {
    // Appends instead of replacing, so calls build a sequence: status 5 twice, then status 0 once,
    // makes takeStatus return 5, 5, 0 and from then on 0.
    controller.failures[code].insert(controller.failures[code].end(), count, status);
  });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_controller_i2c_device(const char* path, uint8_t bus, uint32_t size,
                                                                   uint8_t address_bytes) {
  withController(path, [&](SimController& controller) {
    // The mask drops the top bit, so 0xD0 and 0x50 name the same device. An existing entry gets
    // new memory, pointer and address width but keeps its queued failures and page settings.
    SimI2cDevice& device = controller.i2c[bus & 0x7F];
    device.memory.assign(size, 0);
    device.pointer = 0;
    device.addressBytes = address_bytes;
  });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_controller_i2c_fail(const char* path, uint8_t bus, uint8_t status,
                                                                 uint32_t count) {
  withController(path, [&](SimController& controller) {
    const auto found = controller.i2c.find(bus & 0x7F);
    // Looks up instead of using operator[], because a new entry would make an address without a
    // device start to acknowledge.
    if (found != controller.i2c.end()) found->second.failures.insert(found->second.failures.end(), count, status);
  });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_controller_write(const char* path, uint32_t space, uint32_t address,
                                                              const uint8_t* data, uint64_t size) {
  if (data == nullptr && size > 0) return;
  withController(path, [&](SimController& controller) {
    std::vector<uint8_t>* bytes = controller.space(space, true);
    if (bytes == nullptr) return;
    // Whether a space may grow is decided by its id. A write past the end extends a growable space
    // and fills the gap with zeros: three bytes at address 4 of an empty one make it 7 bytes long.
    // In a space of fixed size, the loop below drops whatever lies beyond the end.
    const bool growable = space >= KORVEX_USB_SIM_SPACE_DOWNLOAD && space != KORVEX_USB_SIM_SPACE_EEPROM &&
                          space != KORVEX_USB_SIM_SPACE_REGISTERS && space < KORVEX_USB_SIM_SPACE_I2C(0);
    const bool ring = space >= KORVEX_USB_SIM_SPACE_RING(0);
    if ((growable || ring) && address + size > bytes->size()) bytes->resize(address + size);
    for (uint64_t i = 0; i < size && address + i < bytes->size(); ++i) (*bytes)[address + i] = data[i];
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_usb_sim_controller_read(const char* path, uint32_t space, uint32_t address,
                                                                 uint8_t* data, uint64_t size) {
  return withController<uint64_t>(path, 0, [&](SimController& controller) -> uint64_t {
    const std::vector<uint8_t>* bytes = controller.space(space, false);
    if (bytes == nullptr) return 0;
    for (uint64_t i = 0; data != nullptr && i < size && address + i < bytes->size(); ++i)
      data[i] = (*bytes)[address + i];
    // Returns the whole size of the space, not the number of bytes copied, so a call with null
    // data asks for the size. Reading 4 bytes at address 8 of a 10-byte space copies 2 and returns
    // 10.
    return bytes->size();
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_usb_sim_controller_command_count(const char* path) {
  return withController<uint64_t>(path, 0, [](SimController& controller) { return controller.commands.size(); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_usb_sim_controller_command_get(const char* path, uint64_t index, uint8_t* data,
                                                                        uint32_t size) {
  return withController<uint32_t>(path, 0, [&](SimController& controller) -> uint32_t {
    // An index past the end returns 0, as an empty command does;
    // korvex_usb_sim_controller_command_count tells them apart.
    if (index >= controller.commands.size()) return 0;
    const std::vector<uint8_t>& block = controller.commands[index];
    if (data != nullptr) std::memcpy(data, block.data(), std::min<size_t>(size, block.size()));
    // The full length is returned even when size cut the copy short, so a caller can detect
    // truncation and ask again with a larger buffer.
    return static_cast<uint32_t>(block.size());
  });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_controller_register_queue(const char* path, uint16_t address,
                                                                       const uint8_t* value, uint32_t size) {
  if (value == nullptr && size > 0) return;
  // Each call queues one whole value for the address, whatever its length; size 0 queues an empty
  // value.
  withController(
      path, [&](SimController& controller) { controller.registerQueues[address].emplace_back(value, value + size); });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_controller_qv5_board(const char* path) {
  withController(path, [](SimController& controller) { addQv5Board(controller); });
}

namespace {

void unplugCable(SimController& controller, uint8_t line) {
  // Copied first, since clearing the line also discards the only reference to the other end. The
  // caller has checked that line is 0 or 1.
  const SimCableEnd end = controller.cable[line];
  controller.cable[line] = {};
  if (const auto peer = end.peer.lock()) {
    // The far end is cleared only if it still points back here, so a cable it has since been given
    // to another controller survives. A peer that no longer exists fails the lock() above and
    // needs no clearing.
    if (peer->cable[end.peerLine].peer.lock().get() == &controller) peer->cable[end.peerLine] = {};
  }
}

}  // namespace

extern "C" KORVEX_EXPORT int32_t korvex_usb_sim_controller_cable(const char* path_a, uint8_t line_a, const char* path_b,
                                                                 uint8_t line_b) {
  if (path_a == nullptr || path_b == nullptr || line_a > 1 || line_b > 1) return -1;
  // Locks directly because two controllers are needed at once; nesting withController would lock
  // the same mutex twice.
  std::lock_guard lock(simMutex());
  const auto a = preparedControllers().find(path_a);
  const auto b = preparedControllers().find(path_b);
  // Both ends are resolved before anything is unplugged, so a failed call leaves the existing
  // cables as they were.
  if (a == preparedControllers().end() || b == preparedControllers().end()) return -1;
  // Old cables come off both lines first, so no third controller keeps a one-sided link. If A0 is
  // joined to B0 and the call joins A0 to C1, B0 ends up empty.
  unplugCable(*a->second, line_a);
  unplugCable(*b->second, line_b);
  a->second->cable[line_a] = {b->second, line_b};
  b->second->cable[line_b] = {a->second, line_a};
  return 0;
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_controller_cable_unplug(const char* path, uint8_t line) {
  if (line > 1) return;
  withController(path, [&](SimController& controller) { unplugCable(controller, line); });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_controller_wireless_module(const char* path, uint8_t type_code) {
  withController(path, [&](SimController& controller) {
    // A second call starts over with a fresh module, dropping the registers, scripts and transfer
    // counts of the first.
    controller.wirelessModule = std::make_unique<SimWirelessModule>();
    controller.wirelessModule->typeCode = type_code;
    // i2cWrite and i2cRead answer 1 for an address without an entry before they consider the
    // module, so each module address gets an empty one here.
    for (uint8_t address = SimWirelessModule::kMcuMain; address <= SimWirelessModule::kFpga; ++address) {
      controller.i2c[address];  // acknowledges, and takes scripted failures
    }
  });
}

extern "C" KORVEX_EXPORT void korvex_usb_sim_controller_wireless_script(const char* path, uint8_t fpga_register,
                                                                        uint32_t value, uint8_t status) {
  withController(path, [&](SimController& controller) {
    SimWirelessModule* module = controller.wirelessModule.get();
    if (module == nullptr) return;
    // The status is used only by the two timing registers, 5 and 10. Registers 4 and 15 keep the
    // low 8 bits of value, and unlisted registers are ignored.
    switch (fpga_register) {
      case 0: module->scriptedCount = value; break;
      case 4: module->linkStatus = static_cast<uint8_t>(value); break;
      case 5: module->timing[0] = {value, status}; break;
      case 10: module->timing[1] = {value, status}; break;
      case 15: module->typeCode = static_cast<uint8_t>(value); break;
      default: break;
    }
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_usb_sim_controller_wireless_register(const char* path, uint8_t address,
                                                                              uint8_t reg) {
  // Stays 0 when the path has no controller, the controller has no module, or the address is
  // neither of the two MCU addresses.
  uint32_t value = 0;
  withController(path, [&](SimController& controller) {
    const SimWirelessModule* module = controller.wirelessModule.get();
    if (module != nullptr && (address == SimWirelessModule::kMcuMain || address == SimWirelessModule::kMcuRadio)) {
      // Only the low four bits select the register, so 0x13 reads register 3.
      value = module->mcu[address - SimWirelessModule::kMcuMain][reg & 0x0F];
    }
  });
  return value;
}

extern "C" KORVEX_EXPORT uint32_t korvex_usb_sim_controller_wireless_transfers(const char* path, uint8_t address,
                                                                               uint8_t reg) {
  uint32_t count = 0;
  withController(path, [&](SimController& controller) {
    if (const SimWirelessModule* module = controller.wirelessModule.get()) {
      // Transfers are counted per pair of address and register; a pair that was never used has no
      // entry and counts as 0.
      const auto found = module->transfers.find({address, reg});
      if (found != module->transfers.end()) count = found->second;
    }
  });
  return count;
}
