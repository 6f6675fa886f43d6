#pragma once
// Text IDs that several of the window's file commands share.

#include <cstdint>

// File name extensions.
inline constexpr uint32_t kSettingsExtension = 1048585, kTemplateExtension = 1049427;
// A file that cannot be opened, and the generator settings as what failed to load.
inline constexpr uint32_t kCannotOpenFile = 1048928, kGeneratorText = 1048634;
// The warnings about enciphered data: not deciphered on loading, protected on saving.
inline constexpr uint32_t kUndecipheredData = 1049291, kFileHoldsProtectedData = 1049292;
