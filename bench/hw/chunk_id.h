// SPDX-License-Identifier: GPL-3.0-or-later
// A chunk id of an instrument's info tree as it is stored: four characters, the first in the
// low byte.
#pragma once

#include <cstdint>

constexpr uint32_t id(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}
