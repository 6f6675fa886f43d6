#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Revolutions per minute of a pulse signal as a classic block: one Float64 time signal in, the
// RPM at every input sample out. Levels may be detected automatically once per data set or
// stream; the tracker's lock and RPM value carry over continuation blocks.

#include "processing/pulse/rpm_tracker.h"
#include "processing/selfcomputing/classic_block.h"

class TIORPM;

class IIORPM : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{19C087BE-FB4A-4617-940F-B9107EAE59D8}");
  virtual TIORPM* GetIO() = 0;

 protected:
  ~IIORPM() = default;
};

class TIORPM : public TBufferedMIMO, public virtual IIORPM {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{169487E0-33F5-470C-8870-D04E4429C8EF}");
  static constexpr const char* kClassName = "TIORPM";

  explicit TIORPM(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIORPM>(); }
  const TPublishedClass* PublishedClass() const override;
  TIORPM* GetIO() override { return this; }

  double MaxRPM() const { return FMaxRPM; }
  double PulsesPerRev() const { return FPulsesPerRev; }
  double Level() const { return FLevel; }
  double Hysteresis() const { return FHysteresis; }
  bool AutoDetectLevels() const { return FAutoDetectLevels; }
  int32_t IgnoreBeforeGapPeriodCount() const { return FIgnoreBeforeGapPeriodCount; }
  int32_t IgnoreAfterGapPeriodCount() const { return FIgnoreAfterGapPeriodCount; }
  void SetMaxRPM(double value);
  void SetPulsesPerRev(double value);
  void SetLevel(double value);  // switches the automatic levels off
  void SetHysteresis(double value);
  void SetAutoDetectLevels(bool value);
  void SetIgnoreBeforeGapPeriodCount(int32_t value);
  void SetIgnoreAfterGapPeriodCount(int32_t value);
  QString SourceUnit();
  const TRPMTracker& Tracker() const { return FTracker; }

  bool Compatible(ISource* source) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void NewData(ISource* source);
  void Recompute();
  void StoreLevel(double value);
  void StoreHysteresis(double value);
  template <class V>
  void SetRecomputed(V& field, V value, const char* item);

  double FPulsesPerRev = 60;
  double FMaxRPM = 8000;
  double FLevel = 0;
  double FHysteresis = 2;
  bool FAutoDetectLevels = true;
  bool FLevelsAutoDetected = false;
  int32_t FIgnoreBeforeGapPeriodCount = 0;
  int32_t FIgnoreAfterGapPeriodCount = 0;
  bool FInStream = false;
  TRPMTracker FTracker;
};
