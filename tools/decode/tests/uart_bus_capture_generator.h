#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// LIN and DMX512 captures over the UART line generator: LIN frames (break, delimiter, sync,
// protected identifier, data, classic or enhanced checksum) and DMX512 packets (break, mark
// after break, start code, slots) with their ground truth. Idle-high lines, as the receive pin.

#include "uart_capture_generator.h"

enum class TLinFault { None, WrongParity, WrongChecksum, HeaderOnly };

struct TLinFrameSpec {
  uint8_t Id = 0;  // 6 bits
  std::vector<uint8_t> Data;
  bool Enhanced = true;  // LIN 2.x checksum; the diagnostic identifiers 0x3C and 0x3D keep the classic one
  TLinFault Fault = TLinFault::None;
};

uint8_t LinProtectedIdOf(uint8_t AId);
uint8_t LinChecksumOf(const TLinFrameSpec& AFrame);

struct TLinTruth {
  TLinFrameSpec Frame;
  uint8_t Pid = 0;
  uint8_t Checksum = 0;     // as sent
  int64_t FirstSample = 0;  // the break's first sample
};

struct TLinCapture {
  std::vector<uint8_t> Samples;
  std::vector<TLinTruth> Frames;
};

TLinCapture GenerateLinCapture(const std::vector<TLinFrameSpec>& AFrames, double ASamplesPerBit);
// Random frames of 0 to 8 bytes (AMaxData), every sixth one diagnostic, with AFault on every second.
TLinCapture RandomLinCapture(uint32_t ASeed, int32_t AFrameCount, double ASamplesPerBit, bool AEnhanced,
                             TLinFault AFault, int32_t AMaxData = 8);

struct TDmx512PacketSpec {
  uint8_t StartCode = 0;
  std::vector<uint8_t> Slots;  // 1 to 512
  double BreakMicroseconds = 100, MarkAfterBreakMicroseconds = 12;
};

struct TDmx512Truth {
  TDmx512PacketSpec Packet;
  int64_t FirstSample = 0;
};

struct TDmx512Capture {
  std::vector<uint8_t> Samples;
  std::vector<TDmx512Truth> Packets;
};

// 250000 Bd, 8N2, ASampleRate samples per second.
TDmx512Capture GenerateDmx512Capture(const std::vector<TDmx512PacketSpec>& APackets, double ASampleRate);
// Packets of ASlots slots (random counts from 1 to 512 when 0), breaks of 88 to 200 µs and marks
// after break of 8 to 20 µs.
TDmx512Capture RandomDmx512Capture(uint32_t ASeed, int32_t APacketCount, double ASampleRate, int32_t ASlots);
