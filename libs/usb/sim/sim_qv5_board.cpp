#include "sim_qv5_board.h"

#include "sim_controller.h"

namespace korvex::usb::sim {

namespace {

void addDevice(SimController& controller, uint8_t bus, uint32_t size) {
  SimI2cDevice& device = controller.i2c[bus];
  device.memory.assign(size, 0);
  device.pointer = 0;
  device.addressBytes = 1;
}

}  // namespace

void addQv5Board(SimController& controller) {
  addDevice(controller, 0x70, 512);  // clock generator, two pages
  controller.i2c[0x70].pageRegister = 255;
  for (uint8_t bus : {0x4C, 0x21, 0x22, 0x23, 0x0C, 0x2C, 0x10, 0x11, 0x27}) addDevice(controller, bus, 256);
}

}  // namespace korvex::usb::sim
