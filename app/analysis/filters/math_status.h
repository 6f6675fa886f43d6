#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a status of the math library into the general exception with the library's text.

#include <cstdint>

// Raises Exception with korvex_m_status_str(status) unless status is 0.
void CheckMathStatus(int32_t status);
