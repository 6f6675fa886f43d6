/*
 * Sets up the board's I2C devices and models the generator engine through two registers. A write
 * to register 71 sets status register 18 to 1 for running or 2 for stopped, and status reads count
 * down the delay that a stop may leave in readsUntilStopped.
 */
#include "sim_qv5_board.h"

#include "sim_controller.h"
#include "sim_device.h"
#include "usb_sim_controller.h"

namespace korvex::usb::sim {

namespace {

constexpr uint16_t kRegisterStatus = 18;
constexpr uint16_t kRegisterControl = 71;
constexpr uint8_t kEventPipe = 0x88;
constexpr uint8_t kBurstCompleted = 7;

void addDevice(SimController& controller, uint8_t bus, uint32_t size) {
  SimI2cDevice& device = controller.i2c[bus];
  device.memory.assign(size, 0);
  device.pointer = 0;
  device.addressBytes = 1;
}

}  // namespace

void addQv5Board(SimController& controller) {
  addDevice(controller, 0x70, 512);  // clock generator, two pages
  // One-byte addresses reach 256 of the 512 bytes, so register 255 is set as the page register.
  controller.i2c[0x70].pageRegister = 255;
  for (uint8_t bus : {0x4C, 0x21, 0x22, 0x23, 0x0C, 0x2C, 0x10, 0x11, 0x27}) addDevice(controller, bus, 256);
  // The generator's output stage: its quad DAC and its relay port expander.
  for (uint8_t bus : {0x1F, 0x20}) addDevice(controller, bus, 256);
  controller.linkExpander = {{0x27, qv5LinkExpander()}};
  controller.options[KORVEX_USB_SIM_OPTION_QV5_BOARD] = 1;
}

void qv5RegisterWritten(SimController& controller, SimDevice& device, uint16_t address, uint8_t value) {
  SimQv5Generator& generator = controller.qv5Generator;
  if (address != kRegisterControl) return;
  if (value == 0) {
    // The engine ends its period before it shows stopped.
    generator.readsUntilStopped = controller.options[KORVEX_USB_SIM_OPTION_QV5_STOP_READS];
    // A delay of 0 shows stopped at once. With 3, the status stays 1 until the third
    // qv5RegisterRead call sets it to 2.
    controller.registers[kRegisterStatus] = generator.readsUntilStopped == 0 ? 2 : 1;
  } else if ((value & 0x80) != 0 && value != 0x82) {
    controller.registers[kRegisterStatus] = 1;
    // 0xC0, for example, runs the engine and also queues the one-byte event if both switches are
    // on; 0x80 runs it without one.
    if ((value & 0x40) != 0 && generator.burstEventEnabled &&
        controller.options[KORVEX_USB_SIM_OPTION_QV5_BURST_EVENT] != 0)
      device.script(kEventPipe, {EndpointScript::Data, {kBurstCompleted}, 0});
  }
}

void qv5RegisterRead(SimController& controller, uint16_t address) {
  SimQv5Generator& generator = controller.qv5Generator;
  if (address != kRegisterStatus || generator.readsUntilStopped == 0) return;
  // Never, for the largest count.
  if (generator.readsUntilStopped != 0xFFFFFFFF && --generator.readsUntilStopped == 0)
    controller.registers[kRegisterStatus] = 2;
}

}  // namespace korvex::usb::sim
