#include "api/export_frame.h"

#include <algorithm>
#include <cstring>

#include "devicemodel/device_list_item.h"
#include "devicemodel/hardware_exceptions.h"
#include "devicemodel/handle_list.h"
#include "hardware/verifiers/same_value.h"

namespace korvex::hw {

std::shared_ptr<LibraryContext> requireContext() {
  auto context = getLibraryContext();
  if (!context) fail(KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);
  return context;
}

std::shared_ptr<AbstractRefCountObject> lookupHandle(const LibraryContext& context, uint32_t handle) {
  auto found = context.getHandleList()->find(handle);
  if (!found) fail(KORVEX_HW_STATUS_INVALID_HANDLE);
  if (!*found) fail(KORVEX_HW_STATUS_SUCCESS);
  return *found;
}

uint64_t indexBit(int32_t index, int32_t count) { return index >= 0 && index < count ? uint64_t{1} << index : 0; }

int32_t singleBitIndex(uint64_t mask, int32_t highest) {
  if (mask == 0 || (mask & (mask - 1)) != 0) return -1;
  const int32_t index = __builtin_ctzll(mask);
  return index <= highest ? index : -1;
}

int32_t requireSingleBit(uint64_t mask, int32_t highest) {
  const int32_t index = singleBitIndex(mask, highest);
  if (index < 0) fail(KORVEX_HW_STATUS_INVALID_VALUE);
  return index;
}

void reportValueAdjustment(double result, double requested, double minimum, double maximum) {
  if (isSameValue(result, requested)) return;
  const auto within = [&](double value) { return value >= minimum && value <= maximum; };
  setLastStatus(!within(requested) && within(result) ? KORVEX_HW_STATUS_VALUE_CLIPPED
                                                     : KORVEX_HW_STATUS_VALUE_MODIFIED);
}

void reportCountAdjustment(uint64_t result, uint64_t requested, uint64_t minimum, uint64_t maximum) {
  if (result == requested) return;
  const bool outside = requested < minimum || requested > maximum;
  const bool inside = result >= minimum && result <= maximum;
  setLastStatus(outside && inside ? KORVEX_HW_STATUS_VALUE_CLIPPED : KORVEX_HW_STATUS_VALUE_MODIFIED);
}

DeviceType deviceTypeIndex(uint32_t mask) {
  if (mask == 1) return DeviceType::Oscilloscope;
  if (mask == 2) return DeviceType::Generator;
  fail(KORVEX_HW_STATUS_INVALID_DEVICE_TYPE);
}

int32_t itemFailureStatus(const AbstractDeviceListItem& item) {
  if (item.getOpenError() == OpenError::None) return KORVEX_HW_STATUS_SUCCESS;
  return openFailureStatus(item.getOpenError(), item.getOpenErrorCode());
}

uint32_t packCalibrationDate(uint32_t stored) {
  const uint32_t w0 = stored & 0xff;
  const uint32_t w1 = (stored >> 8) & 0xff;
  const uint32_t w2 = (stored >> 16) & 0xff;
  const uint32_t w3 = stored >> 24;
  return w0 << 24 | w1 << 16 | w3 << 8 | w2;
}

uint32_t textOut(std::string_view first, std::string_view second, char* buffer, uint32_t length) {
  if (buffer != nullptr && length > 0) {
    std::memset(buffer, 0, length);
    const size_t room = length - 1;
    const size_t head = std::min(first.size(), room);
    std::copy_n(first.data(), head, buffer);
    const size_t tail = std::min(second.size(), room - head);
    std::copy_n(second.data(), tail, buffer + head);
  }
  return static_cast<uint32_t>(first.size() + second.size());
}

}  // namespace korvex::hw
