#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The data-holding instrument: after each completed measurement every channel holds one
// measured-data set on a time base all channels share, built from the settings the device
// measured with (the trigger moment is index 0; pre-samples lie before it). Stream records
// continue one unbounded base. Stored channel data are loaded onto one shared base as well.

#include "instruments/valid_hw.h"
#include "workers/chunks/chunk_data_loader.h"

class TValidHWKXData : public TValidHW {
 public:
  explicit TValidHWKXData(const QString& description, TValidHWSetup setup = {});

  void BuildCommonBase();
  void EnsureCommonBase();
  const TKXDataPtr& CommonBase() const { return FCommonBase; }
  int64_t DataLowIndex() const { return FDataLowIndex; }
  uint32_t DataFlagsExtra() const { return FDataFlagsExtra; }
  TSettingsGroupEx BaseSourceSettings() const { return FBaseSourceSettings; }
  // Shared by the channels while one document loads; made on first use.
  IWorkerLoadIFFData* OldDataLoader();

  void NewMeasurement() override;
  void Validate(THWTR kind, TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t value) override;
  // Pre-trigger samples of the last measurement that hold valid data.
  virtual int64_t GetValidPreSampleCount() = 0;

 protected:
  void BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override;
  void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) override;

 private:
  TSettingsGroupEx FBaseSourceSettings = sgCur;
  TKXDataPtr FCommonBaseInfinite;
  TKXDataPtr FCommonBase;
  int64_t FDataLowIndex = 0;
  uint32_t FDataFlagsExtra = 0;
  ComPtr<IWorkerLoadIFFData> FOldDataLoader;
};
