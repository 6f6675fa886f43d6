#include "api/last_status.h"

#include <iterator>
#include <string>

#include "libkorvex-hw.h"

namespace korvex::hw {
namespace {

thread_local int32_t t_status = KORVEX_HW_STATUS_SUCCESS;
thread_local std::string t_message;

// Indexed by 2 - code for the codes 2 down to -33.
constexpr const char* kNames[] = {
    "VALUE_MODIFIED",
    "VALUE_CLIPPED",
    "SUCCESS",
    "UNSUCCESSFUL",
    "NOT_SUPPORTED",
    "INVALID_HANDLE",
    "INVALID_VALUE",
    "INVALID_CHANNEL",
    "INVALID_TRIGGER_SOURCE",
    "INVALID_DEVICE_TYPE",
    "INVALID_DEVICE_INDEX",
    "INVALID_PRODUCT_ID",
    "INVALID_DEVICE_SERIALNUMBER",
    "OBJECT_GONE",
    "INTERNAL_ADDRESS",
    "NOT_CONTROLLABLE",
    "BIT_ERROR",
    "NO_ACKNOWLEDGE",
    "INVALID_CONTAINED_DEVICE_SERIALNUMBER",
    "INVALID_INPUT",
    "INVALID_OUTPUT",
    "",
    "NOT_AVAILABLE",
    "INVALID_FIRMWARE",
    "INVALID_INDEX",
    "INVALID_EEPROM",
    "INITIALIZATION_FAILED",
    "LIBRARY_NOT_INITIALIZED",
    "NO_TRIGGER_ENABLED",
    "",
    "",
    "SYNCHRONIZATION_FAILED",
    "INVALID_QV56_COMBINED_DEVICE",
    "MEASUREMENT_RUNNING",
    "WIRELESSTRIGGERMODULENOTCONNECTED",
    "KORVEX_HW_STATUS_WIRELESSTRIGGER_INVALID_MODULE_CONFIGURATION",
};
constexpr int32_t kFirstNamed = 2;
constexpr int32_t kLastNamed = kFirstNamed - static_cast<int32_t>(std::size(kNames)) + 1;

// Causes of a failed initialisation, reported as the negated cause code.
constexpr int32_t kFirstInitCause = -10001;
constexpr int32_t kLastInitCause = -10007;

}  // namespace

void setLastStatus(int32_t code) noexcept {
  t_status = code;
  t_message.clear();
}

void setLastStatusMessage(int32_t code, std::string_view text) noexcept {
  t_status = code;
  try {
    t_message.assign(text);
  } catch (...) {
    // Without memory for the message the status name is still true.
    t_message.clear();
  }
}

int32_t lastStatus() noexcept { return t_status; }

const char* statusName(int32_t code) noexcept {
  if (code <= kFirstInitCause && code >= kLastInitCause) return "INITIALIZATION_FAILED";
  if (code <= kFirstNamed && code >= kLastNamed) return kNames[kFirstNamed - code];
  return "";
}

const char* lastStatusText() noexcept { return t_message.empty() ? statusName(t_status) : t_message.c_str(); }

}  // namespace korvex::hw

extern "C" KORVEX_EXPORT korvex_hw_status korvex_hw_get_last_status(void) { return korvex::hw::lastStatus(); }

extern "C" KORVEX_EXPORT const char* korvex_hw_get_last_status_str(void) { return korvex::hw::lastStatusText(); }
