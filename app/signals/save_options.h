#pragma once
// Options of saving and loading signal-graph objects.

#include <cstdint>

// The object without its samples; a clone without data is made with it.
inline constexpr uint32_t kWithoutData = 0x1000;
