#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the listed oscilloscope of a serial number through the public interface; the list item
// is closed again, the scope stays open for the caller.

#include "libkorvex-hw.h"

#include <cstdint>

inline korvex_hw_handle openOscilloscopeBySerial(uint32_t serial) {
  const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(serial);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  korvex_hw_object_close(item);
  return scope;
}
