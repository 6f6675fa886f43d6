// SPDX-License-Identifier: GPL-3.0-or-later
// The per-thread last status that every export leaves behind.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvex::hw {

// Stores code as this thread's status and empties its message.
void setLastStatus(int32_t code) noexcept;
// Stores code and a copy of text; the message is read back instead of the name.
void setLastStatusMessage(int32_t code, std::string_view text) noexcept;

int32_t lastStatus() noexcept;
// This thread's message when set, else the status name ("" for codes without one).
const char* lastStatusText() noexcept;
// The name of a status code, "" for codes without one.
const char* statusName(int32_t code) noexcept;

}  // namespace korvex::hw
