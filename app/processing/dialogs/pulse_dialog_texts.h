#pragma once
// Texts that several pulse tool dialogs show.

#include <cstdint>

// The source caption of a dialog whose block has one source.
inline constexpr uint32_t kTextSource = 1048637;
// Followed by the channel's number in the source lists.
inline constexpr uint32_t kTextChannel = 1048672;
