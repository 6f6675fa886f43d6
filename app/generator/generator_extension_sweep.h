#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency sweep of a data-fed generator: one whole sweep of sine, triangle or square,
// linear or logarithmic, computed in the background as an arbitrary waveform and played in
// sample-frequency mode. The end frequency is corrected to a whole number of periods, so the
// repeated waveform has no jump. While it is on, the sweep answers the generator's signal type,
// symmetry and phase itself and hides mode and frequency, which it drives.

#include "data/kx_data.h"
#include "generator/generator_extension_data.h"
#include "objectmodel/items/type_info.h"

#include <memory>

class TCustomWorkerSoOnBase;
class TWorkerSignalGeneratorRaw;
class TFGSettings;
struct TSweepTaskState;

enum TSweepMode : uint8_t { smOff, smLinear, smLogarithmic };
PTypeInfo TypeInfoSweepMode();

// The sweep's workers as it computes with them: a profile in hertz flagged as a whole record, and
// the waveform of amplitude 1 in single precision, its frequency modulated by the profile.
void ConfigureSweepProfileWorker(TCustomWorkerSoOnBase& profile);
void ConfigureSweepWaveformWorker(TWorkerSignalGeneratorRaw& wave);

class TGeneratorExtensionSweep : public TCustomGeneratorExtensionData {
 public:
  explicit TGeneratorExtensionSweep(TValidFGKXData* owner);
  ~TGeneratorExtensionSweep() override;

  const TPublishedClass* PublishedClass() const override;

  TSweepMode SweepMode() const { return FSweepMode; }
  void SetSweepMode(TSweepMode value);
  double SweepFrequency1() const { return FSweepFrequency1; }
  void SetSweepFrequency1(double value);
  double SweepFrequency2() const { return FSweepFrequency2; }
  void SetSweepFrequency2(double value);
  double SweepFrequencyStart() const { return FSweepFrequencyStart; }
  void SetSweepFrequencyStart(double value) { ApplySweepStart(value, false); }
  double SweepDuration() const { return FSweepDuration; }
  void SetSweepDuration(double value);

  double SweepFrequencyMin() const { return FSweepFrequencyMin; }
  double SweepFrequencyMax() const { return FSweepFrequencyMax; }
  double SweepFrequencyStartMin() const;
  double SweepFrequencyStartMax() const;
  double SweepDurationMin() const { return FDurationMin; }
  double SweepDurationMax() const { return FDurationMax; }

  // The fraction of the sweep at which the frequency equals the start frequency.
  double StartPhase() const;
  // The end frequency the waveform reaches: the end frequency corrected to a whole number of
  // periods, by the profile the sweep computes with.
  double CorrectedEndFrequency() const;
  // True while a waveform is being computed.
  bool Computing() const;

  bool AnswersWritesNow() const override { return Active(); }
  bool HookBeforeSetFGCurrent(TSettingIndex setting, int64_t& n, HRESULT& hrResult) override;
  void HookAfterGetFGCurrent(TSettingIndex setting, int64_t& n, HRESULT& hrResult) override;
  void GeneratorChanged(TSettingMask changes) override;
  void UpgradeSettings(TMemIniFile& ini) override;
  void Update() override;

 private:
  bool Active() const { return FSweepMode != smOff && !FUseOriginalSettings; }
  TFGSettings* Settings() const;
  void ItemChanged(const char* name);
  void UpdateDurationLimits();
  void ApplySweepStart(double value, bool forced);
  void SetSweepEnd(double& end, const char* name, double value);
  void SetUseOriginalSettings(bool value);
  void CancelTasks();
  void DataGenerated(const TKXDataPtr& waveform);
  TSweepMode ProfileMode() const { return FSweepFrequency1 == FSweepFrequency2 ? smLinear : FSweepMode; }

  TSweepMode FSweepMode = smOff;
  bool FSweepModeChanged = false;
  double FSweepFrequency1 = 1000, FSweepFrequency2 = 2000;
  double FSweepFrequencyStart = 1000;
  double FSweepDuration = 1;
  double FSweepFrequencyMin = 1e-6, FSweepFrequencyMax = 1e10;
  double FDurationMin = 0, FDurationMax = 0;
  // Holds the swept waveform's signal type, symmetry and phase. Each computation runs on workers
  // of its own, since a cancelled one may still be running on the pool.
  ComPtr<TWorkerSignalGeneratorRaw> FWorkerSignalGeneratorRaw;
  bool FUseOriginalSettings = false;
  // The profile task and the waveform task of the computation in progress, with what the
  // hand-over on the pool thread and the cancelling on the main thread share.
  std::shared_ptr<TSweepTaskState> FTaskState;
  double FNextSampleFrequency = 0;
};
