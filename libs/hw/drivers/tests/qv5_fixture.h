// SPDX-License-Identifier: GPL-3.0-or-later
// A QV5 oscilloscope over a simulated QV5 board: info trees as the tests
// build them, the driver made from one, and readers of the command log
// (register, I2C and SPI writes) and of the board's queued status registers.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devicemodel/iff_chunk.h"
#include "drivers/common/fx2_scope_common.h"
#include "drivers/qv5/hardware_oscilloscope_qv5.h"
#include "drivers/tests/pd3_info_tree.h"

namespace korvex::hw::usb_testing {

inline constexpr uint16_t kUsbQv5 = 27;

inline Bytes f64s(std::initializer_list<double> values) {
  Bytes bytes;
  for (double value : values) {
    const Bytes one = f64(value);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return bytes;
}

inline Bytes f32s(std::initializer_list<float> values) {
  Bytes bytes;
  for (float value : values) {
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
  }
  return bytes;
}

inline Bytes filled(size_t size, uint8_t first, uint8_t step = 1) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(first + step * i);
  return bytes;
}

// The identity record: product id, serial number, PCB version 2.1.
inline Bytes qv5Identity(uint32_t serial = 31337, uint16_t product = 22) {
  Bytes record(34, 0);
  putLe(record, 2, product, 2);
  putLe(record, 4, serial, 4);
  putLe(record, 14, 2, 2);
  record[16] = 1;
  return record;
}

// One complete channel entry; the first one carries the state-0 trims.
inline std::vector<Bytes> qv5Channel(uint32_t number, std::vector<Bytes> extra = {}) {
  std::vector<Bytes> chunks = {riffChunk("NUM ", u32(number))};
  if (number == 0) chunks.push_back(riffChunk("EBGS", filled(72, 1)));
  Bytes offsets;
  for (size_t i = 0; i < 36; ++i) putLe(offsets, 2 * i, 0x8000 + 0x100 * number + i, 2);
  chunks.push_back(riffChunk("EBGD", filled(36, static_cast<uint8_t>(2 + number))));
  chunks.push_back(riffChunk("EBGQ", filled(18, 0)));
  chunks.push_back(riffChunk("BGQP", filled(18, static_cast<uint8_t>(3 + number))));
  chunks.push_back(riffChunk("EOFF", offsets));
  chunks.push_back(riffChunk("EETC", f64s({0.001, 0.002, 0.003, 0.004})));
  chunks.insert(chunks.end(), extra.begin(), extra.end());
  return chunks;
}

struct Qv5TreeParts {
  std::vector<Bytes> root;   // besides "EIDT"
  std::vector<Bytes> scope;  // besides "EFSG" and the channel entries
  std::vector<std::vector<Bytes>> channels = {qv5Channel(0), qv5Channel(1)};
  Bytes identity = qv5Identity();
  bool withScope = true;
  bool withCoarseSteps = true;
};

inline Bytes qv5Tree(const Qv5TreeParts& parts = {}) {
  std::vector<Bytes> scope = parts.scope;
  if (parts.withCoarseSteps) scope.insert(scope.begin(), riffChunk("EFSG", Bytes{20, 21, 22, 23}));
  for (const auto& channel : parts.channels) scope.push_back(riffList("ECHN", channel));
  std::vector<Bytes> root = {riffChunk("EIDT", parts.identity)};
  root.insert(root.end(), parts.root.begin(), parts.root.end());
  if (parts.withScope) root.push_back(riffList("ESCP", scope));
  return riffList("EINS", root);
}

inline std::unique_ptr<IffChunk> parsedTree(const Bytes& tree) {
  return IffChunk::create(tree.data(), static_cast<uint32_t>(tree.size()));
}

// Per channel entry the resistance calibration of a kind: four floats, or
// eight for kind 3 (divider values, connection-test references, current scale).
inline Bytes ohmBlock(uint16_t kind) {
  if (kind == 1) return f32s({100000, 1000, 1000000, 2.5});
  if (kind == 2) return f32s({10000, 1000000, 1000000, 5});
  return f32s({1000000, 100000, 1000, 0.5, 0.5, 0.5, 0.01, 0});
}

inline Qv5TreeParts ohmTree(uint16_t kind, bool topLevelExtra = true) {
  Qv5TreeParts parts;
  const char* name = kind == 1 ? "EOHM" : kind == 2 ? "EOH2" : "EOH3";
  parts.channels = {qv5Channel(0, {riffChunk(name, ohmBlock(kind))}), qv5Channel(1, {riffChunk(name, ohmBlock(kind))})};
  if (kind == 3 && topLevelExtra) parts.scope.push_back(riffChunk("EOH3", filled(10, 0x11, 0x11)));
  return parts;
}

struct RegisterWrite {
  uint16_t address;
  Bytes data;
};

class Qv5Test : public Fx2ScopeTest {
 protected:
  void SetUp() override {
    Fx2ScopeTest::SetUp();
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2, kUsbQv5);
    korvex_usb_sim_controller_qv5_board(kPath);
    controller = std::make_shared<FX2>(openUsb(kUsbQv5));
    ASSERT_TRUE(controller->enableEventPipe());
  }
  void TearDown() override {
    scope.reset();
    controller.reset();
    Fx2ScopeTest::TearDown();
  }

  void create(const Bytes& tree = qv5Tree(), uint16_t channels = 2) {
    const auto root = parsedTree(tree);
    ASSERT_NE(root, nullptr);
    scope = std::make_unique<HardwareOscilloscopeQV5>(controller, *root, channels);
    takeSleeps();
  }

  std::vector<RegisterWrite> registerWrites(uint64_t first) {
    std::vector<RegisterWrite> writes;
    for (const Bytes& block : commandsWithCode(first, 0x12))
      writes.push_back({static_cast<uint16_t>(block[1] << 8 | block[2]), Bytes(block.begin() + 4, block.end())});
    return writes;
  }
  // The last value written to a register since first, as little-endian bytes.
  std::optional<uint64_t> lastRegister(uint64_t first, uint16_t address) {
    std::optional<uint64_t> value;
    for (const RegisterWrite& write : registerWrites(first))
      if (write.address == address) {
        uint64_t v = 0;
        for (size_t i = write.data.size(); i-- > 0;) v = v << 8 | write.data[i];
        value = v;
      }
    return value;
  }
  // Payloads of the I2C writes to a bus since first.
  std::vector<Bytes> i2cWrites(uint64_t first, uint8_t bus) {
    std::vector<Bytes> writes;
    for (const Bytes& block : commandsWithCode(first, 0x20))
      // A write without stop only addresses the read after it.
      if ((block[2] & 0x7F) == bus && (block[3] & 0x06) == 0) writes.emplace_back(block.begin() + 6, block.end());
    return writes;
  }
  size_t i2cReads(uint64_t first, uint8_t bus) {
    size_t reads = 0;
    for (const Bytes& block : commandsWithCode(first, 0x20))
      if ((block[2] & 0x7F) == bus && (block[3] & 0x04) != 0) ++reads;
    return reads;
  }
  // SPI blocks since first, bit order restored.
  std::vector<Bytes> spiBlocks(uint64_t first) {
    std::vector<Bytes> blocks;
    for (const Bytes& block : commandsWithCode(first, 0x24)) {
      Bytes data;
      for (size_t i = 3; i < block.size(); ++i) data.push_back(fx2scope::reverse8(block[i]));
      blocks.push_back(data);
    }
    return blocks;
  }
  Bytes lastStart() {
    const auto starts = commandsWithCode(0, 0x05);
    return starts.empty() ? Bytes{} : starts.back();
  }
  void setI2c(uint8_t bus, uint32_t address, const Bytes& bytes) {
    setSpace(KORVEX_USB_SIM_SPACE_I2C(bus), address, bytes);
  }
  // The status registers of one segment, in the order the driver reads them.
  void queueSegment(uint32_t address, uint16_t sub, uint8_t channels, uint8_t low, uint8_t high, uint8_t other) {
    const auto queue = [](uint16_t reg, uint64_t value, uint32_t size) {
      Bytes bytes;
      putLe(bytes, 0, value, size);
      korvex_usb_sim_controller_register_queue(kPath, reg, bytes.data(), size);
    };
    queue(2, address, 4);
    queue(22, sub, 2);
    queue(1, channels, 1);
    queue(9, low, 1);
    queue(16, high, 1);
    queue(20, other, 1);
  }

  std::shared_ptr<FX2> controller;
  std::unique_ptr<HardwareOscilloscopeQV5> scope;
};

// Two channels of 12-bit samples in block mode with a rising edge on channel 1.
inline OscilloscopeSettings qv5Settings(double rate = 1e6, uint64_t length = 10000) {
  OscilloscopeSettings settings;
  settings.measureMode = kMeasureModeBlock;
  settings.resolution = 12;
  settings.clockSource = 1;
  settings.recordLength = length;
  settings.sampleRate = rate;
  settings.segmentCount = 1;
  settings.preSampleRatio = 0.25;
  settings.presamplesValid = true;
  settings.triggerTimeout = -1;
  settings.triggerInputs.resize(6);
  settings.triggerOutputs.resize(3);
  settings.channels.resize(2);
  for (auto& channel : settings.channels) {
    channel.enabled = true;
    channel.coupling = 1;
    channel.rangeIndex = 4;
    channel.triggerLevels = {0.5, 0.5};
    channel.triggerHystereses = {0.05, 0.05};
  }
  settings.channels[0].triggerEnabled = true;
  return settings;
}

}  // namespace korvex::hw::usb_testing
