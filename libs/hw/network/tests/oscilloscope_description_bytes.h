// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of a server's oscilloscope description: header, channel and
// trigger blocks, the description block around them and a verifier block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kxiss_server_script.h"
#include "wire_bytes.h"

namespace korvex::hw::test {

struct HeaderFields {
  std::vector<uint8_t> resolutions{8, 12};
  std::vector<bool> enhanced{false, true};
  std::vector<std::vector<double>> rates{{1e9, 5e8}, {1e7, 5e6}, {1, 1}, {10, 10}};
  uint64_t presamples = 1;
  std::vector<uint8_t> trailing;  // the optional pre-samples byte
};

inline std::vector<uint8_t> header(uint16_t channels, uint16_t inputs, uint16_t outputs, const HeaderFields& f = {}) {
  WireBytes w;
  w.u16(channels).u16(inputs).u16(outputs).u32(3).u32(uint32_t(f.resolutions.size())).raw(f.resolutions);
  w.u32(uint32_t(f.enhanced.size()));
  std::vector<uint8_t> bits((f.enhanced.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < f.enhanced.size(); ++i)
    if (f.enhanced[i]) bits[i / 8] |= uint8_t(0x80 >> (i % 8));
  w.raw(bits).u32(2).u32(6).u64(64000000).u64(1ull << 40);
  for (const auto& table : f.rates) w.f64s(table);
  w.u32(1024).u64(f.presamples).f64(2e8).f64s({10e6}).f64s({10e6, 20e6}).raw(f.trailing);
  return w;
}

inline std::vector<uint8_t> channel(uint32_t connector = 2, uint32_t conditionCount = 15) {
  WireBytes w;
  w.u64(0x3).u8(1).f64s({0.2, 0.4}).f64s({0.8}).f64s({}).f64s({}).f64s({}).u64(0x7FFF).u32(conditionCount);
  for (uint32_t i = 0; i < conditionCount; ++i) w.u32(100 + i);
  w.f64(1e6).f64s({5e6, 2e8}).u32(connector).u8(1).u8(0).f64(-5).f64(5);
  return w;
}

inline std::vector<uint8_t> triggerIo(uint32_t id, const std::string& name, uint64_t mask) {
  return WireBytes().u32(id).u32(uint32_t(name.size())).raw({name.begin(), name.end()}).u64(mask);
}

inline std::vector<uint8_t> description(const std::vector<uint8_t>& head,
                                        const std::vector<std::vector<uint8_t>>& blocks) {
  WireBytes inner;
  inner.block(head);
  for (const auto& b : blocks) inner.block(b);
  return WireBytes().block(inner);
}

inline std::vector<uint8_t> verifierBlock(uint32_t kind, uint32_t version, const std::vector<uint8_t>& data) {
  return WireBytes().block(WireBytes().u32(kind).u32(version).u32(uint32_t(data.size())).raw(data));
}

// One member entry of a combination block, its verifier without state.
inline std::vector<uint8_t> combinationMember(uint16_t channels, uint32_t kind, uint32_t version) {
  std::vector<std::vector<uint8_t>> blocks(channels, channel());
  return WireBytes()
      .block(WireBytes().u32(0xABCD))
      .block(WireBytes().raw(description(header(channels, 0, 0), blocks)).raw(verifierBlock(kind, version, {})));
}

// A reply to the description request: the device info, the instrument's
// description and verifier blocks and, unless left out, the combination block.
inline std::vector<uint8_t> scopeInfoReply(const std::vector<uint8_t>& instrument,
                                           const std::vector<uint8_t>* combination) {
  WireBytes reply;
  reply.block(deviceInfoBlock().data()).block(instrument);
  if (combination != nullptr) reply.block(*combination);
  return reply;
}

// Two channels, one trigger input, one trigger output.
inline std::vector<uint8_t> twoChannelDescription() {
  return description(header(2, 1, 1), {channel(2), channel(4), triggerIo(7, "EXT 1", 0x3), triggerIo(9, "OUT", 0x5)});
}

}  // namespace korvex::hw::test
