#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The clipper the generator window scales its displayed waveforms with: the clipper worker run
// on its source's data. It answers IClipper and carries the class identity of the registered
// clipper, but is made directly and not catalogued.

#include "analysis/shaping/clipper_worker.h"
#include "processing/workerblocks/custom_worker_siso.h"
#include "signals/signal_interfaces.h"

namespace ioClipper {

class TIOClipper : public TCustomWorkerSISO, public virtual IClipper {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{D6E8AB04-403B-4C1F-8C06-220B9B418252}");
  static constexpr const char* kClassName = "TIOClipper";

  explicit TIOClipper(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOClipper>(); }
  const TPublishedClass* PublishedClass() const override;

  double GetMinLimit() override { return FWorkerClipper->ClipMin(); }
  void SetMinLimit(double AValue) override { SetClipBounds(AValue, FWorkerClipper->ClipMax()); }
  double GetMaxLimit() override { return FWorkerClipper->ClipMax(); }
  void SetMaxLimit(double AValue) override { SetClipBounds(FWorkerClipper->ClipMin(), AValue); }
  // Ignored unless rMin < rMax; new bounds reprocess the current input.
  void SetClipBounds(double rMin, double rMax) override;
  QVariant GetLimits() const;
  void SetLimits(const QVariant& value);
  QString GetLimitsUnit();

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  TWorkerClipper* FWorkerClipper;  // the block's worker, kept alive by it
};

}  // namespace ioClipper
