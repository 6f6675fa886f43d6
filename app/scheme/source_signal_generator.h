/*
 * Declares a graph source that owns both the waveform parameters and the samples computed from
 * them. Setters that alter the waveform lead to the private Generate, which fills FData or waits
 * for the open update to end. BeginUpdate and EndUpdate nest through FUpdateCount, and HoldChanges
 * and ReleaseChanges add the base class's hold around them. The getters read the members directly,
 * so during an open update they can show new parameters beside samples not yet recomputed.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The classic test-signal source: it computes a sine, triangle, square or noise into its own
// Float64 buffer. Changes made inside HoldChanges/ReleaseChanges, or while it loads, are computed
// once when the outermost update ends.

#include "scheme/classic_waveforms.h"
#include "signals/custom_source.h"
#include "signals/processing_class_guids.h"
#include "signals/signal_interfaces.h"

#include <optional>
#include <vector>

class TSourceSignalGenerator : public TCustomSource, public virtual ISignalGenerator {
 public:
  static constexpr QUuid kClassGUID = class_guids::SourceSignalGenerator;
  static constexpr const char* kClassName = "TSourceSignalGenerator";
  // The limit in samples; at eight bytes each the buffer then takes 512 MiB.
  static constexpr int64_t kDataLengthMax = 67108864;

  explicit TSourceSignalGenerator(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSourceSignalGenerator>(); }
  const TPublishedClass* PublishedClass() const override;

  TSignalTypeSoft GetSignalType() override { return FWave.type; }
  void SetSignalType(TSignalTypeSoft value) override;
  double Frequency() const { return FWave.frequency; }
  void SetFrequency(double value) override;
  // In turns, not degrees: a quarter of a period is 0.25.
  double Phase() const { return FWave.phase; }
  void SetPhase(double value) override;
  double Amplitude() const { return FWave.amplitude; }
  void SetAmplitude(double value) override;
  double Offset() const { return FWave.offset; }
  void SetOffset(double value) override;
  double Symmetry() const { return FWave.symmetry; }
  void SetSymmetry(double value) override;
  void SetSampleFrequency(double value) override;
  void SetResolution(uint32_t value) override;
  bool GetFixedRange() override { return FRangeFixed; }
  // Sets the flag alone. After it is switched off, the range follows again from the next change of
  // amplitude or offset.
  void SetFixedRange(bool value) override { FRangeFixed = value; }
  int64_t GetDataLength() override { return GetDataSize(); }
  void SetDataLength(int64_t value) override { SetDataSize(value); }
  int64_t GetDataSize() override { return int64_t(FData.size()); }
  void SetDataSize(int64_t value) override;
  // The pointer is invalid once SetDataSize has changed the length, as that can reallocate the
  // vector.
  void* GetDataPointer() override { return FData.empty() ? nullptr : FData.data(); }
  const std::vector<double>& Data() const { return FData; }
  // The noise's random generator starts from this seed; from the clock while none is set.
  void SetNoiseSeed(std::optional<uint64_t> seed) { FNoiseSeed = seed; }

  void HoldChanges(bool fireChanging) override;
  void ReleaseChanges() override;
  // Each call needs its own EndUpdate; with one missing, the count stays above zero and nothing is
  // computed any more.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void Generate(uint32_t flags);
  void UpdateRange();
  void EnableShapeItems();

  std::vector<double> FData;
  int32_t FUpdateCount = 0;
  // Change bits collected while an update is open; the next computation announces and clears them.
  uint32_t FHeldChanges = 0;
  bool FNewDataNeeded = false;
  TClassicWaveform FWave;
  bool FRangeFixed = false;
  // 0 lies outside the accepted 4 to 52, so the constructor's SetResolution counts as a change and
  // reaches the base class.
  uint32_t FResolutionBits = 0;
  std::optional<uint64_t> FNoiseSeed;
};
