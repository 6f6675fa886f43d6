#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// LIN frame assembly from UART words: break, mark after break, sync byte, protected identifier,
// up to eight data bytes and the checksum. Every fault is flagged in the frame, which is always
// emitted. A frame still open at the end of a part is finished with the next part of the stream,
// or at once when the part is the stream's last.

#include "arrays/records.h"
#include "workers/worker_base.h"

enum TWorkerUARTToLINDecodeState : uint8_t {
  ldsWaitingOnBreak,
  ldsWaitingOnMarkAfterBreak,
  ldsWaitingOnSync,
  ldsWaitingOnPID,
  ldsWaitingOnData,
  ldsWaitingOnFrameEnd
};

struct TWorkerUARTToLINCache {
  TWorkerUARTToLINDecodeState State = ldsWaitingOnBreak;
  int64_t nNextLow = 0;
  TLINMessage Msg{};
  TSection64 MsgSection{};
};

// Whether the parity bits P0 and P1 of a protected identifier are right.
bool LINParityValid(uint8_t APID);
// The checksum byte over the data, classic without the identifier, enhanced with APID.
uint8_t LINClassicChecksum(const uint8_t* AData, int32_t ACount);
uint8_t LINEnhancedChecksum(uint8_t APID, const uint8_t* AData, int32_t ACount);

class TWorkerUARTToLIN : public TKXDataWorkerSISO {
 public:
  TWorkerUARTToLIN();

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

 protected:
  void DoProcess() override;

 private:
  // False when the word must be handled again in the new state.
  bool TakeWord(const TUARTMessage& AWord, const TSection64& ASection, std::vector<TLINMessage>& AFrames,
                std::vector<TSection64>& ASections);
  void Emit(std::vector<TLINMessage>& AFrames, std::vector<TSection64>& ASections);
  void TakeChecksumOfLastByte();
  void CheckChecksums();

  TWorkerUARTToLINCache FCache;
};
