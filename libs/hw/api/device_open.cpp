#include "api/device_open.h"

#include "devicemodel/device_list_item.h"
#include "devicemodel/generator.h"
#include "devicemodel/handle_list.h"
#include "devicemodel/hardware_exceptions.h"
#include "devicemodel/oscilloscope.h"
#include "hardware/emulated_block.h"

namespace korvex::hw {
namespace {

// The open use of the item's type ends with the device object.
void releaseWithDevice(Removable& device, const std::shared_ptr<AbstractDeviceListItem>& item, DeviceType type) {
  const std::weak_ptr<AbstractDeviceListItem> weakItem = item;
  device.destroyedSignal().connect([weakItem, type] {
    if (const auto owner = weakItem.lock()) owner->releaseDevice(type);
  });
}

std::shared_ptr<AbstractRefCountObject> makeDevice(AbstractDeviceListItem& item, DeviceType type, bool force) {
  if (type == DeviceType::Generator) {
    auto hardware = item.openGenerator();
    if (!hardware) return nullptr;
    return std::make_shared<Generator>(std::move(hardware));
  }
  std::shared_ptr<AbstractHardwareOscilloscope> hardware = item.openOscilloscope(force);
  if (!hardware) return nullptr;
  // A stream-only instrument offers block measurements through the wrapper.
  if (hardware->getInfo().measureModes == 1) hardware = HardwareOscilloscopeVirtualBlockMode::create(hardware);
  return std::make_shared<Oscilloscope>(std::move(hardware), force);
}

// An exception raised while the item brought its device up reports the failure kind it
// stands for, as an item that failed earlier does.
int32_t openExceptionStatus(const std::exception_ptr& error) noexcept {
  try {
    const OpenFailure failure = openFailureOf(error);
    return openFailureStatus(failure.kind, failure.code);
  } catch (...) {
    return KORVEX_HW_STATUS_UNSUCCESSFUL;
  }
}

}  // namespace

uint32_t openItemDevice(const LibraryContext& context, const std::shared_ptr<AbstractDeviceListItem>& listed,
                        DeviceType type, bool force) {
  AbstractDeviceListItem& item = *listed;
  if (!item.hasDeviceType(type)) fail(KORVEX_HW_STATUS_INVALID_VALUE);
  std::shared_ptr<AbstractRefCountObject> device;
  try {
    device = makeDevice(item, type, force);
  } catch (...) {
    fail(openExceptionStatus(std::current_exception()));
  }
  if (!device) {
    const int32_t failure = itemFailureStatus(item);
    fail(failure != KORVEX_HW_STATUS_SUCCESS ? failure : KORVEX_HW_STATUS_UNSUCCESSFUL);
  }
  releaseWithDevice(*device, listed, type);
  return context.getHandleList()->add(device);
}

}  // namespace korvex::hw
