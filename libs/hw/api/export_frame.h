// SPDX-License-Identifier: GPL-3.0-or-later
// The one frame of every export that takes a handle or needs the running
// library: the steps throw StatusError, guarded() turns whatever is thrown
// into the calling thread's status and the export's neutral result.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>

#include "api/last_status.h"
#include "api/library_context.h"
#include "devicemodel/removable.h"
#include "libkorvex-hw.h"

namespace korvex::hw {

class AbstractDeviceListItem;
enum class DeviceType : uint8_t;

// Ends an export with this status and the neutral result.
class StatusError : public std::exception {
 public:
  explicit StatusError(int32_t status) : status_(status) {}
  int32_t status() const { return status_; }
  const char* what() const noexcept override { return statusName(status_); }

 private:
  int32_t status_;
};

[[noreturn]] inline void fail(int32_t status) { throw StatusError(status); }

// Sets SUCCESS, runs work; its result is returned unless it throws.
template <typename Result, typename Work>
Result guarded(Result neutral, Work&& work) noexcept {
  try {
    setLastStatus(KORVEX_HW_STATUS_SUCCESS);
    return work();
  } catch (const StatusError& error) {
    setLastStatus(error.status());
  } catch (...) {
    setLastStatus(KORVEX_HW_STATUS_UNSUCCESSFUL);
  }
  return neutral;
}

template <typename Work>
void guardedVoid(Work&& work) noexcept {
  guarded(0, [&] {
    work();
    return 0;
  });
}

// The running context, else LIBRARY_NOT_INITIALIZED.
std::shared_ptr<LibraryContext> requireContext();

// Handle 0 fails with INVALID_HANDLE; a handle that is not listed ends the
// export with SUCCESS and the neutral result.
std::shared_ptr<AbstractRefCountObject> lookupHandle(const LibraryContext& context, uint32_t handle);

// The object's view View, else INVALID_HANDLE.
template <typename View>
std::shared_ptr<View> viewOf(const std::shared_ptr<AbstractRefCountObject>& object) {
  auto view = std::dynamic_pointer_cast<View>(object);
  if (!view) fail(KORVEX_HW_STATUS_INVALID_HANDLE);
  return view;
}

// Looks the handle up and takes its View, the context staying alive with the
// object for the rest of the call.
template <typename View>
struct Resolved {
  std::shared_ptr<LibraryContext> context;
  std::shared_ptr<View> object;
};

template <typename View>
Resolved<View> resolve(uint32_t handle) {
  auto context = requireContext();
  auto object = viewOf<View>(lookupHandle(*context, handle));
  return {std::move(context), std::move(object)};
}

// Exactly one bit below 1 << 2, else INVALID_DEVICE_TYPE.
DeviceType deviceTypeIndex(uint32_t mask);
// Why the item cannot serve; SUCCESS for a sound item.
int32_t itemFailureStatus(const AbstractDeviceListItem& item);
// The interface order of the stored calibration-date bytes.
uint32_t packCalibrationDate(uint32_t stored);

// The interface bit of an index, 0 for one outside 0 to count - 1.
uint64_t indexBit(int32_t index, int32_t count);
// The index of the only bit of mask when it lies at or below highest, else -1.
int32_t singleBitIndex(uint64_t mask, int32_t highest);
// The same, failing with INVALID_VALUE where singleBitIndex gives -1.
int32_t requireSingleBit(uint64_t mask, int32_t highest);

// Leave VALUE_CLIPPED or VALUE_MODIFIED when the value in effect is not what was
// asked: clipped when the request lay outside [minimum, maximum] and the result
// inside (a NaN limit makes nothing lie inside), else modified. A count limited
// from above only passes 0 as its minimum.
void reportValueAdjustment(double result, double requested, double minimum, double maximum);
void reportCountAdjustment(uint64_t result, uint64_t requested, uint64_t minimum, uint64_t maximum);

// Writes first and second behind each other as far as they fit, with a NUL;
// returns their full length.
uint32_t textOut(std::string_view first, std::string_view second, char* buffer, uint32_t length);
inline uint32_t textOut(std::string_view text, char* buffer, uint32_t length) {
  return textOut(text, {}, buffer, length);
}

// Name-like texts: both parts empty is not available.
inline uint32_t nameOut(std::string_view name, std::string_view suffix, char* buffer, uint32_t length) {
  if (name.empty() && suffix.empty()) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return textOut(name, suffix, buffer, length);
}

}  // namespace korvex::hw
