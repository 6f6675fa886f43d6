#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The channel of the demo instrument: it holds the simulated signal (kind, frequency,
// amplitude, offset, symmetry, phase) and generates each measurement's data with the signal
// generator in the raw codes and scaling of a real channel, the limits of each range slightly
// imperfect as calibration gives them.

#include "instruments/demo_calibration.h"
#include "instruments/demo_signal_model.h"
#include "instruments/valid_channel_kxdata.h"
#include "signals/demo_interfaces.h"

#include <memory>

class IFGSettings;
class TDemoHW;
class TWorkerSignalGenerator;

enum TDemoSignalSource : uint8_t { dssInternal, dssFunctionGenerator };
// The choices of the combined item: the three kinds, or the generator.
enum TDemoSignalTypeAndSource : uint8_t {
  dtsSine = dkSine,
  dtsTriangle = dkTriangle,
  dtsBlock = dkBlock,
  dtsDemoGenerator
};
using TDemoSignalTypeAndSources = uint8_t;  // bit per TDemoSignalTypeAndSource

class TDemoChannel : public TValidChannelKXData, public virtual IDemoChannel {
 public:
  TDemoChannel(TDemoHW* owner, int32_t nChan);

  TDemoHW* Demo() const;
  const TPublishedClass* PublishedClass() const override;
  const TDemoSignal& Signal() const { return FSig; }
  // Each setter ignores values outside what it accepts and restarts a running block series.
  void SetSignalTypeDemo(TDemoSignalKind value);
  void SetFrequencyDemo(double value);
  void SetAmplitudeDemo(double value);
  void SetOffsetDemo(double value);
  void SetSymmetryDemo(double value);
  // Any value; kept as its fraction of a period.
  void SetPhaseDemo(double value);
  TDemoSignalSource DemoSignalSource() const { return FDemoSignalSource; }
  // Only the first channel follows a generator, and only while one is assigned.
  void SetDemoSignalSource(TDemoSignalSource value);
  TDemoSignalTypeAndSource DemoSignalTypeAndSource() const;
  void SetDemoSignalTypeAndSource(TDemoSignalTypeAndSource value);
  TDemoSignalTypeAndSources DemoSignalTypeAndSources() const { return FDemoSignalTypeAndSources; }
  void GeneratorAvailabilityChanged(bool available);
  void ApplyGeneratorSettings(IFGSettings& settings);
  // The signal as the trigger sees it at the device's coupling.
  TDemoSignalModel SignalModel();

  void MeasurementDataReady() override;
  void GetDataRawValueRange(TSettingsGroupEx ALevel, int64_t* AMin, int64_t* AZero, int64_t* AMax) override;
  void InitObjects() override;
  // Reads "DCSI": the signal stays as it is without one.
  void LoadDemoSignal(TIFFStream* AIFF, PChunkItem AChunk) override;

 protected:
  ~TDemoChannel() override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  void CreateObjects() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  void SignalChanged(const char* item);
  void RegisterSignalItems();
  void UpdateSignalItems();

  ComPtr<TWorkerSignalGenerator> FDataGenerator;
  std::unique_ptr<TDemoCalibrationValues> FCalibrationValues;  // none when the top code is unreachable
  TDemoSignal FSig;
  TDemoSignalSource FDemoSignalSource = dssInternal;
  TDemoSignalTypeAndSources FDemoSignalTypeAndSources = 0x7;
};
