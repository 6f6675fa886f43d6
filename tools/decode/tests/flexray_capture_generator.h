#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// FlexRay captures with their ground truth: frames as a channel's transmitter sends them
// (transmission start, frame start and byte start sequences, header with its CRC, payload, frame
// CRC of channel A or B, frame end sequence) between stretches of idle line, and variants with
// one fault each. A sample is 1 where the line is idle or carries a 1 (a transceiver's RX pin).

#include <cstdint>
#include <random>
#include <vector>

enum class TFlexRayFault { None, HeaderCrc, FrameCrc, FrameEnd, ByteStart };

struct TFlexRayFrameSpec {
  uint16_t FrameId = 1;  // 11 bits
  uint8_t Cycle = 0;     // 6 bits
  bool Reserved = false, PayloadPreamble = false, NullFrame = false, SyncFrame = false, StartupFrame = false;
  std::vector<uint8_t> Payload;  // an even number of bytes, at most 254
  bool ChannelB = false;
  TFlexRayFault Fault = TFlexRayFault::None;
};

// The five header bytes and the payload, with the header CRC (wrong for a HeaderCrc fault).
std::vector<uint8_t> FlexRayHeaderAndPayload(const TFlexRayFrameSpec& AFrame);
uint16_t FlexRayHeaderCrcOf(const TFlexRayFrameSpec& AFrame);
// The frame CRC of the channel over header and payload as sent.
uint32_t FlexRayFrameCrcOf(const TFlexRayFrameSpec& AFrame);
// From the first bit of the transmission start sequence to the frame end sequence.
std::vector<uint8_t> FlexRayWireBits(const TFlexRayFrameSpec& AFrame, int32_t ATssBits = 9);

struct TFlexRayTruth {
  TFlexRayFrameSpec Frame;
  uint16_t HeaderCrc = 0;
  uint32_t FrameCrc = 0;    // as sent (wrong for a FrameCrc fault)
  int64_t FirstSample = 0;  // the first sample of the frame start sequence
  int64_t LastSample = 0;   // the last sample of the frame end sequence's low bit
};

struct TFlexRayCapture {
  std::vector<uint8_t> Samples;
  std::vector<TFlexRayTruth> Frames;
};

// AIdleBits of idle line before each frame and after the last; ASamplesPerBit may be fractional.
TFlexRayCapture GenerateFlexRayCapture(const std::vector<TFlexRayFrameSpec>& AFrames, double ASamplesPerBit,
                                       int32_t AIdleBits = 12, int32_t ATssBits = 9);
// Random frames with APayloadBytes of payload (random even lengths when negative) until
// ASampleCount samples are filled.
TFlexRayCapture RandomFlexRayCapture(uint32_t ASeed, int64_t ASampleCount, double ASamplesPerBit, int32_t APayloadBytes,
                                     bool AChannelB = false);
