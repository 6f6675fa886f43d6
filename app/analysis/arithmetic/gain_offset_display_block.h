#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The gain and offset the generator window scales its displayed waveforms with: the gain/offset
// worker run on its source's data. It answers IGainOffset and carries the class identity of the
// registered gain/offset block, but is made directly and not catalogued.

#include "analysis/arithmetic/gain_offset_worker.h"
#include "processing/workerblocks/custom_worker_siso.h"
#include "signals/signal_interfaces.h"

#include <memory>

class TKxChangedEventSinkMulti;

namespace ioGainOffset {

class TIOGainOffset : public TCustomWorkerSISO, public virtual IGainOffset {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{75CDE129-8BEC-4D01-87E6-C45719A50811}");
  static constexpr const char* kClassName = "TIOGainOffset";

  explicit TIOGainOffset(IInterface* controller);
  ~TIOGainOffset() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOGainOffset>(); }
  const TPublishedClass* PublishedClass() const override;
  TWorkerGainOffset* WorkerGainOffset() const { return FWorkerGainOffset; }

  double GetInputOffset() override { return FWorkerGainOffset->InputOffset(); }
  double GetOutputOffset() override { return FWorkerGainOffset->OutputOffset(); }
  double GetGain() override { return FWorkerGainOffset->Gain(); }
  void SetInputOffset(double AValue) override { FWorkerGainOffset->SetInputOffset(AValue); }
  void SetOutputOffset(double AValue) override { FWorkerGainOffset->SetOutputOffset(AValue); }
  void SetGain(double AValue) override { FWorkerGainOffset->SetGain(AValue); }
  TAutoGainSetting AutoGain() const { return FWorkerGainOffset->AutoGain(); }
  // A density gain that the source's x axis does not allow stores agOff.
  void SetAutoGain(TAutoGainSetting AValue);
  bool AutoNeutralizeInputOffset() const { return FWorkerGainOffset->AutoNeutralizeCount() != 0; }
  void SetAutoNeutralizeInputOffset(bool AValue);
  // InputOffset := minus the mean of the source's current data.
  void NeutralizeInputOffset();
  bool AutoGainAllowed(TAutoGainSetting AValue);

  // With nfSummaryIfAvailable the formula, such as "2 * ( 0.5 + I ) + 1".
  QString GetName(int32_t nDepth, TNameFlags options) override;
  QString GetName() override { return TCustomMIMO::GetName(); }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  void WorkerPropertyChanged(TKXDataWorker* Sender, const QString& AItemName) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  QString ValueText(const char* item);
  TKXDataPtr CurrentSourceData();

  TWorkerGainOffset* FWorkerGainOffset;  // the block's worker, kept alive by it
  std::unique_ptr<TKxChangedEventSinkMulti> FChangedEventSinkUserInput;
};

}  // namespace ioGainOffset
