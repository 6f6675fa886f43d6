#pragma once
// The text IDs of the J1939 chooser, processing object and value extractor.

#include <cstdint>

inline constexpr uint32_t kJ1939ChooseSPNsTextID = 1049316;       // form caption, several SPNs
inline constexpr uint32_t kJ1939OnlyPreferredTextID = 1049317;
inline constexpr uint32_t kJ1939AddSPNsTextID = 1049318;
inline constexpr uint32_t kJ1939AddSPNsFromINITextID = 1049319;
inline constexpr uint32_t kJ1939FilterTextID = 1049329;
inline constexpr uint32_t kJ1939DescriptionTextID = 1049577;
inline constexpr uint32_t kJ1939NameTextID = 1049897;
inline constexpr uint32_t kJ1939ResetTextID = 1048964;
inline constexpr uint32_t kJ1939SelectSPNTextID = 1050348;
inline constexpr uint32_t kJ1939SelectSPNFromINITextID = 1050349;
inline constexpr uint32_t kJ1939ChooseSPNTextID = 1050368;        // form caption, one SPN
