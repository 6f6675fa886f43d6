#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Averaging of the successive Float64 records of one source, sample by sample: the mean of
// Count records, after which the next record starts a new mean, or a running average in which
// every record past Count enters with the weight 1 / Count.

#include "analysis/records/custom_saver_mimo.h"
#include "signals/processing_class_guids.h"
#include "signals/signal_interfaces.h"

class TIOAverage : public TCustomSaverMIMO, public virtual IAverage {
 public:
  static constexpr QUuid kClassGUID = class_guids::IOAverage;
  static constexpr const char* kClassName = "TIOAverage";

  explicit TIOAverage(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOAverage>(); }
  const TPublishedClass* PublishedClass() const override;

  void SetCount(uint32_t value) override { TCustomSaverMIMO::SetCount(value); }
  uint32_t GetAverageCount() override { return Count(); }
  void SetCurrentCount(uint32_t value) override { TCustomSaverMIMO::SetCurrentCount(value); }
  uint32_t GetCurrentCount() override { return CurrentCount(); }
  void SetRunningAverage(bool value) override;
  bool GetRunningAverage() override { return FRunningAverage; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void NewData(ISource* source) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  bool FRunningAverage = true;
};
