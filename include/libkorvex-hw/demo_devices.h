/* SPDX-License-Identifier: GPL-3.0-or-later */
/* libkorvex-hw: demo instruments.
 * Part of libkorvex-hw.h, which includes it; include that header instead. */
#ifndef LIBKORVEX_HW_H
#error "libkorvex-hw/demo_devices.h is a part of libkorvex-hw.h: include <libkorvex-hw.h> instead"
#elif !defined(LIBKORVEX_HW_DEMO_DEVICES_H)
#define LIBKORVEX_HW_DEMO_DEVICES_H

#ifdef __cplusplus
extern "C" {
#endif

/* One demo model: 24 bytes, the product id padded to the pointers. */
typedef struct korvex_hw_demo_info {
  uint32_t product_id;
  const char* name;
  const char* name_short;
} korvex_hw_demo_info;

/* The demo models, ended by a record with product id 0 and null names.
 * Constant; needs no korvex_hw_init. */
KORVEX_EXPORT const korvex_hw_demo_info* korvex_hw_devicelist_get_demo_device_info(void);
/* Adds a demo instrument of the model to the device list and returns its
 * serial number (1 to 999, the smallest free one), 0 on failure:
 * INVALID_PRODUCT_ID for a model not in the table, UNSUCCESSFUL when every
 * demo serial number is in use (nothing is listed then). */
KORVEX_EXPORT uint32_t korvex_hw_devicelist_create_demo_device(uint32_t product_id);
/* True for the item of a demo instrument; other handles follow the frame. */
KORVEX_EXPORT bool korvex_hw_devicelistitem_is_demo(korvex_hw_handle handle);

#ifdef __cplusplus
}
#endif

#endif /* LIBKORVEX_HW_DEMO_DEVICES_H */
