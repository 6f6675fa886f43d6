#pragma once
// Text IDs of the interface items that several kinds of signal-graph objects register.

#include <cstdint>

inline constexpr uint32_t kTextDelete = 0x1000D2, kTextDisconnectAllSinks = 0x100025;
