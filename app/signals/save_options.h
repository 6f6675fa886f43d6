#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Options of saving and loading signal-graph objects.

#include <cstdint>

// The object without its samples; a clone without data is made with it. In a load's result: no
// samples were read.
inline constexpr uint32_t kWithoutData = 0x1000;
// Written as part of its graph (a desktop): what its sources feed is computed again after loading.
inline constexpr uint32_t kSavedWithGraph = 0x2000;
// Loading: a force scaled by a gain block asks for the mass that becomes its gain (the main
// window sets it for files whose lower-case name contains "askmass").
inline constexpr uint32_t kLoadAskMass = 0x8000000;

// The options a block saves its outputs with: written with its graph while its sources feed it,
// it leaves out the samples that loading computes again.
constexpr uint32_t OptionsForRecomputedOutputs(uint32_t options, bool fedBySources) {
  return (options & kSavedWithGraph) && fedBySources ? options | kWithoutData : options;
}
