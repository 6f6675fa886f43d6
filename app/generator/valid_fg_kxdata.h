#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The data-fed generator every concrete generator derives from: the user's arbitrary waveform is
// any data set, and the data handed to the device are derived from it (or from a waveform an
// extension computes) by normalising to peak 1, expanding to a linear base, resampling to a length
// the device takes and converting to single precision.

#include "data/kx_data.h"
#include "generator/valid_fg.h"

class TValidFGKXData : public TValidFG, public virtual IAWG, public virtual IAwgOld {
 public:
  explicit TValidFGKXData(QString path, TTriggerOutputClass outputClass = nullptr);

  TKXDataPtr GetDataArbitrary() override { return FDataArbitrary; }
  // Raises an error and keeps the previous waveform for samples that are not finite.
  void SetDataArbitrary(const TKXDataPtr& Value) override;
  const TKXDataPtr& Data() const { return FData; }
  // Prepares Value for the device and reports the data changed; the same live object again
  // changes nothing. Raises an error and keeps the previous data for samples that are not finite.
  void SetData(const TKXDataPtr& Value);
  int64_t DataSize() const { return FDataSize; }

  HRESULT CheckDataSizeArbitrary(int64_t& n) override { return TValidFG::CheckDataSizeArbitrary(n); }
  HRESULT VerifySampleFrequencyArbitrary(double& frequency) override {
    return TValidFG::VerifySampleFrequencyArbitrary(frequency);
  }

  float* LockData(uint32_t& count) override;
  void UnlockData(bool dataWasChanged) override;
  bool LoadGeneratorData(const TKXDataPtr& AData) override;

 protected:
  ~TValidFGKXData() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void SettingsChanging(TCustomSettings* sender) override;
  void DataSizeArbitraryChanged(int64_t n) override { FDataArbitrarySize = n; }
  // Reports bit 63 through the settings.
  virtual void DataArbitraryChanged();

 private:
  void BuildDataArbitrarySingle();

  TKXDataPtr FData;
  // The data last passed to SetData, held counted: a freed set whose address is reused for new
  // data must not pass for the same data.
  TKXDataPtr FDataLast;
  int64_t FDataSize = 0;
  TKXDataPtr FDataArbitrary;
  bool FInternalDataAboutToBeUsed = false;
  int64_t FSignalTypePrevious = 0;
  TKXDataPtr FDataArbitrarySingle;
  // The array of FDataArbitrarySingle whose data pointer LockData handed out.
  ComPtr<IArrayNew> FLockedArray;
  float* FLockedSamples = nullptr;
  int64_t FDataArbitrarySize = 0;
};
