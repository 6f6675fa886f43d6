#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The crankshaft angle of an engine from its crank (tooth-wheel) sensor: an inner edge detector
// and an inner edges-to-angle worker, with thresholds as level and hysteresis, automatic levels,
// sensor presets, alignment to the pressure peaks of a second input (top dead centre) with
// cutting to one cycle, and an optional triangle ("W pattern") output.

#include "processing/pulse/edges_to_angle_worker.h"

#include "objectmodel/items/published_class.h"
#include "workers/worker_base.h"

class TWorkerDetectEdges;

enum TTDC : uint8_t { ATDC, BTDC };
enum TWorkerCrankshaftAnglePreset : uint8_t {
  wcapInductive_60m2,
  wcapInductive_36m1,
  wcapHall_5V_60m2,
  wcapHall_12V_60m2,
  wcapCustom
};

class TWorkerCrankshaftAngle : public TKXDataWorkerMISO, public TPublishedObject {
 public:
  TWorkerCrankshaftAngle();
  ~TWorkerCrankshaftAngle() override;
  const TPublishedClass* PublishedClass() const override;

  TWorkerCrankshaftAnglePreset Preset() const { return FPreset; }
  double Level() const { return FLevel; }
  double Hysteresis() const { return FHysteresis; }
  bool AutoDetectLevels() const { return FAutoDetectLevels; }
  double PulsesPerRevolution() const;
  int32_t PulsesPerGap() const;
  double TDCOffset() const;
  bool TDCOffsetAuto() const { return FTDCOffsetAuto; }
  TTDC TDC() const;
  double AngleModulo() const;
  bool ASymmetric() const;
  bool OutputWPattern() const { return FOutputWPattern; }
  double MinPeakLevel() const { return FMinPeakLevel; }
  double MinLowLevel() const { return FMinLowLevel; }
  int32_t SkipPeaks() const { return FSkipPeaks; }
  // Interface of this area; no caller in the program yet.
  bool SyncInputsEnabled() const { return FSyncInputs; }
  const TWorkerDetectEdges& EdgeDetector() const { return *FWorkerDetectEdges; }

  void SetPreset(TWorkerCrankshaftAnglePreset value);
  void SetLevel(double value);
  void SetHysteresis(double value);  // a negative value is ignored
  void SetAutoDetectLevels(bool value);
  void SetPulsesPerRevolution(double value);
  void SetPulsesPerGap(int32_t value);
  void SetTDCOffset(double value);
  void SetTDCOffsetAuto(bool value);
  void SetTDC(TTDC value);
  void SetAngleModulo(double value);
  void SetASymmetric(bool value);
  void SetOutputWPattern(bool value);
  void SetMinPeakLevel(double value);
  void SetMinLowLevel(double value);
  void SetSkipPeaks(int32_t value);  // a negative value is ignored
  void SetSyncInputsEnabled(bool value) { FSyncInputs = value; }

  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;
  void DoPropertyChanged(const QString& sName) override;

 private:
  void DetectLevels(const TKXDataPtr& input);
  // Aligns and cuts the angle to the cycle between two counted pressure peaks.
  TKXDataPtr AlignToPressure(const TKXDataPtr& edges, TKXDataPtr angle, const TKXDataPtr& pressure);
  void StoreLevel(double value);
  void StoreHysteresis(double value);
  void UpdatePreset();
  template <class V>
  void SetOwn(V& field, V value, const char* name);

  ComPtr<TWorkerDetectEdges> FWorkerDetectEdges;
  ComPtr<TWorkerEdgesToAngle> FWorkerEdgesToAngle;
  bool FSettingPreset = false;
  TWorkerCrankshaftAnglePreset FPreset = wcapInductive_60m2;
  double FLevel = 0.0;
  double FHysteresis = 2.0;
  bool FAutoDetectLevels = true;
  bool FLevelsAutoDetected = false;
  bool FTDCOffsetAuto = true;
  bool FOutputWPattern = false;
  double FMinPeakLevel = 100.0;
  double FMinLowLevel = 20.0;
  int32_t FSkipPeaks = 4;
};

// The triangle pattern of an angle: 180 at every multiple of 360, 0 half way; the fraction keeps
// the angle's sign, so -90 gives 270.
double WPattern(double angle);
