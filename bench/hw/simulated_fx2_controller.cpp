/*
 * Opens a controller on a simulated USB device. The simulator is reset and the USB library started
 * before the device is attached and plugged; the refreshed device list is then searched for the
 * product id, and the first match that opens is returned. Closing goes the other way, ending the
 * library before the simulator is reset.
 */
#include "simulated_fx2_controller.h"

#include "libkorvex-usb.h"
#include "usb/fx2.h"
#include "usb/usb_io.h"
#include "usb/usb_vendor.h"
#include "usb_sim.h"
#include "usb_sim_controller.h"

using namespace korvex::hw;

std::shared_ptr<FX2> OpenSimulatedFx2(const char* path, uint16_t productId, bool qv5Board) {
  // Static, so the pointer stored in the device description stays valid after this function
  // returns.
  static const korvex_usb_sim_endpoint kEndpoints[] = {
      {0x01, false, 512, 0}, {0x81, false, 512, 0}, {0x02, false, 512, 0},
      {0x04, false, 512, 0}, {0x86, false, 512, 0}, {0x88, false, 512, 0},
  };
  korvex_usb_sim_reset();
  if (!korvex_usb_init()) return nullptr;
  korvex_usb_sim_controller_attach(path, KORVEX_USB_SIM_CONTROLLER_FX2, 2, 2, 39, 0);
  if (qv5Board) korvex_usb_sim_controller_qv5_board(path);
  korvex_usb_sim_device device{};
  device.path = path;
  device.vendor_id = kMakerUsbVendorId;
  device.product_id = productId;
  device.bcd_usb = 0x0200;
  device.max_packet_size0 = 64;
  device.protocol = KORVEX_USB_SIM_FX2;
  device.endpoints = kEndpoints;
  device.endpoint_count = 6;
  korvex_usb_sim_plug(&device);
  korvex_usb_update_device_list();
  korvex_usb_device_list_item** list = nullptr;
  std::shared_ptr<FX2> controller;
  if (korvex_usb_get_device_list(&list, nullptr) == 0 && list != nullptr)
    for (korvex_usb_device_list_item** item = list; *item != nullptr && !controller; ++item) {
      if ((*item)->product_id != productId) continue;
      try {
        controller = std::make_shared<FX2>(USBIO::create(**item));
      } catch (const std::exception&) {
        // The caller reports a missing controller.
      }
    }
  // The controller is created from a list item, so the list is freed only after the search.
  korvex_usb_free_device_list(list);
  return controller;
}

void CloseSimulatedFx2() {
  korvex_usb_fini();
  korvex_usb_sim_reset();
}
