#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// JSON documents that come from outside the program, read with a bound on their nesting:
// copying, comparing and printing a value recurse once per level, so a few kilobytes of
// brackets could otherwise exhaust a thread's stack.

#include <nlohmann/json_fwd.hpp>

// The document, or a discarded value when it is no JSON or nests more than maxDepth arrays
// and objects inside one another.
nlohmann::json ParseBoundedJSON(const char* begin, const char* end, int maxDepth);
