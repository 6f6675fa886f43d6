// SPDX-License-Identifier: GPL-3.0-or-later
// Random arguments for the exports, and the lists of calls that the bad-input
// test makes on every kind of handle. Each kind of instrument keeps its calls in
// a file of its own beside this one.
#pragma once

#include <functional>
#include <iterator>
#include <random>
#include <vector>

#include "libkorvex-hw.h"

namespace korvex::hw::testing {

struct Arguments {
  std::mt19937 rng{20261217};
  char text[64] = {};
  uint32_t numbers[16] = {};

  uint32_t any() { return static_cast<uint32_t>(rng()); }
  // Small values hit the checks' edges more often than uniform ones.
  uint32_t small() { return rng() % 8; }
  // A real buffer and a length that fits it, or null with any length.
  char* buffer(uint32_t& length) {
    if (rng() % 2 == 0) {
      length = any();
      return nullptr;
    }
    length = rng() % (sizeof text + 1);
    return text;
  }
  uint32_t* numberBuffer(uint32_t& length) {
    if (rng() % 2 == 0) {
      length = any();
      return nullptr;
    }
    length = rng() % (std::size(numbers) + 1);
    return numbers;
  }
};

using Call = std::function<void(korvex_hw_handle, Arguments&)>;

std::vector<Call> oscilloscopeCalls();
std::vector<Call> oscilloscopeChannelCalls();
std::vector<Call> generatorCalls();
std::vector<Call> combinedDeviceAndServerCalls();
std::vector<Call> demoDeviceCalls();

}  // namespace korvex::hw::testing
