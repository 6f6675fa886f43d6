#pragma once
// The SENT decoder chain: the falling edges of the line (rising when inverted), the pulse lengths
// between them and the pulse decoder. Before decoding it can find the line's two levels from a
// histogram and the clock tick from the pulse lengths; each detection runs once per cache life.

#include "objectmodel/items/published_class.h"
#include "workers/worker_base.h"

class TWorkerTriggerPositions;
class TWorkerIndexToLength;
class TWorkerLengthToSENT;

class TWorkerSENTDecoder : public TKXDataWorkerSISO, public TPublishedObject {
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

 protected:
  void DoProcess() override;

 private:
  bool DetectLevels(const TKXDataPtr& AInput);

  ComPtr<TWorkerTriggerPositions> FWorkerTriggerPositions;
  ComPtr<TWorkerIndexToLength> FWorkerIndexToLength;
  ComPtr<TWorkerLengthToSENT> FWorkerLengthToSENT;
  bool FAutoDetectLevels = true;
  bool FAutoDetectClockTickTime = true;
  bool FLevelsAutoDetected = false;
  bool FClockTickTimeAutoDetected = false;
};
