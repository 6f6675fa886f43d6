// SPDX-License-Identifier: GPL-3.0-or-later
// The identity and calibration a QV5 keeps in its info chunk tree, and the
// raw sample codes that follow from them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvex::hw {

class IffChunk;

// Resistance calibration kinds.
constexpr uint16_t kQV5ResistanceNone = 0;
constexpr uint16_t kQV5ResistanceOhm = 1;
constexpr uint16_t kQV5ResistanceOhm2 = 2;
constexpr uint16_t kQV5ResistanceOhm3 = 3;

constexpr uint32_t kQV5DefaultMemorySamples = 67107840;  // 64 Mi minus 1024
constexpr int16_t kQV5NoReferenceTemperature = INT16_MIN;

struct QV5ChannelCalibration {
  std::array<uint8_t, 36> trimsState1{};             // "EBGD": four per range
  std::array<uint16_t, 9> ebgq{};                    // carried, not used
  std::array<uint8_t, 18> trimsState3{};             // "BGQP": two per range
  std::array<std::array<uint16_t, 9>, 4> offsets{};  // "EOFF": [clock state][range]
  std::array<double, 4> temperatureCoefficients{};   // "EETC": per clock state
  // "EOHM"/"EOH2" fill the first four; "EOH3" all eight (0..2 the divider,
  // 3..5 the connection-test references, 6 the current source's full scale).
  std::array<float, 8> resistance{};
};

struct QV5Calibration {
  std::string modelName;
  uint32_t pcbVersion = 0;
  uint8_t warranty = 0;
  int16_t referenceTemperature = kQV5NoReferenceTemperature;  // 1/256 degC
  bool foppPresent = false;
  double fopp = 0;
  // 8 and 12 bits; passed to the verifier; 14 bits (16 bits: a sixteenth).
  std::array<double, 3> sampleRateLimits{500e6, 200e6, 100e6};
  uint32_t memorySamples = kQV5DefaultMemorySamples;
  double streamRateLimit = 40e6;
  std::array<uint8_t, 4> coarseGainSteps{};
  std::array<uint16_t, 3> rawMinimum{0, 0, 0};                 // 12, 14, 16 bits
  std::array<uint16_t, 3> rawMaximum{0x0FFF, 0x3FFF, 0xFFFF};  // 12, 14, 16 bits
  std::array<QV5ChannelCalibration, 2> channels{};
  std::array<uint8_t, 72> trimsState0{};    // "EBGS": eight per range
  std::array<uint8_t, 626> thirdChannel{};  // "CHCD"
  bool hasThirdChannel = false;
  uint16_t resistanceKind = kQV5ResistanceNone;
  uint64_t ohm3Value = 0;
  uint16_t ohm3Word = 0;
};

// Throws std::logic_error "Invalid root", std::runtime_error "Invalid size" (or
// another text for values no instrument can have) and IffChunk::EChunkMissing.
QV5Calibration readQV5Calibration(const IffChunk& root);

struct QV5RawRange {
  int64_t minimum = 0;
  int64_t zero = 0;
  int64_t maximum = 0;
};

// The codes of a resolution in a clock state; state 3 at 12 bits uses the
// 14-bit codes shifted down by two.
QV5RawRange selectQV5RawRange(const QV5Calibration& calibration, uint8_t resolution, uint32_t clockState);

}  // namespace korvex::hw
