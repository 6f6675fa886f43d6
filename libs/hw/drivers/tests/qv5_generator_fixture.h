// SPDX-License-Identifier: GPL-3.0-or-later
// A QV5 generator over a simulated QV5 board, with a test calibration whose
// codes are easy to follow: gain code 100 + 350 p at point p of every range,
// offset code 2048 + 150 (i - 12) at -12 + i V, fine codes 2048.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "drivers/qv5/hardware_generator_qv5.h"
#include "drivers/tests/qv5_fixture.h"

namespace korvex::hw::usb_testing {

inline Bytes u16Codes(size_t count, const std::function<uint32_t(size_t)>& code) {
  Bytes bytes;
  for (size_t i = 0; i < count; ++i) putLe(bytes, 2 * i, code(i) << 4, 2);
  return bytes;
}

inline int32_t testGainCode(size_t point) { return static_cast<int32_t>(100 + 350 * point); }
inline int32_t testOffsetCode(size_t index) { return static_cast<int32_t>(2048 + 150 * (int(index) - 12)); }

// The generator block; extra chunks replace those of the same id.
inline std::vector<Bytes> qv5GeneratorChunks(Bytes fine = u16Codes(25, [](size_t) { return 2048u; })) {
  return {riffChunk("EFOF", fine),
          riffChunk("EOFF", u16Codes(25, [](size_t i) { return uint32_t(testOffsetCode(i)); })),
          riffChunk("EGAI", u16Codes(36, [](size_t i) { return uint32_t(testGainCode(i % 12)); }))};
}

inline Bytes qv5GeneratorTree(std::vector<Bytes> generator = qv5GeneratorChunks()) {
  Qv5TreeParts parts;
  parts.root.push_back(riffList("EGEN", generator));
  return qv5Tree(parts);
}

inline GeneratorSettings qv5Sine(double frequency = 1000, double amplitude = 2, double offset = 0.5) {
  GeneratorSettings settings;
  settings.signalType = kSignalSine;
  settings.amplitude = amplitude;
  settings.amplitudeRangeIndex = 2;
  settings.frequency = {frequency, 1e6};
  settings.frequencyMode = kFrequencyModeSignal;
  settings.offset = offset;
  settings.symmetry = 0.5;
  settings.dataLength = 4096;
  settings.triggerInputs.resize(3);
  settings.triggerOutputs.resize(3);
  return settings;
}

class Qv5GeneratorTest : public Qv5Test {
 protected:
  void TearDown() override {
    generator.reset();
    Qv5Test::TearDown();
  }

  void createGenerator(const Bytes& tree = qv5GeneratorTree()) {
    const auto root = parsedTree(tree);
    ASSERT_NE(root, nullptr);
    generator = std::make_unique<HardwareGeneratorQV5>(controller, *root);
    takeSleeps();
  }

  // DAC writes since first as (channel, code).
  std::vector<std::pair<uint8_t, int32_t>> dacWrites(uint64_t first) {
    std::vector<std::pair<uint8_t, int32_t>> writes;
    for (const Bytes& w : i2cWrites(first, 0x1F)) writes.emplace_back(w[0], (w[1] << 8 | w[2]) >> 4);
    return writes;
  }
  // Relay writes since first as (port register, value).
  std::vector<std::pair<uint8_t, uint8_t>> relayWrites(uint64_t first) {
    std::vector<std::pair<uint8_t, uint8_t>> writes;
    for (const Bytes& w : i2cWrites(first, 0x20)) writes.emplace_back(w[0], w[1]);
    return writes;
  }
  size_t uploadedBytes() { return korvex_usb_sim_controller_read(kPath, KORVEX_USB_SIM_SPACE_WAVEFORM, 0, nullptr, 0); }
  // The samples uploaded after the first `from` bytes.
  std::vector<uint16_t> uploaded(size_t from = 0) {
    const Bytes bytes = space(KORVEX_USB_SIM_SPACE_WAVEFORM);
    std::vector<uint16_t> samples((bytes.size() - from) / 2);
    std::memcpy(samples.data(), bytes.data() + from, samples.size() * 2);
    return samples;
  }

  std::unique_ptr<HardwareGeneratorQV5> generator;
};

}  // namespace korvex::hw::usb_testing
