#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Logic captures with their ground truth, for the decoder tests and benchmarks: frames encoded as
// a transmitter sends them (correct CRC and stuffing, dominant acknowledge) and variants with one
// fault each. A sample is 1 where the line is recessive (a transceiver's receive pin).

#include <cstdint>
#include <random>
#include <string>
#include <vector>

enum class TCanFault { None, WrongCrcBit, RecessiveAck, StuffViolation };

struct TCanFrameSpec {
  uint32_t Id = 0;
  bool Extended = false;
  bool Remote = false;
  uint8_t Dlc = 0;
  uint8_t Data[8] = {};
  TCanFault Fault = TCanFault::None;
};

// The bits of a frame from start of frame to the end of its end-of-frame field, stuffed, with
// the acknowledge slot dominant unless the fault says otherwise; 0 dominant, 1 recessive.
std::vector<uint8_t> CanWireBits(const TCanFrameSpec& AFrame);
// The CRC-15 of the unstuffed bits from start of frame to the last data bit.
uint16_t CanFrameCrc(const TCanFrameSpec& AFrame);

struct TCanTruth {
  TCanFrameSpec Frame;
  uint16_t Crc = 0;
  int64_t FirstSample = 0;  // the start-of-frame edge
  int64_t LastSample = 0;   // the last sample of the end-of-frame field
};

struct TCanCapture {
  std::vector<uint8_t> Samples;  // 0 or 1 per sample
  std::vector<TCanTruth> Frames;
};

// The frames one after the other with AIdleBits recessive bits before each and after the last;
// ASamplesPerBit may be fractional.
TCanCapture GenerateCanCapture(const std::vector<TCanFrameSpec>& AFrames, double ASamplesPerBit,
                               int32_t AIdleBits = 12);
// Random standard and extended frames, DLC 0 to 8, a tenth of them remote; standard identifiers
// stay below 0x7F0.
std::vector<TCanFrameSpec> RandomCanFrames(std::mt19937& ARandom, int32_t ACount);
// Frames enough to fill at least ASampleCount samples.
TCanCapture RandomCanCapture(uint32_t ASeed, int64_t ASampleCount, double ASamplesPerBit);

// One byte per sample, bit 0 the channel (sigrok's binary input with one channel).
bool WriteBinaryCapture(const std::string& APath, const std::vector<uint8_t>& ASamples);
// The frames and their sample ranges as JSON.
std::string CanTruthJson(const TCanCapture& ACapture);
