#include "devicemodel/hardware_exceptions.h"

#include <limits>

#include "devicemodel/device_list_item.h"
#include "libkorvex-hw.h"

namespace korvex::hw {

const char* EInvalidVersion::what() const noexcept { return "EInvalidVersion"; }

const char* EInvalidFirmwareVersion::what() const noexcept { return "EInvalidFirmwareVersion"; }

const char* ENoCalibration::what() const noexcept { return "ENoCalibration"; }

namespace {

OpenFailure failureOfKind(OpenError kind, uint32_t code = 0) { return {kind, code, Version()}; }

}  // namespace

OpenFailure openFailureOf(const std::exception_ptr& error) {
  if (!error) return failureOfKind(OpenError::Other);
  try {
    std::rethrow_exception(error);
  } catch (const EInvalidFirmwareVersion& e) {
    return {OpenError::InvalidFirmware, 0, e.found()};
  } catch (const EInvalidEeprom&) {
    return failureOfKind(OpenError::InvalidEeprom);
  } catch (const EInitializationError& e) {
    return failureOfKind(OpenError::InitializationFailed, static_cast<uint32_t>(e.code()));
  } catch (const EInvalidQV56CombinedDevice&) {
    return failureOfKind(OpenError::InvalidCombinedDevice);
  } catch (const ENoFirmware&) {
    throw;
  } catch (...) {
    return failureOfKind(OpenError::Other);
  }
}

int32_t openFailureStatus(OpenError kind, uint32_t code) noexcept {
  switch (kind) {
    case OpenError::InvalidFirmware: return KORVEX_HW_STATUS_INVALID_FIRMWARE;
    case OpenError::InvalidEeprom: return KORVEX_HW_STATUS_INVALID_EEPROM;
    case OpenError::InvalidCombinedDevice: return KORVEX_HW_STATUS_INVALID_QV56_COMBINED_DEVICE;
    case OpenError::InitializationFailed:
      // A code that is no failure cause, or whose negation would not fit,
      // still reports the failed initialisation.
      if (code < 10001 || code > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        return KORVEX_HW_STATUS_INITIALIZATION_FAILED;
      }
      return -static_cast<int32_t>(code);
    default: return KORVEX_HW_STATUS_UNSUCCESSFUL;
  }
}

int32_t startFailureStatus(const std::exception_ptr& error) noexcept {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const ECombiSyncMeasurementFailed&) {
    return KORVEX_HW_STATUS_SYNCHRONIZATION_FAILED;
  } catch (...) {
  }
  return KORVEX_HW_STATUS_UNSUCCESSFUL;
}

}  // namespace korvex::hw
