#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The phase difference of two periodic time signals A and B: the mean delay of B's rising
// crossings after A's as a phase in degrees, radians, multiples of π or as cos φ, with a status
// that tells the result or why there is none. Levels and hystereses are the user's or found in
// every new data set.

#include "analysis/measurements/measurement_value_block.h"
#include "signals/processing_class_guids.h"

struct TBounds;

class TIOPhaseDiff : public TCustomMeasurementIO {
 public:
  static constexpr QUuid kClassGUID = class_guids::IOPhaseDiff;
  static constexpr const char* kClassName = "TIOPhaseDiff";

  explicit TIOPhaseDiff(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOPhaseDiff>(); }
  const TPublishedClass* PublishedClass() const override;

  const QString& Status() const { return FStatus; }
  double LevelA() const { return FLevels[0]; }
  double LevelB() const { return FLevels[1]; }
  double HysteresisA() const { return FHystereses[0]; }
  double HysteresisB() const { return FHystereses[1]; }
  bool AutoDetectLevels() const { return FAutoDetectLevels; }
  QString Unit_();
  // Setting a level or hysteresis by hand switches the detection off.
  void SetLevelA(double value) { SetLevel(0, value); }
  void SetLevelB(double value) { SetLevel(1, value); }
  void SetHysteresisA(double value) { SetHysteresis(0, value); }
  void SetHysteresisB(double value) { SetHysteresis(1, value); }
  void SetAutoDetectLevels(bool value);
  void SetUnit(const QString& value);
  void SwapInputs();

  bool Compatible(ISource* source) override;
  QString GetInputName(int32_t index, int32_t nDepth, TNameFlags options) override;

 protected:
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override {}
  void SourcesChanged(void* sender) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void SetLevel(int32_t input, double value);
  void SetHysteresis(int32_t input, double value);
  void Recompute();
  void UpdateSwapEnabled();
  void ReportLevelUnits(int32_t input);
  void ApplyDetectedLevels(int32_t input, const TBounds& full, const TBounds& levels);
  void ClearMeasurement();
  void UpdateOutputTiming();
  void Measure();

  QString FStatus;
  double FLevels[2] = {0, 0};
  double FHystereses[2] = {0.01, 0.01};
  bool FAutoDetectLevels = true;
  bool FInternalPropertyChange = false;
};
