// SPDX-License-Identifier: GPL-3.0-or-later
// A device-list item as a subclass fills one in, without hardware behind it.
#pragma once

#include <initializer_list>
#include <memory>

#include "devicemodel/device_list_item.h"

namespace korvex::hw {

inline constexpr DeviceType kScope = DeviceType::Oscilloscope;
inline constexpr DeviceType kGenerator = DeviceType::Generator;

class TestItem : public AbstractDeviceListItem {
 public:
  TestItem(uint32_t serialNumber, std::initializer_list<DeviceType> types, bool removable = true,
           uint32_t productId = 0)
      : AbstractDeviceListItem(removable) {
    serialNumber_ = serialNumber;
    productId_ = productId;
    deviceTypes_.insert(types.begin(), types.end());
  }
};

inline std::shared_ptr<TestItem> makeItem(uint32_t serialNumber,
                                          std::initializer_list<DeviceType> types = {DeviceType::Oscilloscope},
                                          bool removable = true, uint32_t productId = 0) {
  return std::make_shared<TestItem>(serialNumber, types, removable, productId);
}

}  // namespace korvex::hw
