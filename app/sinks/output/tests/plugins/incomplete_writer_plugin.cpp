// SPDX-License-Identifier: GPL-3.0-or-later
// A writer plug-in that lacks two of the three functions.

#include <cstdint>

extern "C" __attribute__((visibility("default"))) void NewSetting(int32_t, uint32_t, double) {}
