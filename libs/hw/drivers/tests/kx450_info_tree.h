// SPDX-License-Identifier: GPL-3.0-or-later
// KX450 info blocks as the tests build them: a RIFF chunk tree with the
// calibrated raw spans of both range groups at both clocks.
#pragma once

#include <array>
#include <vector>

#include "drivers/tests/pd3_info_tree.h"

namespace korvex::hw::usb_testing {

inline Bytes codes(const std::array<int16_t, 4>& values) {
  Bytes bytes;
  for (size_t i = 0; i < values.size(); ++i) putLe(bytes, 2 * i, static_cast<uint16_t>(values[i]), 2);
  return bytes;
}

// Index: range group + 2 x clock selection.
inline constexpr std::array<int16_t, 4> kKX450DataMin = {-30000, -20000, -31000, -25000};
inline constexpr std::array<int16_t, 4> kKX450DataMax = {30000, 20000, 29000, 27000};

inline std::vector<Bytes> kx450Channel() {
  return {riffChunk("NUM ", u32(0)), riffChunk("EDMI", codes(kKX450DataMin)), riffChunk("EDMA", codes(kKX450DataMax))};
}

inline std::vector<Bytes> kx450Scope(double maxSampleRate = 250000, uint32_t maxRecordLength = 1048576) {
  return {riffChunk("ESFM", f64(maxSampleRate)), riffChunk("RLMB", u32(maxRecordLength)),
          riffList("ECHN", kx450Channel())};
}

inline std::vector<Bytes> kx450Identity() {
  return {riffChunk("CALD", u32(2025 << 16 | 6 << 8 | 1)), riffChunk("ESN ", u32(45012)), riffChunk("EVID", u32(0x77)),
          riffChunk("MDLN", Bytes{'-', 'H', 'V'}), riffChunk("PCBV", u32(1 << 16 | 2))};
}

inline Bytes kx450Tree(std::vector<Bytes> identity = kx450Identity(), const std::vector<Bytes>& scope = kx450Scope()) {
  identity.push_back(riffList("ESCP", scope));
  return riffList("EINS", identity);
}

}  // namespace korvex::hw::usb_testing
