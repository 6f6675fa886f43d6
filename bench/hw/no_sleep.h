// SPDX-License-Identifier: GPL-3.0-or-later
// The hardware sleep of the simulated benchmarks: none, as no instrument needs to settle.
#pragma once

#include <chrono>

inline void noSleep(std::chrono::milliseconds) {}
