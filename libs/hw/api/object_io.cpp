// Service requests by code, to the library itself (handle 0) or to an opened
// device and, through it, its driver.
#include <atomic>
#include <cstring>

#include "api/device_open.h"
#include "api/export_frame.h"
#include "api/library_globals.h"
#include "devicemodel/device.h"
#include "devicemodel/device_list.h"
#include "devicemodel/device_list_item.h"
#include "devicemodel/handle_list.h"

namespace korvex::hw {
namespace {

// Handler results shared by every level.
constexpr uint32_t kDone = 0;
constexpr uint32_t kFailed = 1;
constexpr uint32_t kUnknownCode = 2;
constexpr uint32_t kBadRequest = 4;
constexpr uint32_t kBadReplyBuffer = 5;

constexpr uint32_t kOpenPassiveOscilloscope = 0x50;
constexpr uint32_t kSelectAlternativeFx3Firmware = 0x10001;

uint32_t openPassiveOscilloscope(const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) {
  uint32_t serialNumber = 0;
  if (input == nullptr || inputSize != sizeof serialNumber) return kBadRequest;
  std::memcpy(&serialNumber, input, sizeof serialNumber);
  if (serialNumber == 0) return kBadRequest;
  if (output == nullptr || outputSize == nullptr || *outputSize < sizeof(uint32_t)) return kBadReplyBuffer;
  const auto context = getLibraryContext();
  if (!context) return kFailed;
  const auto item = context->getDeviceList()->getItemBySerialNumber(serialNumber);
  if (!item || !item->hasOscilloscope()) return kFailed;
  uint32_t handle = 0;
  try {
    handle = openItemDevice(*context, item, DeviceType::Oscilloscope, true);
  } catch (...) {
    return kFailed;
  }
  std::memcpy(output, &handle, sizeof handle);
  *outputSize = sizeof handle;
  return handle != 0 ? kDone : kFailed;
}

uint32_t libraryRequest(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) {
  switch (code) {
    case kOpenPassiveOscilloscope:
      return openPassiveOscilloscope(input, inputSize, output, outputSize);
    case kSelectAlternativeFx3Firmware:
      if (input == nullptr || inputSize != 1) return kBadRequest;
      if (output != nullptr || outputSize != nullptr) return kBadReplyBuffer;
      qv6AlternativeFirmwareSelected().exchange(*static_cast<const uint8_t*>(input) != 0);
      return kDone;
    default:
      return kUnknownCode;
  }
}

int32_t statusOfResult(uint32_t result) {
  switch (result) {
    case kUnknownCode:
      return KORVEX_HW_STATUS_NOT_SUPPORTED;
    case 3:
    case kBadRequest:
    case kBadReplyBuffer:
      return KORVEX_HW_STATUS_INVALID_VALUE;
    default:
      return KORVEX_HW_STATUS_UNSUCCESSFUL;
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
    uint32_t result = kUnknownCode;
    if (handle == 0) {
      result = libraryRequest(code, input, input_size, output, output_size);
      if (result == kDone) setLastStatus(previous);
    } else {
      // Servers are the other kind that answers requests; this build has none.
      const auto found = context->getHandleList()->find(handle);
      const auto device = std::dynamic_pointer_cast<AbstractDevice>(found ? *found : nullptr);
      if (!device) fail(KORVEX_HW_STATUS_INVALID_HANDLE);
      result = device->objectIo(code, input, input_size, output, output_size);
    }
    if (result != kDone) fail(statusOfResult(result));
    return true;
  });
}
