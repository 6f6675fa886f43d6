// SPDX-License-Identifier: GPL-3.0-or-later
// Service requests by code, to the library itself (handle 0), to an opened
// device and, through it, its driver, or to an instrument server, also
// through a network list item of that server.
#include <atomic>
#include <cstring>

#include "api/device_open.h"
#include "api/export_frame.h"
#include "api/library_globals.h"
#include "api/network_device_list_item.h"
#include "devicemodel/device.h"
#include "devicemodel/device_list.h"
#include "devicemodel/device_list_item.h"
#include "devicemodel/handle_list.h"
#include "hardware/hardware_root.h"

namespace korvex::hw {
namespace {

constexpr uint32_t kOpenPassiveOscilloscope = 0x50;
constexpr uint32_t kSelectAlternativeFx3Firmware = 0x10001;

uint32_t openPassiveOscilloscope(const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) {
  uint32_t serialNumber = 0;
  if (input == nullptr || inputSize != sizeof serialNumber) return kIoBadArguments;
  std::memcpy(&serialNumber, input, sizeof serialNumber);
  if (serialNumber == 0) return kIoBadArguments;
  if (output == nullptr || outputSize == nullptr || *outputSize < sizeof(uint32_t)) return kIoBadOutput;
  const auto context = getLibraryContext();
  if (!context) return kIoNotAvailable;
  const auto item = context->getDeviceList()->getItemBySerialNumber(serialNumber);
  if (!item || !item->hasOscilloscope()) return kIoNotAvailable;
  uint32_t handle = 0;
  try {
    handle = openItemDevice(*context, item, DeviceType::Oscilloscope, true);
  } catch (...) {
    return kIoNotAvailable;
  }
  std::memcpy(output, &handle, sizeof handle);
  *outputSize = sizeof handle;
  return handle != 0 ? kIoDone : kIoNotAvailable;
}

uint32_t libraryRequest(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) {
  switch (code) {
    case kOpenPassiveOscilloscope: return openPassiveOscilloscope(input, inputSize, output, outputSize);
    case kSelectAlternativeFx3Firmware:
      if (input == nullptr || inputSize != 1) return kIoBadArguments;
      if (output != nullptr || outputSize != nullptr) return kIoBadOutput;
      qv6AlternativeFirmwareSelected().exchange(*static_cast<const uint8_t*>(input) != 0);
      return kIoDone;
    default: return kIoUnknownCode;
  }
}

int32_t statusOfResult(uint32_t result) {
  switch (result) {
    case kIoUnknownCode: return KORVEX_HW_STATUS_NOT_SUPPORTED;
    case 3:
    case kIoBadArguments:
    case kIoBadOutput: return KORVEX_HW_STATUS_INVALID_VALUE;
    default: return KORVEX_HW_STATUS_UNSUCCESSFUL;
  }
}

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;

extern "C" KORVEX_EXPORT bool korvex_hw_object_io(korvex_hw_handle handle, uint32_t code, const void* input,
                                                  uint32_t input_size, void* output, uint32_t* output_size) {
  // A request to the library that succeeds keeps the caller's status.
  const int32_t previous = lastStatus();
  return guarded(false, [&] {
    const auto context = requireContext();
    if ((input == nullptr) != (input_size == 0)) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    if ((output == nullptr) != (output_size == nullptr)) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    if (output_size != nullptr && *output_size == 0) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    uint32_t result = kIoUnknownCode;
    if (handle == 0) {
      result = libraryRequest(code, input, input_size, output, output_size);
      if (result == kIoDone) setLastStatus(previous);
    } else {
      const auto found = context->getHandleList()->find(handle);
      const auto object = found ? *found : nullptr;
      if (const auto device = std::dynamic_pointer_cast<AbstractDevice>(object)) {
        result = device->objectIo(code, input, input_size, output, output_size);
      } else if (const auto server = serverOf(object)) {
        result = server->objectIo(code, input, input_size, output, output_size);
      } else {
        fail(KORVEX_HW_STATUS_INVALID_HANDLE);
      }
    }
    if (result != kIoDone) fail(statusOfResult(result));
    return true;
  });
}
