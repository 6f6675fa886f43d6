// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of a server's generator description: device info, the
// description block, trigger input and output blocks and a verifier block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kxiss_server_script.h"
#include "oscilloscope_description_bytes.h"
#include "wire_bytes.h"

namespace korvex::hw::test {

struct GeneratorFields {
  uint32_t signalTypes = 0x27;     // sine, triangle, square, arbitrary
  uint32_t rawTypeFlag = 1u << 5;  // 16-bit unsigned
  std::vector<uint32_t> frequencyModes{1, 1, 1, 1, 1, 3, 1};
  std::vector<double> frequencyMax0{1e6, 1e6, 1e6, 1e6, 1e6, 1e6, 1e6};
  std::vector<double> frequencyMax1{0, 0, 0, 0, 0, 1e8, 0};
  uint16_t triggerInputs = 1;
  uint16_t triggerOutputs = 1;
};

inline std::vector<uint8_t> generatorDescription(const GeneratorFields& f = {}) {
  WireBytes d;
  d.u16(f.triggerInputs).u16(f.triggerOutputs).u32(4).u32(f.rawTypeFlag).u8(1).f64(50).u8(14);
  d.u64(0xF03).u64(1000).u32(f.signalTypes).f64(0).f64(12).f64s({1.2, 12}).u64(1).u64(65536);
  d.u32(uint32_t(f.frequencyModes.size()));
  for (const uint32_t m : f.frequencyModes) d.u32(m);
  d.f64(1e-3).f64s(f.frequencyMax0).f64(1).f64s(f.frequencyMax1);
  d.f64(-12).f64(12).f64(0).f64(360).f64(0).f64(1).f64(-12).f64(12);
  d.u8(1).f64(2e-8).u8(1).f64(5e-9).u32(0x40).u64(2).u64(4096).u32(0x67);
  WireBytes w;
  w.block(d);
  for (uint16_t i = 0; i < f.triggerInputs; ++i) w.block(triggerIo(0x300100 + i, "EXT", 0x3));
  for (uint16_t i = 0; i < f.triggerOutputs; ++i) w.block(triggerIo(0x300200 + i, "OUT", 0x5));
  return w;
}

inline std::vector<uint8_t> generatorInfoReply(const std::vector<uint8_t>& description,
                                               const std::vector<uint8_t>& verifier) {
  return WireBytes().block(deviceInfoBlock().data()).raw(description).raw(verifier);
}

}  // namespace korvex::hw::test
