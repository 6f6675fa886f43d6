#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// DMX512 packet assembly from UART words: break, mark after break, start code and up to 512
// slots. Line faults are flagged in the packet, which is always emitted. A packet ends with the
// next break, an idle line of one second or an error word, and at the end of a stream.

#include "arrays/records.h"
#include "workers/worker_base.h"

#include <array>

enum TWorkerUARTToDMX512DecodeState : uint8_t {
  dmxWaitingOnBreak,
  dmxWaitingOnMarkAfterBreak,
  dmxWaitingOnStartCode,
  dmxWaitingOnSlots
};

inline constexpr int32_t kDMX512MaxSlots = 512;

struct TWorkerUARTToDMX512Cache {
  TWorkerUARTToDMX512DecodeState State = dmxWaitingOnBreak;
  int64_t nNextLow = 0;
  uint32_t dwFlags = 0;  // of the packet being assembled; its slot array is made when it is emitted
  uint8_t byStartCode = 0;
  std::array<uint8_t, kDMX512MaxSlots> aSlots{};
  uint16_t wSlotCount = 0;
  TSection64 MsgSection{};
};

class TWorkerUARTToDMX512 : public TKXDataWorkerSISO {
 public:
  TWorkerUARTToDMX512();

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

 protected:
  void DoProcess() override;

 private:
  struct TPacketList;
  // False when the word must be handled again in the new state.
  bool TakeWord(const TUARTMessage& AWord, const TSection64& ASection, TPacketList& APackets);
  void Emit(TPacketList& APackets);

  TWorkerUARTToDMX512Cache FCache;
};
