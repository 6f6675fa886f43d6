#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Values that several processing blocks share.

#include "signals/signal.h"

#include <cstdint>

// Every change but the continuation part: replayed from a source, its data is taken again as a
// whole.
inline constexpr uint32_t kAllButContinuation = 0xBFFFFFFF;

// Changes after which a pulse block's data no longer continue its stream.
inline constexpr uint32_t kStreamBreaking = change::OutputRange | change::SampleFrequency | change::Unit;
