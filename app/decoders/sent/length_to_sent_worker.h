#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The last stage of the SENT decoder: pulse lengths (falling edge to falling edge, in samples)
// become fast-channel frames and, across frames, short and enhanced serial messages. The tick is
// calibrated on every calibration pulse; outside a stream the worker can find out by itself
// whether the line sends pause pulses and which CRC variant it uses.

#include "arrays/records.h"
#include "objectmodel/items/published_class.h"
#include "workers/worker_base.h"

#include <array>
#include <cmath>

enum TWorkerLengthToSENTDecodeState : uint8_t {
  sdsStart,
  sdsWaitingOnSync,
  sdsWaitingOnSyncOrPause,
  sdsWaitingOnStatusOrSync,
  sdsWaitingOnStatus,
  sdsWaitingOnData,
  sdsWaitingOnPauseResolve
};

struct TWorkerLengthToSENTErrors {
  int32_t nInvalidCheckSumCount = 0;
  int32_t nInvalidValueCount = 0;
};

struct TWorkerLengthToSENTCache {
  TWorkerLengthToSENTDecodeState State = sdsStart;
  int64_t nNextLow = 0;
  int64_t nLineairBaseEnd = -1;  // the settled end: the last sample no later pulse can change
  double rClockTickLength = NAN;
  uint64_t nPulseLengthPrev = 0;
  bool bSyncSeen = false;
  TWorkerLengthToSENTErrors Errors;
  TSENTMessage MsgFast{};
  TSection64 MsgFastSection{};
  int64_t nMsgFastSectionEndPrev = 0;
  std::array<uint8_t, 10> aDataNibbles{};
  int32_t nDataNibbleCount = 0;
  uint32_t dwSerialBits3 = 0, dwSerialBits2 = 0;
  std::array<int64_t, 32> aMsgFastSectionBegin{};
  int32_t nMsgFastSectionBeginLastIx = -1;
};

class TWorkerLengthToSENT : public TKXDataWorkerSISO, public TPublishedObject {
 public:
  TWorkerLengthToSENT();
  const TPublishedClass* PublishedClass() const override;

  double ClockTickTime() const { return FClockTickTime; }
  // Only finite values above 0 are taken.
  void SetClockTickTime(double value);
  bool HasPausePulse() const { return FHasPausePulse; }
  void SetHasPausePulse(bool value);
  bool AutoDetectPausePulse() const { return FAutoDetectPausePulse; }
  void SetAutoDetectPausePulse(bool value);
  bool LegacyCRC() const { return FLegacyCRC; }
  void SetLegacyCRC(bool value);
  bool AutoDetectLegacyCRC() const { return FAutoDetectLegacyCRC; }
  void SetAutoDetectLegacyCRC(bool value);

  const TWorkerLengthToSENTErrors& Errors() const { return FCache.Errors; }

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

 protected:
  void DoProcess() override;

 private:
  struct TPulses;
  struct TDecoded;
  struct TAutoDetectResult;

  void ResetDecoding();
  TKXDataPtr DecodingPass(const TPulses& APulses);
  int32_t PassErrors() const;
  void DetectSettings(const TPulses& APulses);
  // False when the same pulse must be handled again in the new state.
  bool TakePulse(uint64_t L, int64_t E, double ANominalTick, double& T, TDecoded& AOut);
  void FinishOpenFrame(TDecoded& AOut);
  void SplitOffChecksum();
  void CheckChecksum(double ANominalTick, double& T);
  void LoseCalibration(double ANominalTick, double& T);
  void FullReset(double ANominalTick, double& T);
  void ResetFrame();
  void ResetSerial();
  void Emit(TDecoded& AOut);
  void SerialStep(TDecoded& AOut);

  double FClockTickTime = 3e-6;
  bool FHasPausePulse = false;
  bool FAutoDetectPausePulse = true;
  bool FLegacyCRC = false;
  bool FAutoDetectLegacyCRC = true;
  bool FPausePulseAutoDectected = false;
  bool FLegacyCRCAutoDectected = false;
  TWorkerLengthToSENTCache FCache;
};
