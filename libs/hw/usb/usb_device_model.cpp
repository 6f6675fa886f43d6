#include "usb/usb_device_model.h"

#include <algorithm>
#include <mutex>

#include "usb/fx2.h"
#include "usb/fx3.h"

namespace korvex::hw {

namespace {

struct ModelTable {
  std::mutex mutex;
  std::vector<const DeviceModelInfo*> rows;
};

ModelTable& modelTable() {
  static ModelTable table;
  return table;
}

}  // namespace

void registerDeviceModel(const DeviceModelInfo& row) {
  ModelTable& table = modelTable();
  std::lock_guard lock(table.mutex);
  if (std::find(table.rows.begin(), table.rows.end(), &row) == table.rows.end()) table.rows.push_back(&row);
}

void unregisterDeviceModel(const DeviceModelInfo& row) {
  ModelTable& table = modelTable();
  std::lock_guard lock(table.mutex);
  std::erase(table.rows, &row);
}

const DeviceModelInfo* findUsbDeviceModel(uint16_t usbProductId) {
  for (const UsbModelListRow& row : usbModelList())
    if (row.usbProductId == usbProductId && row.model->usbInfo != nullptr) return row.model;
  ModelTable& table = modelTable();
  std::lock_guard lock(table.mutex);
  for (const DeviceModelInfo* row : table.rows)
    if (row->usbInfo != nullptr && row->usbInfo->usbProductId == usbProductId) return row;
  return nullptr;
}

bool fx2FirmwareLoaded(const std::shared_ptr<USBIO>& device) { return device && FX2::isFirmwareLoaded(*device); }

bool fx3FirmwareLoaded(const std::shared_ptr<USBIO>& device) { return device && FX3::isFirmwareLoaded(*device); }

DeviceInfoUSB::DeviceTest fx2FirmwareLoader(ImageDescriptor image) {
  return [image](const std::shared_ptr<USBIO>& device) {
    try {
      const std::vector<uint8_t> text = unpackImage(image);
      return device && device->fx2LoadFirmware(text.data(), text.size());
    } catch (const std::exception&) {
      return false;
    }
  };
}

DeviceInfoUSB::DeviceTest fx3FirmwareLoader(ImageDescriptor image) {
  return [image](const std::shared_ptr<USBIO>& device) { return device && fx3LoadCompressedFirmware(*device, image); };
}

const Version& fx2FirmwareVersionRequired() {
  static const Version version(2, 2, 39, 0);
  return version;
}

const Version& fx3FirmwareVersionRequired() {
  static const Version version(1, 1, 8, 0);
  return version;
}

DeviceInfoUSB fx2ModelDescriptor(uint16_t usbProductId, ImageDescriptor firmware, DeviceInfoUSB::Creation create) {
  return {usbProductId, fx2FirmwareLoaded, fx2FirmwareLoader(firmware), fx2FirmwareVersionRequired(),
          std::move(create)};
}

DeviceInfoUSB fx3ModelDescriptor(uint16_t usbProductId, DeviceInfoUSB::DeviceTest loadFirmware,
                                 DeviceInfoUSB::Creation create) {
  return {usbProductId, fx3FirmwareLoaded, std::move(loadFirmware), fx3FirmwareVersionRequired(), std::move(create)};
}

}  // namespace korvex::hw
