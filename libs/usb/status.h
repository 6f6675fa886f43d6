// SPDX-License-Identifier: GPL-3.0-or-later
// Statuses inside the library and the frame every export runs its body in.
#pragma once

#include <cstdint>
#include <new>

namespace korvex::usb {

enum Status : int32_t {
  kSuccess = 0,
  kBufferEmpty = 1,
  kUnknownError = -1,
  kNotSupported = -2,
  kNotInitialized = -3,
  kNoMemory = -4,
  kInvalidParameters = -5,
  kEventPipeNotActive = -6,
  kEventPipeActive = -7,
  kStreamActive = -8,
  kStreamNotActive = -9,
  kEndpointNotSupported = -10,
  kInvalidEndpointDirection = -11,
  kDeviceRemoved = -12,
  kTimedOut = -13,
  kNotAllDataTransferred = -14,
  kAccessDenied = -16,
};

// Carries a status out of a check to the export that made it.
struct StatusError {
  int32_t status;
};

inline void require(bool condition, int32_t status) {
  if (!condition) throw StatusError{status};
}

inline void requireSuccess(int32_t status) {
  if (status != kSuccess) throw StatusError{status};
}

// The library's use count is non-zero.
bool initialised();

inline void requireInit() { require(initialised(), kNotInitialized); }

template <typename Body>
int32_t guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const StatusError& error) {
    return error.status;
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  } catch (...) {
    return kUnknownError;
  }
}

}  // namespace korvex::usb
