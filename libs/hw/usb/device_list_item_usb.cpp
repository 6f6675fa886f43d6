#include "usb/device_list_item_usb.h"

#include "devicemodel/hardware_exceptions.h"
#include "hardware/generator_hardware.h"
#include "hardware/oscilloscope_hardware.h"

namespace korvex::hw {

DeviceListItemUSB::DeviceListItemUSB(const DeviceModelInfo& info, const korvex_usb_device_list_item& entry)
    : AbstractDeviceListItem(true), usbio_(USBIO::create(entry)), entryId_(entry.id) {
  productId_ = info.productId;
  name_ = info.name;
  nameShort_ = info.shortName;
  const DeviceInfoUSB& model = *info.usbInfo;
  if (model.isFirmwareLoaded && !model.isFirmwareLoaded(usbio_) && model.loadFirmware) {
    model.loadFirmware(usbio_);
    throw ENoFirmware("No firmware");
  }
  createHardware(info);
  updateInfo();
}

DeviceListItemUSB::~DeviceListItemUSB() { usbio_.reset(); }

void DeviceListItemUSB::createHardware(const DeviceModelInfo& info) {
  const DeviceInfoUSB& model = *info.usbInfo;
  UsbItemHardware hardware;
  try {
    try {
      if (model.create) model.create(usbio_, info, hardware);
    } catch (const EInvalidFirmwareVersion&) {
      // Outdated firmware: reload it once and build again.
      if (!model.loadFirmware || !model.loadFirmware(usbio_)) throw;
      hardware = {};
      model.create(usbio_, info, hardware);
    }
  } catch (const std::exception&) {
    const OpenFailure failure = openFailureOf(std::current_exception());
    openError_ = failure.kind;
    openErrorCode_ = failure.code;
    if (failure.kind == OpenError::InvalidFirmware) firmwareVersion_ = failure.foundVersion;
    // Whatever was built before the failure is not offered.
    return;
  }
  oscilloscopeHardware_ = std::move(hardware.oscilloscope);
  generatorHardware_ = std::move(hardware.generator);
}

}  // namespace korvex::hw
