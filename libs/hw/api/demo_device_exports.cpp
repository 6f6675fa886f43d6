// SPDX-License-Identifier: GPL-3.0-or-later
// Simulated instruments made through the interface: the model table, creating
// one, and telling a demo item from the others.
#include <vector>

#include "api/export_frame.h"
#include "devicemodel/device_list.h"
#include "drivers/demo/demo_devices.h"

namespace korvex::hw {
namespace {

// Built once from the driver's model list, with the terminating record.
const std::vector<korvex_hw_demo_info>& demoInfoTable() {
  static const std::vector<korvex_hw_demo_info> table = [] {
    std::vector<korvex_hw_demo_info> records;
    for (const DemoModel& model : demoModels()) records.push_back({model.productId, model.name, model.nameShort});
    records.push_back({0, nullptr, nullptr});
    return records;
  }();
  return table;
}

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;

static_assert(sizeof(korvex_hw_demo_info) == 24);

extern "C" KORVEX_EXPORT const korvex_hw_demo_info* korvex_hw_devicelist_get_demo_device_info(void) {
  setLastStatus(KORVEX_HW_STATUS_SUCCESS);
  return demoInfoTable().data();
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelist_create_demo_device(uint32_t product_id) {
  return guarded(0u, [&] {
    const auto context = requireContext();
    const DemoCreateResult created = createDemoDevice(product_id, context->getDemoDevices());
    switch (created.status) {
      case DemoCreateStatus::Created: break;
      case DemoCreateStatus::UnknownProductId: fail(KORVEX_HW_STATUS_INVALID_PRODUCT_ID);
      // Listing an item with serial number 0 would make it unreachable by
      // serial number and unremovable; nothing is built instead.
      case DemoCreateStatus::NoSerialNumberLeft: fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
    }
    context->getDeviceList()->add(created.item);
    return created.item->getSerialNumber();
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_devicelistitem_is_demo(korvex_hw_handle handle) {
  return guarded(false, [&] {
    const auto call = resolve<AbstractDeviceListItem>(handle);
    return dynamic_cast<const DeviceListItemDemo*>(call.object.get()) != nullptr;
  });
}
