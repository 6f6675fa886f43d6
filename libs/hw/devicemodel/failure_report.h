// SPDX-License-Identifier: GPL-3.0-or-later
// Failures on the library's own threads have no caller to return to; they are
// written to the standard error stream so that they are not lost silently.
#pragma once

#include <exception>

namespace korvex::hw {

// Reports the exception being handled; call only from inside a catch block.
void reportBackgroundFailure(const char* where) noexcept;

}  // namespace korvex::hw
