#pragma once
// Text ID of the value windows' caption ("Graph"), which the graph's number follows.

#include <cstdint>

inline constexpr uint32_t kTextValueWindowCaption = 0x1000DC;
