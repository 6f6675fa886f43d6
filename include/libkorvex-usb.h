/* SPDX-License-Identifier: GPL-3.0-or-later */
/* libkorvex-usb: the instruments' USB devices with hot plug, device access,
 * data streams and firmware loaders. */
#ifndef LIBKORVEX_USB_H
#define LIBKORVEX_USB_H

#include <stdbool.h>
#include <stdint.h>

#ifndef KORVEX_EXPORT
#define KORVEX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Version record shared in layout by every korvex library. */
typedef struct korvex_usb_version {
  uint16_t major;
  uint16_t minor;
  uint16_t patch;
  uint16_t build;
  const char* extra; /* never null */
} korvex_usb_version;

/* Status codes returned by every function that returns int32_t. */
#define KORVEX_USB_STATUS_SUCCESS 0
#define KORVEX_USB_STATUS_DATA_STREAM_BUFFER_EMPTY 1
#define KORVEX_USB_STATUS_UNKNOWN_ERROR (-1)
#define KORVEX_USB_STATUS_NOT_SUPPORTED (-2)
#define KORVEX_USB_STATUS_NOT_INITIALIZED (-3)
#define KORVEX_USB_STATUS_NO_MEMORY (-4)
#define KORVEX_USB_STATUS_INVALID_PARAMETERS (-5)
#define KORVEX_USB_STATUS_EVENT_PIPE_NOT_ACTIVE (-6)
#define KORVEX_USB_STATUS_EVENT_PIPE_ACTIVE (-7)
#define KORVEX_USB_STATUS_STREAM_ACTIVE (-8)
#define KORVEX_USB_STATUS_STREAM_NOT_ACTIVE (-9)
#define KORVEX_USB_STATUS_ENDPOINT_NOT_SUPPORTED (-10)
#define KORVEX_USB_STATUS_INVALID_ENDPOINT_DIRECTION (-11)
#define KORVEX_USB_STATUS_DEVICE_REMOVED (-12)
#define KORVEX_USB_STATUS_TIMED_OUT (-13)
#define KORVEX_USB_STATUS_NOT_ALL_DATA_TRANSFERRED (-14)
/* korvex_usb_open: the system does not let this user open the device; the
 * udev rule in packaging/udev grants it. */
#define KORVEX_USB_STATUS_ACCESS_DENIED (-16)

/* Device-list events. */
typedef uint32_t korvex_usb_device_list_event;
#define KORVEX_USB_DEVICE_LIST_EVENT_ADDED 1u
#define KORVEX_USB_DEVICE_LIST_EVENT_REMOVED 2u

/* Device events: 0 to 255 are bytes received on the event pipe. */
typedef uint32_t korvex_usb_device_event;
#define KORVEX_USB_DEVICE_EVENT_STREAM_BUFFER_FILLED 4u
#define KORVEX_USB_DEVICE_EVENT_STREAM_ENDED 5u
#define KORVEX_USB_DEVICE_EVENT_REMOVED 256u
#define KORVEX_USB_DEVICE_EVENT_STREAM_STARTED 257u
#define KORVEX_USB_DEVICE_EVENT_STREAM_STOPPED 258u

/* One entry of a copied device list. The last two words refer to the entry
 * without keeping it alive; clients never touch them. */
typedef struct korvex_usb_device_list_item {
  uint64_t id;
  uint16_t vendor_id;
  uint16_t product_id;
  uint32_t reserved;
  void* internal[2];
} korvex_usb_device_list_item;

/* The USB device descriptor from bcdUSB on; multi-byte fields little-endian. */
typedef struct korvex_usb_device_descriptor {
  uint16_t bcd_usb;
  uint8_t device_class;
  uint8_t device_sub_class;
  uint8_t device_protocol;
  uint8_t max_packet_size0;
  uint16_t vendor_id;
  uint16_t product_id;
  uint16_t bcd_device;
  uint8_t manufacturer_index;
  uint8_t product_index;
  uint8_t serial_number_index;
  uint8_t num_configurations;
} korvex_usb_device_descriptor;

#ifdef __cplusplus
static_assert(sizeof(void*) != 8 || sizeof(korvex_usb_device_list_item) == 32,
              "korvex_usb_device_list_item is a 32-byte record");
static_assert(sizeof(korvex_usb_device_descriptor) == 16, "korvex_usb_device_descriptor is a 16-byte record");
#else
_Static_assert(sizeof(void*) != 8 || sizeof(korvex_usb_device_list_item) == 32,
               "korvex_usb_device_list_item is a 32-byte record");
_Static_assert(sizeof(korvex_usb_device_descriptor) == 16, "korvex_usb_device_descriptor is a 16-byte record");
#endif

/* An open device; freed by korvex_usb_close. */
typedef struct korvex_usb_handle_s* korvex_usb_handle;

/* Device-list callbacks run on the library's thread "usb-devicelist"; the
 * item is valid during the call only. */
typedef void (*korvex_usb_device_list_callback)(korvex_usb_device_list_event event,
                                                const korvex_usb_device_list_item* item, void* user_data);
/* Device event callbacks run on the device's own thread "usb-device<n>". */
typedef void (*korvex_usb_device_event_callback)(korvex_usb_device_event event, void* user_data);
/* Called on the caller's thread after each downloaded block. */
typedef void (*korvex_usb_progress_callback)(double fraction_done, void* user_data);

/* Frame. The first init builds the device list and starts hot-plug monitoring;
 * it returns false (and takes no use) when monitoring cannot be started. The
 * last fini stops everything; open handles then answer "device removed". */
KORVEX_EXPORT bool korvex_usb_init(void);
KORVEX_EXPORT void korvex_usb_fini(void);
KORVEX_EXPORT const korvex_usb_version* korvex_usb_get_version(void);
KORVEX_EXPORT const char* korvex_usb_get_status_str(int32_t status);

/* Device list. A list already freed, or one that get_device_list did not
 * give, is refused like a null one (-5) and left untouched. */
KORVEX_EXPORT int32_t korvex_usb_update_device_list(void);
KORVEX_EXPORT int32_t korvex_usb_get_device_list(korvex_usb_device_list_item*** list, uint64_t* count);
KORVEX_EXPORT int32_t korvex_usb_free_device_list(korvex_usb_device_list_item** list);
KORVEX_EXPORT int32_t korvex_usb_register_device_list_event_callback(korvex_usb_device_list_callback callback,
                                                                     void* user_data, uint32_t* id);
/* 0 also for an id that no callback has (never given, or deregistered). */
KORVEX_EXPORT int32_t korvex_usb_deregister_device_list_event_callback(uint32_t id);

/* Device access. An entry can be held open by one device at a time. */
KORVEX_EXPORT int32_t korvex_usb_open(const korvex_usb_device_list_item* item,
                                      korvex_usb_device_event_callback callback, void* user_data,
                                      korvex_usb_handle* handle);
/* Once it returns, the device's callback is not running and is not called
 * again (unless close is called from inside that callback). */
KORVEX_EXPORT int32_t korvex_usb_close(korvex_usb_handle handle);
KORVEX_EXPORT int32_t korvex_usb_get_kernel_driver_version(korvex_usb_handle handle, uint64_t* version);
KORVEX_EXPORT int32_t korvex_usb_get_device_descriptor(korvex_usb_handle handle, void* buffer, uint32_t size);
KORVEX_EXPORT int32_t korvex_usb_get_max_packet_size(korvex_usb_handle handle, uint8_t endpoint,
                                                     uint16_t* max_packet_size);
/* direction 1 device to host, 0 host to device; type 0 standard, 1 class,
 * 2 vendor; recipient 0 device, 1 interface, 2 endpoint, 3 other. Any other
 * direction, type or recipient is refused with -5 before anything is sent. */
KORVEX_EXPORT int32_t korvex_usb_control_transfer(korvex_usb_handle handle, uint8_t direction, uint8_t type,
                                                  uint8_t recipient, uint8_t request, uint16_t value, uint16_t index,
                                                  void* data, uint32_t length);
KORVEX_EXPORT int32_t korvex_usb_interrupt_read(korvex_usb_handle handle, uint8_t endpoint, void* buffer,
                                                uint64_t length);
KORVEX_EXPORT int32_t korvex_usb_interrupt_write(korvex_usb_handle handle, uint8_t endpoint, const void* data,
                                                 uint64_t length);
KORVEX_EXPORT int32_t korvex_usb_bulk_read(korvex_usb_handle handle, uint8_t endpoint, void* buffer, uint64_t length);
KORVEX_EXPORT int32_t korvex_usb_bulk_write(korvex_usb_handle handle, uint8_t endpoint, const void* data,
                                            uint64_t length);
KORVEX_EXPORT int32_t korvex_usb_event_pipe_enable(korvex_usb_handle handle, uint8_t endpoint);
KORVEX_EXPORT int32_t korvex_usb_event_pipe_disable(korvex_usb_handle handle);

/* Data streams. A buffer is at least one packet of the endpoint. */
KORVEX_EXPORT int32_t korvex_usb_data_stream_start(korvex_usb_handle handle, uint8_t endpoint, uint64_t buffer_size,
                                                   uint64_t buffer_count);
KORVEX_EXPORT int32_t korvex_usb_data_stream_stop(korvex_usb_handle handle);
KORVEX_EXPORT int32_t korvex_usb_data_stream_buffer_lock(korvex_usb_handle handle, void** data, uint64_t* length);
KORVEX_EXPORT int32_t korvex_usb_data_stream_buffer_unlock(korvex_usb_handle handle);
KORVEX_EXPORT int32_t korvex_usb_data_stream_memory_size_max(korvex_usb_handle handle, uint64_t* size);
KORVEX_EXPORT int32_t korvex_usb_data_stream_rate_max(korvex_usb_handle handle, uint64_t* bytes_per_second);

/* Firmware loaders. The FX2 image is Intel HEX text or binary records ending
 * in an end record; a malformed one, or one without the end record, gives -1
 * with nothing sent. An empty image (length 0) is a load without records: the
 * stages run and the CPU is released with nothing of its own written. A DFU
 * download ends with -1 when one block keeps the device busy for a minute. */
KORVEX_EXPORT int32_t korvex_usb_dfu_download(korvex_usb_handle handle, const void* image, uint64_t length,
                                              korvex_usb_progress_callback callback, void* user_data);
KORVEX_EXPORT int32_t korvex_usb_fx2_reset(korvex_usb_handle handle);
KORVEX_EXPORT int32_t korvex_usb_fx2_renumerate(korvex_usb_handle handle);
KORVEX_EXPORT int32_t korvex_usb_fx2_load_firmware(korvex_usb_handle handle, const void* image, uint64_t length);
KORVEX_EXPORT int32_t korvex_usb_fx3_load_firmware(korvex_usb_handle handle, const void* image, uint64_t length);
KORVEX_EXPORT int32_t korvex_usb_imx7_load_firmware_spl(korvex_usb_handle handle, const void* image, uint64_t length);
KORVEX_EXPORT int32_t korvex_usb_imx7_load_firmware_uboot(korvex_usb_handle handle, const void* image, uint64_t length);
KORVEX_EXPORT int32_t korvex_usb_lpc4370_load_firmware(korvex_usb_handle handle, const void* image, uint64_t length);

#ifdef __cplusplus
}
#endif

#endif /* LIBKORVEX_USB_H */
