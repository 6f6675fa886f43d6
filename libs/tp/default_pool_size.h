// SPDX-License-Identifier: GPL-3.0-or-later
// How many workers the default pool gets.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvex::tp {

// The cap text read as an unsigned long in base 10 limited to 32 bits: leading
// white space and a sign are accepted, digits are read up to the first other
// character, a minus sign negates modulo 2^32. Empty when no digit is read or
// the digits exceed 32 bits.
std::optional<uint32_t> parse_threads_max(std::string_view text);

// One worker per processor, capped by the environment variable
// KORVEX_TP_DEFAULT_THREADS_MAX when that holds a number (0 means one worker).
uint64_t default_pool_size(uint32_t processor_count);

}  // namespace korvex::tp
