#pragma once
// Options of saving and loading signal-graph objects.

#include <cstdint>

// The object without its samples; a clone without data is made with it.
inline constexpr uint32_t kWithoutData = 0x1000;
// Loading: a force scaled by a gain block asks for the mass that becomes its gain (the main
// window sets it for files whose lower-case name contains "askmass").
inline constexpr uint32_t kLoadAskMass = 0x8000000;
