#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// SENT (SAE J2716) captures with their ground truth: frames as a sensor sends them (calibration
// pulse of 56 ticks, status nibble, six data nibbles, CRC nibble, optional pause pulse), each
// nibble a 5-tick low pulse and the rest high, on a logic capture of one channel (1 = high).
// Serial messages ride on bits 3 and 2 of the status nibbles over 16 or 18 frames. The CRCs
// are computed bit by bit from their generator polynomials.

#include <array>
#include <cstdint>
#include <vector>

struct TSENTFrameSpec {
  uint8_t Status = 0;
  std::array<uint8_t, 6> Data{};
  bool WrongCrc = false;  // the CRC nibble is off by one
};

struct TSENTLineSpec {
  double SamplesPerTick = 30;  // 3 µs ticks at 10 MS/s
  bool LegacyCrc = false;
  // With a pause pulse every frame lasts this many ticks (the pause fills the rest); 0: none.
  int32_t FrameTicks = 0;
  int32_t IdleTicks = 200;  // high before the first frame and after the last
};

struct TSENTFrameTruth {
  TSENTFrameSpec Frame;
  uint8_t Crc = 0;
  int64_t FirstSample = 0;  // the falling edge that begins the calibration pulse
  int64_t LastSample = 0;   // the last sample of the CRC nibble
};

struct TSENTCapture {
  std::vector<uint8_t> Samples;
  std::vector<TSENTFrameTruth> Frames;
};

struct TSENTSerialMessage {
  bool Enhanced = false;
  bool Config1 = false;  // enhanced: 4-bit identifier and 16-bit value instead of 8 and 12
  uint8_t Id = 0;
  uint32_t Value = 0;
  uint8_t Crc = 0;
};

// CRC4 of nibbles (seed 5, x^4 + x^3 + x^2 + 1); the recommended variant appends a zero nibble.
uint8_t SENTNibbleCrc(const uint8_t* ANibbles, int32_t ACount, bool ALegacy);
// CRC6 of 24 bits, MSB first (seed 0x15, x^6 + x^4 + x^3 + 1, six zero bits appended).
uint8_t SENTSerialCrc6(const std::vector<int>& ABits);

TSENTCapture GenerateSENTCapture(const std::vector<TSENTFrameSpec>& AFrames, const TSENTLineSpec& ALine);
// The frames that carry the message in their status bits (the message's CRC is filled in), with
// AData in every frame; 16 frames for a short message, 18 for an enhanced one.
std::vector<TSENTFrameSpec> SENTSerialFrames(TSENTSerialMessage& AMessage, const std::array<uint8_t, 6>& AData);
// Frames with random data nibbles and status bits 0 and 1, about ASampleCount samples long.
TSENTCapture RandomSENTCapture(uint32_t ASeed, int64_t ASampleCount, const TSENTLineSpec& ALine);
