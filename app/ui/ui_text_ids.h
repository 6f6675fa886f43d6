#pragma once
// The text IDs that several pages, rows and forms of the user interface show.

#include <cstdint>

inline constexpr uint32_t kInstrumentTextID = 1048632;
inline constexpr uint32_t kSourcesTextID = 1048638;
inline constexpr uint32_t kChannelTextID = 1048671;
inline constexpr uint32_t kChTextID = 1048672;  // "Ch", the short form before a channel number
inline constexpr uint32_t kConnectSourceTextID = 1049890;
inline constexpr uint32_t kConnectSourcesTextID = 1049891;
