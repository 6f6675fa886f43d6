#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The classic test signal as a processing object: the signal generator worker computes it, on
// the object's own time base while no source is connected, else on the source's base, whose
// values may modulate the frequency. Previews of the settings pages and the generator window
// draw with it. Changes made inside HoldChanges/ReleaseChanges, or while it loads, are computed
// once when the outermost update ends.

#include "processing/workerblocks/custom_worker_siso.h"
#include "siggen/signal_generator_types.h"
#include "signals/processing_class_guids.h"
#include "signals/signal_interfaces.h"

class TWorkerSignalGenerator;

class TIOSignalGenerator : public TCustomWorkerSISO, public virtual ISignalGenerator {
 public:
  // Shared with the classic source; this class is not catalogued, so nothing loads it by it.
  static constexpr QUuid kClassGUID = class_guids::SourceSignalGenerator;
  static constexpr const char* kClassName = "TIOSignalGenerator";
  static constexpr int32_t kDataLengthMax = 10000000;

  explicit TIOSignalGenerator(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOSignalGenerator>(); }
  const TPublishedClass* PublishedClass() const override;
  TWorkerSignalGenerator* WorkerSignalGenerator() const { return FWorkerSignalGenerator; }

  TSignalTypeSoft GetSignalType() override;
  void SetSignalType(TSignalTypeSoft value) override;
  double Frequency() const;
  void SetFrequency(double value) override;
  double Phase() const;
  void SetPhase(double value) override;
  double Amplitude() const;
  void SetAmplitude(double value) override;
  double Offset() const;
  void SetOffset(double value) override;
  double Symmetry() const;
  void SetSymmetry(double value) override;
  double GetSampleFrequency() const;
  void SetSampleFrequency(double value) override;
  uint32_t Resolution() const;
  void SetResolution(uint32_t value) override;
  bool GetFixedRange() override;
  void SetFixedRange(bool value) override;
  int64_t GetDataLength() override;
  void SetDataLength(int64_t value) override;
  TGeneratorInputMode ModulationMode() const;
  void SetModulationMode(TGeneratorInputMode value);
  double RangeMin() const;
  void SetRangeMin(double value);
  double RangeMax() const;
  void SetRangeMax(double value);
  // Data flags added to every result.
  uint32_t DataFlagsExtra() const { return FDataFlagsExtra; }
  void SetDataFlagsExtra(uint32_t value) { FDataFlagsExtra = value; }

  void HoldChanges(bool fireChanging) override;
  void ReleaseChanges() override;
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void Update();

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // Ends the update the constructor began, so the first result is computed once the object is whole.
  void ConnectEvents() override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void RegisterItems();
  void EnableShapeItems();
  // Stores a changed value through set, reports the item and computes anew.
  template <class V, class Get, class Set>
  void Store(const char* item, V value, Get get, Set set);

  TWorkerSignalGenerator* FWorkerSignalGenerator;  // the block's worker, kept alive by it
  TKXDataPtr FLinearBase;
  int32_t FUpdateCount = 0;
  bool FNewDataNeeded = false;
  uint32_t FDataFlagsExtra = 0;
};
