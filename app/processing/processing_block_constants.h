#pragma once
// Values that several processing blocks share.

#include <cstdint>

// Every change but the continuation part: replayed from a source, its data is taken again as a
// whole.
inline constexpr uint32_t kAllButContinuation = 0xBFFFFFFF;

// The text of a block's "Gain" property.
inline constexpr uint32_t kTextGain = 1048834;
