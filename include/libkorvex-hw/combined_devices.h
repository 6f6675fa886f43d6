/* SPDX-License-Identifier: GPL-3.0-or-later */
/* libkorvex-hw: combined devices.
 * Part of libkorvex-hw.h, which includes it; include that header instead. */
#ifndef LIBKORVEX_HW_H
#error "libkorvex-hw/combined_devices.h is a part of libkorvex-hw.h: include <libkorvex-hw.h> instead"
#elif !defined(LIBKORVEX_HW_COMBINED_DEVICES_H)
#define LIBKORVEX_HW_COMBINED_DEVICES_H

#ifdef __cplusplus
extern "C" {
#endif

/* Joins two or more opened oscilloscopes, given by their device handles (each
 * instrument once), into a new device-list item and returns its serial number.
 * On success the member devices are removed (their handles stop working); on
 * failure the result is 0 with a status, nothing is listed and the members stay
 * usable: INVALID_VALUE (null array, fewer than 2, an instrument twice),
 * INVALID_HANDLE (not an opened oscilloscope, or no common way to combine),
 * WIRELESSTRIGGERMODULENOTCONNECTED (with a message naming the member),
 * WIRELESSTRIGGER_INVALID_MODULE_CONFIGURATION, INVALID_QV56_COMBINED_DEVICE,
 * UNSUCCESSFUL. */
KORVEX_EXPORT uint32_t korvex_hw_devicelist_create_combined_device(const korvex_hw_handle* handles, uint32_t count);
/* As above, then opens the new item's oscilloscope and returns its handle. */
KORVEX_EXPORT korvex_hw_handle korvex_hw_devicelist_create_and_open_combined_device(const korvex_hw_handle* handles,
                                                                                    uint32_t count);

/* One instrument inside a combined item, by its serial number. Any handle
 * that is not such an item gives NOT_SUPPORTED; an unknown serial number
 * INVALID_CONTAINED_DEVICE_SERIALNUMBER (NOT_SUPPORTED for the calibration
 * date, which reports every 0 result so). */
KORVEX_EXPORT uint32_t korvex_hw_devicelistitemcombined_get_product_id(korvex_hw_handle handle, uint32_t serial_number);
KORVEX_EXPORT uint32_t korvex_hw_devicelistitemcombined_get_calibration_date(korvex_hw_handle handle,
                                                                             uint32_t serial_number);
KORVEX_EXPORT uint32_t korvex_hw_devicelistitemcombined_get_name(korvex_hw_handle handle, uint32_t serial_number,
                                                                 char* buffer, uint32_t length);
KORVEX_EXPORT uint32_t korvex_hw_devicelistitemcombined_get_name_short(korvex_hw_handle handle, uint32_t serial_number,
                                                                       char* buffer, uint32_t length);
KORVEX_EXPORT uint32_t korvex_hw_devicelistitemcombined_get_name_shortest(korvex_hw_handle handle,
                                                                          uint32_t serial_number, char* buffer,
                                                                          uint32_t length);
KORVEX_EXPORT uint16_t korvex_hw_devicelistitemcombined_get_oscilloscope_channel_count(korvex_hw_handle handle,
                                                                                       uint32_t serial_number);

#ifdef __cplusplus
}
#endif

#endif /* LIBKORVEX_HW_COMBINED_DEVICES_H */
