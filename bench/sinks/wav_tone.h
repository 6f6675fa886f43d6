// SPDX-License-Identifier: GPL-3.0-or-later
// The tone the WAV save and its libsndfile peer write: two channels of this many frames.
#pragma once

#include <cstdint>

inline constexpr int64_t kToneFrames = 10000000;
