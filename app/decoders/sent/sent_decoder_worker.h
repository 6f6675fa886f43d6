#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The SENT decoder chain: the falling edges of the line (rising when inverted), the pulse lengths
// between them and the pulse decoder. Before decoding it can find the line's two levels from a
// histogram and the clock tick from the pulse lengths; each detection runs once per cache life.
// Until the tick is found the pulse lengths of a stream's parts are held, so parts too short to
// show a calibration pulse lose no frames.

#include "objectmodel/items/published_class.h"
#include "workers/leading_samples.h"
#include "workers/worker_base.h"

class TWorkerTriggerPositions;
class TWorkerIndexToLength;
class TWorkerLengthToSENT;

class TWorkerSENTDecoder : public TKXDataWorkerSISO, public TPublishedObject, public ILeadingSamples {
 public:
  TWorkerSENTDecoder();
  ~TWorkerSENTDecoder() override;
  const TPublishedClass* PublishedClass() const override;

  double LevelLow() const;
  double LevelHigh() const;
  bool Invert() const;
  // These three switch the level detection off.
  void SetLevelLow(double value);
  void SetLevelHigh(double value);
  void SetInvert(bool value);
  void SetLevels(double ALevelLow, double ALevelHigh, bool AInvert);
  bool AutoDetectLevels() const { return FAutoDetectLevels; }
  void SetAutoDetectLevels(bool value);
  double ClockTickTime() const;
  // Switches the tick detection off; a tick not above 0 or not finite is ignored.
  void SetClockTickTime(double value);
  bool AutoDetectClockTickTime() const { return FAutoDetectClockTickTime; }
  void SetAutoDetectClockTickTime(bool value);
  bool HasPausePulse() const;
  void SetHasPausePulse(bool value);
  bool AutoDetectPausePulse() const;
  void SetAutoDetectPausePulse(bool value);
  bool LegacyCRC() const;
  void SetLegacyCRC(bool value);
  bool AutoDetectLegacyCRC() const;
  void SetAutoDetectLegacyCRC(bool value);

  TWorkerLengthToSENT* PulseDecoder() const { return FWorkerLengthToSENT.get(); }

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

  // The line's levels, as Process would find them in a first part of its leading samples; a
  // whole line that shows none decodes nothing, as the record in one part does.
  bool AwaitsLeadingSamples(int32_t ALine) const override;
  void TakeLeadingSamples(int32_t ALine, const TKXDataPtr& ALeading, bool AWholeLine) override;

 protected:
  void DoProcess() override;

 private:
  bool DetectLevels(const TKXDataPtr& AInput);
  // ALengths after the stream's held ones.
  TKXDataPtr WithHeldLengths(const TKXDataPtr& ALengths) const;

  ComPtr<TWorkerTriggerPositions> FWorkerTriggerPositions;
  ComPtr<TWorkerIndexToLength> FWorkerIndexToLength;
  ComPtr<TWorkerLengthToSENT> FWorkerLengthToSENT;
  bool FAutoDetectLevels = true;
  bool FAutoDetectClockTickTime = true;
  TSettledDetection FLevels;
  bool FClockTickTimeAutoDetected = false;
  TSettledDetection FNoLevels;  // the whole line showed none
  TKXDataPtr FHeldLengths;      // the stream's pulse lengths while they show no tick
};
