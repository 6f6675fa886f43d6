/* SPDX-License-Identifier: GPL-3.0-or-later */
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

/* Start-up and shut-down, counted: the first korvex_hw_init starts the
 * library, the matching last korvex_hw_fini stops it; a korvex_hw_fini
 * without a korvex_hw_init is ignored. These and the two record getters below
 * never touch the thread's status. */
KORVEX_EXPORT void korvex_hw_init(void);
KORVEX_EXPORT void korvex_hw_fini(void);
KORVEX_EXPORT bool korvex_hw_is_initialized(void);

/* Size of the build configuration record. */
#define KORVEX_HW_CONFIG_SIZE 22
/* Copies up to length bytes of the record when buffer is not null; always
 * returns its size, so (NULL, 0) asks for it. */
KORVEX_EXPORT uint32_t korvex_hw_get_config(uint8_t* buffer, uint32_t length);

/* Objects are reached by handles; 0 is never valid. A handle that is not
 * listed (never issued, closed, or its object removed) gives SUCCESS and the
 * neutral result (0, false, empty text), except where said otherwise. */
typedef uint32_t korvex_hw_handle;

/* Texts go out as: result = full length without the NUL; a non-null buffer of
 * length > 0 receives the text cut to length - 1 bytes, NUL-filled. */

/* Device types as bits. */
#define KORVEX_HW_DEVICETYPE_OSCILLOSCOPE 1u
#define KORVEX_HW_DEVICETYPE_GENERATOR 2u

/* Interface bits of korvex_hw_object_get_interfaces. */
#define KORVEX_HW_INTERFACE_DEVICE 1u
#define KORVEX_HW_INTERFACE_OSCILLOSCOPE 2u
#define KORVEX_HW_INTERFACE_GENERATOR 4u
#define KORVEX_HW_INTERFACE_SERVER 16u

/* Objects of any kind. */
KORVEX_EXPORT uint64_t korvex_hw_object_get_interfaces(korvex_hw_handle handle);
/* True when the handle is no longer listed; handle 0 gives INVALID_HANDLE. */
KORVEX_EXPORT bool korvex_hw_object_is_removed(korvex_hw_handle handle);
/* Gives one use of the handle back; INVALID_HANDLE when it is not listed. */
KORVEX_EXPORT void korvex_hw_object_close(korvex_hw_handle handle);

/* The device list. Every handle handed out must be closed once. */
KORVEX_EXPORT uint32_t korvex_hw_devicelist_get_count(void);
KORVEX_EXPORT korvex_hw_handle korvex_hw_devicelist_get_item_by_index(uint32_t index);
KORVEX_EXPORT korvex_hw_handle korvex_hw_devicelist_get_item_by_serial_number(uint32_t serial_number);
KORVEX_EXPORT korvex_hw_handle korvex_hw_devicelist_get_item_by_product_id(uint32_t product_id);
/* Rescans; blocks while re-enumerating instruments come back. */
KORVEX_EXPORT void korvex_hw_devicelist_update(void);
KORVEX_EXPORT void korvex_hw_devicelist_remove_device(uint32_t serial_number, bool force);
/* Leaves the thread's status as it was when the library is started. */
KORVEX_EXPORT void korvex_hw_devicelist_remove_unused_devices(void);
KORVEX_EXPORT bool korvex_hw_devicelist_get_usb_hotplug_detect_enabled(void);
KORVEX_EXPORT bool korvex_hw_devicelist_set_usb_hotplug_detect_enabled(bool enable);

/* Items of the device list. */
KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_serial_number(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_product_id(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_types(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_calibration_date(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_name(korvex_hw_handle handle, char* buffer, uint32_t length);
KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_name_short(korvex_hw_handle handle, char* buffer, uint32_t length);
KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_name_shortest(korvex_hw_handle handle, char* buffer,
                                                                  uint32_t length);
KORVEX_EXPORT bool korvex_hw_devicelistitem_can_open(korvex_hw_handle handle, uint32_t device_type);
KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_opened_by(korvex_hw_handle handle, uint32_t device_type, char* buffer,
                                                          uint32_t length);
KORVEX_EXPORT korvex_hw_handle korvex_hw_devicelistitem_open_device(korvex_hw_handle handle, uint32_t device_type);
KORVEX_EXPORT korvex_hw_handle korvex_hw_devicelistitem_open_oscilloscope(korvex_hw_handle handle);
KORVEX_EXPORT korvex_hw_handle korvex_hw_devicelistitem_open_generator(korvex_hw_handle handle);
/* Serial numbers of the instruments inside a combined or network item; the
 * result is their full number, at most length are written. */
KORVEX_EXPORT uint32_t korvex_hw_devicelistitem_get_contained_serial_numbers(korvex_hw_handle handle, uint32_t* buffer,
                                                                             uint32_t length);

/* Callbacks; a null callback switches one off. Device-list callbacks run on
 * the library's event thread with (data, device-type bits, serial number);
 * they may set their own kind again from inside. */
typedef void (*korvex_hw_devicelist_callback)(void* data, uint32_t device_types, uint32_t serial_number);
typedef void (*korvex_hw_handle_callback)(void* data, korvex_hw_handle handle);
/* Runs on the thread that raised the event, under the object's event lock:
 * setting the callback of the same object from inside it is not allowed. */
typedef void (*korvex_hw_event_callback)(void* data, uint32_t event, uint32_t value);

#define KORVEX_HW_EVENT_REMOVED 1u
#define KORVEX_HW_EVENT_DATA_READY 2u
#define KORVEX_HW_EVENT_DATA_OVERFLOW 3u
#define KORVEX_HW_EVENT_PROBELINK_COMPLETED 4u
#define KORVEX_HW_EVENT_TRIGGERED 5u
#define KORVEX_HW_EVENT_BURST_COMPLETED 6u
#define KORVEX_HW_EVENT_CONTROLLABLE_CHANGED 7u
#define KORVEX_HW_EVENT_SERVER_STATUS_CHANGED 8u
#define KORVEX_HW_EVENT_EARTHLOCK_ERROR 9u
#define KORVEX_HW_EVENT_BATTERY_CHANGED 11u
#define KORVEX_HW_EVENT_RADIO_LINK_FAILURE 12u

KORVEX_EXPORT void korvex_hw_devicelist_set_callback_device_added(korvex_hw_devicelist_callback callback, void* data);
KORVEX_EXPORT void korvex_hw_devicelist_set_callback_device_removed(korvex_hw_devicelist_callback callback, void* data);
KORVEX_EXPORT void korvex_hw_devicelist_set_callback_device_can_open_changed(korvex_hw_devicelist_callback callback,
                                                                             void* data);
/* The handle passed to the callback carries one use that the application
 * gives back with korvex_hw_object_close. */
KORVEX_EXPORT void korvex_hw_network_servers_set_callback_added(korvex_hw_handle_callback callback, void* data);
/* Opened devices and servers; other handles give INVALID_HANDLE. */
KORVEX_EXPORT void korvex_hw_object_set_event_callback(korvex_hw_handle handle, korvex_hw_event_callback callback,
                                                       void* data);

/* Arrays of 1 to 255 buffer pointers, all null when made; freed only by
 * korvex_hw_pointerarray_delete. Setting an index at or beyond the count, or
 * on a pointer that is no such array, gives a status and writes nothing. */
KORVEX_EXPORT void** korvex_hw_pointerarray_new(uint32_t count);
KORVEX_EXPORT void korvex_hw_pointerarray_delete(void** array);
KORVEX_EXPORT void korvex_hw_pointerarray_set(void** array, uint32_t index, void* pointer);

/* Service request by code to the library (handle 0) or an opened device.
 * input is null exactly when input_size is 0; output and output_size are both
 * null or both set, *output_size (the buffer's size, not 0) receiving the
 * bytes written. True when the request was done. */
KORVEX_EXPORT bool korvex_hw_object_io(korvex_hw_handle handle, uint32_t code, const void* input, uint32_t input_size,
                                       void* output, uint32_t* output_size);

/* Removes offset and gain mismatch between interleaved converter branches
 * (sample i in branch i mod count); a branch count of 0 skips its step. */
KORVEX_EXPORT void korvex_hw_do_adc_spur_compensation(double* data, uint64_t count, uint16_t offset_branch_count,
                                                      uint16_t gain_branch_count);

/* What an opened device is. A value the device lacks gives NOT_SUPPORTED. */
KORVEX_EXPORT uint32_t korvex_hw_device_get_serial_number(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_device_get_product_id(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_device_get_calibration_date(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_device_get_name(korvex_hw_handle handle, char* buffer, uint32_t length);
KORVEX_EXPORT uint32_t korvex_hw_device_get_name_short(korvex_hw_handle handle, char* buffer, uint32_t length);
KORVEX_EXPORT uint32_t korvex_hw_device_get_name_shortest(korvex_hw_handle handle, char* buffer, uint32_t length);
/* KORVEX_HW_DEVICETYPE_OSCILLOSCOPE or KORVEX_HW_DEVICETYPE_GENERATOR. */
KORVEX_EXPORT uint32_t korvex_hw_device_get_type(korvex_hw_handle handle);
KORVEX_EXPORT uint32_t korvex_hw_device_get_ip_address(korvex_hw_handle handle, char* buffer, uint32_t length);
KORVEX_EXPORT uint16_t korvex_hw_device_get_ip_port(korvex_hw_handle handle);

/* Battery state; the _ex forms address a member of a combined device by its
 * serial number (the device's own serial number addresses the device). No
 * battery or no value: NOT_SUPPORTED with -1 or false; has_battery answers
 * false with SUCCESS. */
KORVEX_EXPORT bool korvex_hw_device_has_battery(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_device_has_battery_ex(korvex_hw_handle handle, uint32_t serial_number);
KORVEX_EXPORT int8_t korvex_hw_device_get_battery_charge(korvex_hw_handle handle);
KORVEX_EXPORT int8_t korvex_hw_device_get_battery_charge_ex(korvex_hw_handle handle, uint32_t serial_number);
KORVEX_EXPORT int32_t korvex_hw_device_get_battery_time_to_empty(korvex_hw_handle handle);
KORVEX_EXPORT int32_t korvex_hw_device_get_battery_time_to_empty_ex(korvex_hw_handle handle, uint32_t serial_number);
KORVEX_EXPORT int32_t korvex_hw_device_get_battery_time_to_full(korvex_hw_handle handle);
KORVEX_EXPORT int32_t korvex_hw_device_get_battery_time_to_full_ex(korvex_hw_handle handle, uint32_t serial_number);
KORVEX_EXPORT bool korvex_hw_device_is_battery_charging(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_device_is_battery_charging_ex(korvex_hw_handle handle, uint32_t serial_number);
KORVEX_EXPORT bool korvex_hw_device_is_battery_charger_connected(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_device_is_battery_charger_connected_ex(korvex_hw_handle handle, uint32_t serial_number);
KORVEX_EXPORT bool korvex_hw_device_is_battery_broken(korvex_hw_handle handle);
KORVEX_EXPORT bool korvex_hw_device_is_battery_broken_ex(korvex_hw_handle handle, uint32_t serial_number);

/* Trigger inputs and outputs of an opened device, by index; an index at or
 * beyond the count gives INVALID_INPUT (outputs too). A device without them
 * gives NOT_SUPPORTED; an input not available now gives NOT_AVAILABLE. Kinds,
 * events and measure modes are single bits of a mask. */
#define KORVEX_HW_TRIGGER_INDEX_NONE 0xFFFFu
#define KORVEX_HW_TRIGGER_OUTPUT_EVENT_GENERATOR_START 1u
#define KORVEX_HW_TRIGGER_OUTPUT_EVENT_GENERATOR_STOP 2u
#define KORVEX_HW_TRIGGER_OUTPUT_EVENT_GENERATOR_NEWPERIOD 4u
#define KORVEX_HW_TRIGGER_OUTPUT_EVENT_OSCILLOSCOPE_RUNNING 8u
#define KORVEX_HW_TRIGGER_OUTPUT_EVENT_OSCILLOSCOPE_TRIGGERED 16u
#define KORVEX_HW_TRIGGER_OUTPUT_EVENT_MANUAL 32u

KORVEX_EXPORT uint16_t korvex_hw_device_trigger_get_input_count(korvex_hw_handle handle);
/* KORVEX_HW_TRIGGER_INDEX_NONE when no input has the id. */
KORVEX_EXPORT uint16_t korvex_hw_device_trigger_get_input_index_by_id(korvex_hw_handle handle, uint32_t id);
KORVEX_EXPORT uint32_t korvex_hw_device_trigger_input_get_id(korvex_hw_handle handle, uint16_t input);
KORVEX_EXPORT uint32_t korvex_hw_device_trigger_input_get_name(korvex_hw_handle handle, uint16_t input, char* buffer,
                                                               uint32_t length);
KORVEX_EXPORT bool korvex_hw_device_trigger_input_is_available(korvex_hw_handle handle, uint16_t input);
KORVEX_EXPORT uint64_t korvex_hw_device_trigger_input_get_kinds(korvex_hw_handle handle, uint16_t input);
KORVEX_EXPORT bool korvex_hw_device_trigger_input_get_enabled(korvex_hw_handle handle, uint16_t input);
KORVEX_EXPORT bool korvex_hw_device_trigger_input_set_enabled(korvex_hw_handle handle, uint16_t input, bool enable);
KORVEX_EXPORT uint64_t korvex_hw_device_trigger_input_get_kind(korvex_hw_handle handle, uint16_t input);
/* Returns the kind in effect. */
KORVEX_EXPORT uint64_t korvex_hw_device_trigger_input_set_kind(korvex_hw_handle handle, uint16_t input, uint64_t kind);
KORVEX_EXPORT bool korvex_hw_oscilloscope_trigger_input_is_triggered(korvex_hw_handle handle, uint16_t input);
KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_trigger_input_get_kinds_ex(korvex_hw_handle handle, uint16_t input,
                                                                         uint32_t measure_mode);
KORVEX_EXPORT bool korvex_hw_oscilloscope_trigger_input_is_available_ex(korvex_hw_handle handle, uint16_t input,
                                                                        uint32_t measure_mode);
KORVEX_EXPORT uint16_t korvex_hw_device_trigger_get_output_count(korvex_hw_handle handle);
KORVEX_EXPORT uint16_t korvex_hw_device_trigger_get_output_index_by_id(korvex_hw_handle handle, uint32_t id);
KORVEX_EXPORT uint32_t korvex_hw_device_trigger_output_get_id(korvex_hw_handle handle, uint16_t output);
KORVEX_EXPORT uint32_t korvex_hw_device_trigger_output_get_name(korvex_hw_handle handle, uint16_t output, char* buffer,
                                                                uint32_t length);
KORVEX_EXPORT bool korvex_hw_device_trigger_output_get_enabled(korvex_hw_handle handle, uint16_t output);
KORVEX_EXPORT bool korvex_hw_device_trigger_output_set_enabled(korvex_hw_handle handle, uint16_t output, bool enable);
KORVEX_EXPORT uint64_t korvex_hw_device_trigger_output_get_events(korvex_hw_handle handle, uint16_t output);
KORVEX_EXPORT uint64_t korvex_hw_device_trigger_output_get_event(korvex_hw_handle handle, uint16_t output);
/* Returns the event in effect. */
KORVEX_EXPORT uint64_t korvex_hw_device_trigger_output_set_event(korvex_hw_handle handle, uint16_t output,
                                                                 uint64_t event);
/* Only an output set to the manual event can be triggered. */
KORVEX_EXPORT bool korvex_hw_device_trigger_output_trigger(korvex_hw_handle handle, uint16_t output);
KORVEX_EXPORT bool korvex_hw_device_has_wireless_trigger_module(korvex_hw_handle handle);

#ifdef __cplusplus
}
#endif

/* The exports of each kind of instrument. */
#include "libkorvex-hw/oscilloscope.h"
#include "libkorvex-hw/oscilloscope_channels.h"
#include "libkorvex-hw/generator.h"
#include "libkorvex-hw/combined_devices.h"
#include "libkorvex-hw/network_servers.h"
#include "libkorvex-hw/demo_devices.h"

#endif /* LIBKORVEX_HW_H */
