/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Test-only hooks of korvex-usb-sim: the library with a simulated USB stack.
 * Tests plug scripted devices, script what their endpoints answer and read
 * back what the library sent. Devices are named by their bus path. */
#ifndef KORVEX_USB_SIM_H
#define KORVEX_USB_SIM_H

#include <stdbool.h>
#include <stdint.h>

#include "libkorvex-usb.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What a device's control transfers are answered by. */
#define KORVEX_USB_SIM_PLAIN 0u /* IN: scripted replies, then zeros; OUT: accepted */
#define KORVEX_USB_SIM_FX2 1u   /* 0xA0 writes memory and CPUCS; 0xA3 only while our first-stage loader runs */
#define KORVEX_USB_SIM_FX3 2u   /* 0xA0 writes memory; without data it jumps */
#define KORVEX_USB_SIM_DFU 3u   /* DFU_DNLOAD and DFU_GETSTATUS state machine */
#define KORVEX_USB_SIM_IMX7 4u  /* serial download: command and data reports, reports 3 and 4 on 0x81 */

typedef struct korvex_usb_sim_endpoint {
  uint8_t address;
  bool interrupt; /* else bulk */
  uint16_t max_packet_size;
  uint32_t max_transfer_size; /* 0: 2,097,152 */
} korvex_usb_sim_endpoint;

typedef struct korvex_usb_sim_device {
  const char* path; /* "<bus>-<port>[.<port>...]" */
  uint16_t vendor_id;
  uint16_t product_id;
  uint16_t bcd_usb;
  uint16_t bcd_device;
  uint8_t max_packet_size0;
  uint32_t protocol;
  const korvex_usb_sim_endpoint* endpoints;
  uint32_t endpoint_count;
  bool refuse_open;
  bool deny_access; /* opening fails as for a user without the right to */
} korvex_usb_sim_device;

typedef struct korvex_usb_sim_control {
  uint8_t request_type;
  uint8_t request;
  uint16_t value;
  uint16_t index;
  uint16_t length;
} korvex_usb_sim_control;

/* Selects the simulator and starts from an empty bus with no scripts. */
KORVEX_EXPORT void korvex_usb_sim_reset(void);
/* Makes the next hot-plug start fail (the library's init then fails). */
KORVEX_EXPORT void korvex_usb_sim_fail_hot_plug_start(bool fail);
/* Plugging and unplugging announce the change while hot plug runs.
 * 0, or -1 for a path that is (not) on the bus. */
KORVEX_EXPORT int32_t korvex_usb_sim_plug(const korvex_usb_sim_device* device);
KORVEX_EXPORT int32_t korvex_usb_sim_unplug(const char* path);
/* Returns once every plug and unplug so far has been announced and the
 * device-list callbacks it caused have returned; at once without hot plug.
 * Not from within such a callback. */
KORVEX_EXPORT void korvex_usb_sim_flush(void);
/* While held, the hot-plug thread keeps every plug and unplug notice back (a
 * flush then waits for none of them); released, it announces them in order. */
KORVEX_EXPORT void korvex_usb_sim_hold_notices(bool hold);
/* Runs action(user) once on the scanning thread, right after the next scan of
 * the bus (a device-list update) took its snapshot; null cancels it. The
 * action may plug, unplug and flush. */
KORVEX_EXPORT void korvex_usb_sim_after_next_scan(void (*action)(void*), void* user);
/* Returns once the open device's callback has returned for every event the
 * device posted so far. Not from within that callback. */
KORVEX_EXPORT void korvex_usb_sim_flush_device_events(korvex_usb_handle handle);

/* Control transfers received, oldest first; data copies the OUT data. */
KORVEX_EXPORT uint64_t korvex_usb_sim_control_count(const char* path);
KORVEX_EXPORT bool korvex_usb_sim_control_get(const char* path, uint64_t index, korvex_usb_sim_control* setup,
                                              uint8_t* data, uint32_t size);
/* The control transfer after `skip` more fails: stalled, or moving one byte less. */
KORVEX_EXPORT void korvex_usb_sim_control_fail(const char* path, uint64_t skip, bool short_transfer);
/* The next IN control transfer of a plain device answers these bytes. */
KORVEX_EXPORT void korvex_usb_sim_control_reply(const char* path, const uint8_t* data, uint32_t length);

/* Endpoint scripts, answered in order, one read or write each unless noted.
 * With nothing scripted a read times out, or waits while asynchronous. */
KORVEX_EXPORT void korvex_usb_sim_endpoint_data(const char* path, uint8_t endpoint, const uint8_t* data,
                                                uint32_t length);
/* length bytes of the endpoint's running pattern (byte n is n % 251), spread
 * over as many reads as ask for them. */
KORVEX_EXPORT void korvex_usb_sim_endpoint_pattern(const char* path, uint8_t endpoint, uint64_t length);
/* One read that gives only length bytes of the pattern. */
KORVEX_EXPORT void korvex_usb_sim_endpoint_short(const char* path, uint8_t endpoint, uint32_t length);
KORVEX_EXPORT void korvex_usb_sim_endpoint_stall(const char* path, uint8_t endpoint);
KORVEX_EXPORT void korvex_usb_sim_endpoint_timeout(const char* path, uint8_t endpoint);
/* Transfers made on an endpoint (reads, writes and submitted asynchronous reads). */
KORVEX_EXPORT uint64_t korvex_usb_sim_transfer_count(const char* path, uint8_t endpoint);
/* The latest bytes written to an OUT endpoint, at most 1 MiB of them: copies
 * up to size of them, oldest first, and returns how many are held. */
KORVEX_EXPORT uint64_t korvex_usb_sim_written(const char* path, uint8_t endpoint, uint8_t* data, uint64_t size);

/* Loader protocols. */
KORVEX_EXPORT uint64_t korvex_usb_sim_memory(const char* path, uint32_t address, uint8_t* data, uint64_t size);
KORVEX_EXPORT void korvex_usb_sim_dfu_fail_block(const char* path, uint32_t block, uint8_t status);
KORVEX_EXPORT void korvex_usb_sim_dfu_poll_timeout(const char* path, uint32_t milliseconds);
/* A DFU device that answers every status request as busy. */
KORVEX_EXPORT void korvex_usb_sim_dfu_stay_busy(const char* path, bool busy);
/* How long one DFU block may stay busy; the reset restores the library's default. */
KORVEX_EXPORT void korvex_usb_sim_dfu_busy_limit(uint32_t milliseconds);
/* An i.MX7 boot ROM whose jump fails answers the jump with report 4. */
KORVEX_EXPORT void korvex_usb_sim_imx7_fail_jump(const char* path, bool fail);
/* Address of the last jump (FX3 entry, i.MX7 jump); false when none was made. */
KORVEX_EXPORT bool korvex_usb_sim_jumped(const char* path, uint32_t* address);

#ifdef __cplusplus
}
#endif

#endif /* KORVEX_USB_SIM_H */
