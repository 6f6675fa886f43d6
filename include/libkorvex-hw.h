/* libkorvex-hw: the hardware library. Exports return their value and leave a
 * status in a per-thread "last status" that the caller reads afterwards. */
#ifndef LIBKORVEX_HW_H
#define LIBKORVEX_HW_H

#include <stdbool.h>
#include <stdint.h>

#ifndef KORVEX_EXPORT
#define KORVEX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Version record shared in layout by every korvex library. */
typedef struct korvex_hw_version {
  uint16_t major;
  uint16_t minor;
  uint16_t patch;
  uint16_t build;
  const char* extra; /* never null */
} korvex_hw_version;

/* Needs no init; the record is static and never changes. */
KORVEX_EXPORT const korvex_hw_version* korvex_hw_get_version(void);

/* Status: 0 success, 1 and 2 warnings (work done with an adjusted value),
 * negative values errors. Kept per thread. */
typedef int32_t korvex_hw_status;

#define KORVEX_HW_STATUS_SUCCESS 0
#define KORVEX_HW_STATUS_VALUE_CLIPPED 1
#define KORVEX_HW_STATUS_VALUE_MODIFIED 2
#define KORVEX_HW_STATUS_UNSUCCESSFUL (-1)
#define KORVEX_HW_STATUS_NOT_SUPPORTED (-2)
#define KORVEX_HW_STATUS_INVALID_HANDLE (-3)
#define KORVEX_HW_STATUS_INVALID_VALUE (-4)
#define KORVEX_HW_STATUS_INVALID_CHANNEL (-5)
#define KORVEX_HW_STATUS_INVALID_TRIGGER_SOURCE (-6)
#define KORVEX_HW_STATUS_INVALID_DEVICE_TYPE (-7)
#define KORVEX_HW_STATUS_INVALID_DEVICE_INDEX (-8)
#define KORVEX_HW_STATUS_INVALID_PRODUCT_ID (-9)
#define KORVEX_HW_STATUS_INVALID_DEVICE_SERIALNUMBER (-10)
#define KORVEX_HW_STATUS_OBJECT_GONE (-11)
#define KORVEX_HW_STATUS_INTERNAL_ADDRESS (-12)
#define KORVEX_HW_STATUS_NOT_CONTROLLABLE (-13)
#define KORVEX_HW_STATUS_BIT_ERROR (-14)
#define KORVEX_HW_STATUS_NO_ACKNOWLEDGE (-15)
#define KORVEX_HW_STATUS_INVALID_CONTAINED_DEVICE_SERIALNUMBER (-16)
#define KORVEX_HW_STATUS_INVALID_INPUT (-17)
#define KORVEX_HW_STATUS_INVALID_OUTPUT (-18)
#define KORVEX_HW_STATUS_NOT_AVAILABLE (-20)
#define KORVEX_HW_STATUS_INVALID_FIRMWARE (-21)
#define KORVEX_HW_STATUS_INVALID_INDEX (-22)
#define KORVEX_HW_STATUS_INVALID_EEPROM (-23)
#define KORVEX_HW_STATUS_INITIALIZATION_FAILED (-24)
#define KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED (-25)
#define KORVEX_HW_STATUS_NO_TRIGGER_ENABLED (-26)
#define KORVEX_HW_STATUS_SYNCHRONIZATION_FAILED (-29)
#define KORVEX_HW_STATUS_INVALID_QV56_COMBINED_DEVICE (-30)
#define KORVEX_HW_STATUS_MEASUREMENT_RUNNING (-31)
#define KORVEX_HW_STATUS_WIRELESSTRIGGERMODULENOTCONNECTED (-32)
#define KORVEX_HW_STATUS_WIRELESSTRIGGER_INVALID_MODULE_CONFIGURATION (-33)
/* Opening failed during initialisation with a known cause: -10001 to -10007
 * (FPGA configuration, controller reset, PCB version, controller information,
 * event pipe, FPGA magic value, controller flashing). */

/* The calling thread's last status; 0 on a thread that called nothing yet. */
KORVEX_EXPORT korvex_hw_status korvex_hw_get_last_status(void);
/* The calling thread's status message, else the status name ("" when it has
 * none). A message stays valid until this thread's status is set again. */
KORVEX_EXPORT const char* korvex_hw_get_last_status_str(void);

#ifdef __cplusplus
}
#endif

#endif /* LIBKORVEX_HW_H */
