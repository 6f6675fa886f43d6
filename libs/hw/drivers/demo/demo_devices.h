// SPDX-License-Identifier: GPL-3.0-or-later
// Simulated instruments: the numbering of the demo instruments that exist at
// one time, their device-list item, the table of demo models and the
// creation of one demo instrument of a model.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "devicemodel/device_list_item.h"
#include "drivers/demo/hardware_generator_demo.h"
#include "drivers/demo/hardware_oscilloscope_demo.h"

namespace korvex::hw {

// Serial numbers 1 to 999 of the demo instruments in existence; 0 is none.
class DemoIdRegistry {
 public:
  static constexpr uint32_t kIdMax = 999;

  // The smallest free id, or 0 (nothing taken) when every id is in use.
  uint32_t allocate();
  // True when the id was in use.
  bool release(uint32_t id);

 private:
  std::mutex mutex_;
  std::set<uint32_t> ids_;
};

// A demo instrument in the device list. Every open hands out the same
// hardware objects.
class DeviceListItemDemo : public AbstractDeviceListItem {
 public:
  DeviceListItemDemo(std::shared_ptr<HardwareOscilloscopeDemo> oscilloscope,
                     std::shared_ptr<HardwareGeneratorDemo> generator);
  ~DeviceListItemDemo() override;
};

struct DemoModel {
  uint32_t productId;
  const char* name;
  const char* nameShort;
};

// The demo models in the order the application lists them.
const std::vector<DemoModel>& demoModels();

enum class DemoCreateStatus {
  Created,
  UnknownProductId,
  // All serial numbers are in use: nothing was built.
  NoSerialNumberLeft,
};

struct DemoCreateResult {
  DemoCreateStatus status = DemoCreateStatus::UnknownProductId;
  std::shared_ptr<DeviceListItemDemo> item;  // set when created
};

// Builds a demo instrument of the model with the next free serial number. The
// number returns to the registry when the item is destroyed, as long as the
// registry still exists. The caller lists the item.
DemoCreateResult createDemoDevice(uint32_t productId, const std::shared_ptr<DemoIdRegistry>& registry);

}  // namespace korvex::hw
