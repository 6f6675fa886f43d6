/* SPDX-License-Identifier: GPL-3.0-or-later */
/* The public header compiled as C and driven from C against the shared
 * library. Exit status 0 when every check holds. */
#include <stdio.h>
#include <string.h>

#include "c_check.h"
#include "libkorvex-hw.h"

static void on_device(void* data, uint32_t types, uint32_t serial_number) {
  (void)data;
  (void)types;
  (void)serial_number;
}

int main(void) {
  const korvex_hw_version* version = korvex_hw_get_version();
  CHECK(version != NULL && version->major == 1 && version->minor == 5 && strcmp(version->extra, "") == 0);

  uint8_t config[KORVEX_HW_CONFIG_SIZE];
  CHECK(korvex_hw_get_config(NULL, 0) == KORVEX_HW_CONFIG_SIZE);
  CHECK(korvex_hw_get_config(config, sizeof config) == KORVEX_HW_CONFIG_SIZE);

  CHECK(!korvex_hw_is_initialized());
  korvex_hw_devicelist_get_count();
  CHECK(korvex_hw_get_last_status() == KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);
  CHECK(strcmp(korvex_hw_get_last_status_str(), "LIBRARY_NOT_INITIALIZED") == 0);

  korvex_hw_init();
  CHECK(korvex_hw_is_initialized());
  uint32_t count = korvex_hw_devicelist_get_count();
  CHECK(korvex_hw_get_last_status() == KORVEX_HW_STATUS_SUCCESS);
  CHECK(korvex_hw_devicelist_get_item_by_index(count) == 0);
  CHECK(korvex_hw_get_last_status() == KORVEX_HW_STATUS_INVALID_DEVICE_INDEX);
  CHECK(!korvex_hw_object_is_removed(0));
  CHECK(korvex_hw_get_last_status() == KORVEX_HW_STATUS_INVALID_HANDLE);
  CHECK(korvex_hw_object_is_removed(4242));
  CHECK(korvex_hw_devicelistitem_get_name(4242, NULL, 0) == 0);
  CHECK(korvex_hw_get_last_status() == KORVEX_HW_STATUS_SUCCESS);

  CHECK(korvex_hw_device_get_battery_charge(0) == -1);
  CHECK(korvex_hw_get_last_status() == KORVEX_HW_STATUS_INVALID_HANDLE);
  CHECK(korvex_hw_device_trigger_get_input_index_by_id(4242, 1) == KORVEX_HW_TRIGGER_INDEX_NONE);
  CHECK(korvex_hw_get_last_status() == KORVEX_HW_STATUS_SUCCESS);

  korvex_hw_devicelist_set_callback_device_added(on_device, NULL);
  korvex_hw_devicelist_set_callback_device_added(NULL, NULL);
  CHECK(korvex_hw_get_last_status() == KORVEX_HW_STATUS_SUCCESS);

  void** array = korvex_hw_pointerarray_new(3);
  CHECK(array != NULL && array[2] == NULL);
  korvex_hw_pointerarray_set(array, 3, array);
  CHECK(korvex_hw_get_last_status() == KORVEX_HW_STATUS_INVALID_INDEX);
  korvex_hw_pointerarray_delete(array);

  uint8_t flag = 0;
  CHECK(korvex_hw_object_io(0, 0x10001, &flag, 1, NULL, NULL));
  CHECK(!korvex_hw_object_io(0, 0x10001, NULL, 1, NULL, NULL));
  CHECK(korvex_hw_get_last_status() == KORVEX_HW_STATUS_INVALID_VALUE);

  double samples[4] = {1, 3, 1, 3};
  korvex_hw_do_adc_spur_compensation(samples, 4, 2, 0);
  CHECK(samples[0] == 2 && samples[1] == 2);

  korvex_hw_fini();
  korvex_hw_fini();
  CHECK(!korvex_hw_is_initialized());
  korvex_hw_object_close(1);
  CHECK(korvex_hw_get_last_status() == KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);

  if (failures == 0) puts("all checks passed");
  return failures == 0 ? 0 : 1;
}
