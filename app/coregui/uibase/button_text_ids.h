#pragma once
// The text IDs of the OK and Cancel buttons of the application's own dialogs.

#include <cstdint>

inline constexpr uint32_t kOKTextID = 1048604;
inline constexpr uint32_t kCancelTextID = 1048605;
