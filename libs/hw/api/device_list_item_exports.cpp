// SPDX-License-Identifier: GPL-3.0-or-later
// What a device-list item is, who holds it, and opening it.
#include <algorithm>
#include <vector>

#include "api/combined_device_item.h"
#include "api/export_frame.h"
#include "devicemodel/device_list_item.h"
#include "api/device_open.h"

namespace korvex::hw {
namespace {

using ItemCall = Resolved<AbstractDeviceListItem>;

// A type the item does not offer: the item's failure, else otherwise.
void requireOffered(const AbstractDeviceListItem& item, DeviceType type, int32_t otherwise) {
  if (item.hasDeviceType(type)) return;
  const int32_t failure = itemFailureStatus(item);
  fail(failure != KORVEX_HW_STATUS_SUCCESS ? failure : otherwise);
}

template <typename Result, typename Work>
Result withItem(uint32_t handle, Result neutral, Work&& work) {
  return guarded(neutral, [&] { return work(resolve<AbstractDeviceListItem>(handle)); });
}

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_serial_number(korvex_hw_handle handle) {
  return withItem(handle, 0u, [](const ItemCall& call) {
    const uint32_t serial = call.object->getSerialNumber();
    if (serial == 0) {
      const int32_t failure = itemFailureStatus(*call.object);
      setLastStatus(failure != KORVEX_HW_STATUS_SUCCESS ? failure : KORVEX_HW_STATUS_NOT_SUPPORTED);
    }
    return serial;
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_product_id(korvex_hw_handle handle) {
  return withItem(handle, 0u, [](const ItemCall& call) {
    const uint32_t productId = call.object->getProductId();
    if (productId == 0) setLastStatus(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return productId;
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_types(korvex_hw_handle handle) {
  return withItem(handle, 0u, [](const ItemCall& call) {
    const uint32_t types = call.object->getTypes();
    if (types == 0) setLastStatus(itemFailureStatus(*call.object));
    return types;
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_calibration_date(korvex_hw_handle handle) {
  return withItem(handle, 0u, [](const ItemCall& call) {
    const uint32_t stored = call.object->getCalibrationDate();
    if (stored == 0) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return packCalibrationDate(stored);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_name(korvex_hw_handle handle, char* buffer,
                                                                    uint32_t length) {
  return withItem(handle, 0u, [&](const ItemCall& call) {
    return nameOut(call.object->getName(), call.object->getNameSuffix(), buffer, length);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_name_short(korvex_hw_handle handle, char* buffer,
                                                                          uint32_t length) {
  return withItem(handle, 0u, [&](const ItemCall& call) {
    return nameOut(call.object->getNameShort(), call.object->getNameSuffix(), buffer, length);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_name_shortest(korvex_hw_handle handle, char* buffer,
                                                                             uint32_t length) {
  return withItem(handle, 0u,
                  [&](const ItemCall& call) { return nameOut(call.object->getNameShort(), {}, buffer, length); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_devicelistitem_can_open(korvex_hw_handle handle, uint32_t device_type) {
  return withItem(handle, false, [&](const ItemCall& call) {
    const DeviceType type = deviceTypeIndex(device_type);
    requireOffered(*call.object, type, KORVEX_HW_STATUS_SUCCESS);
    return !call.object->isInUse(type);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_opened_by(korvex_hw_handle handle, uint32_t device_type,
                                                                     char* buffer, uint32_t length) {
  return withItem(handle, 0u, [&](const ItemCall& call) {
    const DeviceType type = deviceTypeIndex(device_type);
    requireOffered(*call.object, type, KORVEX_HW_STATUS_INVALID_VALUE);
    return textOut(call.object->getOpenedBy(type), buffer, length);
  });
}

extern "C" KORVEX_EXPORT korvex_hw_handle korvex_hw_devicelistitem_open_device(korvex_hw_handle handle,
                                                                               uint32_t device_type) {
  return withItem(handle, 0u, [&](const ItemCall& call) {
    const DeviceType type = deviceTypeIndex(device_type);
    requireOffered(*call.object, type, KORVEX_HW_STATUS_INVALID_VALUE);
    return openItemDevice(*call.context, call.object, type, false);
  });
}

extern "C" KORVEX_EXPORT korvex_hw_handle korvex_hw_devicelistitem_open_oscilloscope(korvex_hw_handle handle) {
  return withItem(handle, 0u, [](const ItemCall& call) {
    return openItemDevice(*call.context, call.object, DeviceType::Oscilloscope, false);
  });
}

extern "C" KORVEX_EXPORT korvex_hw_handle korvex_hw_devicelistitem_open_generator(korvex_hw_handle handle) {
  return withItem(handle, 0u, [](const ItemCall& call) {
    return openItemDevice(*call.context, call.object, DeviceType::Generator, false);
  });
}

// Network items are not built yet; only combined items contain instruments.
extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_contained_serial_numbers(korvex_hw_handle handle,
                                                                                        uint32_t* buffer,
                                                                                        uint32_t length) {
  return withItem(handle, 0u, [&](const ItemCall& call) {
    const auto serials = containedSerialNumbers(*call.object);
    if (!serials) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    if (buffer != nullptr) std::copy_n(serials->begin(), std::min<size_t>(length, serials->size()), buffer);
    return static_cast<uint32_t>(serials->size());
  });
}
