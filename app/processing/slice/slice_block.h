#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The block around the slice worker. The graph view makes one per visible trace with the span
// between its cursors as range, so that only the visible part of each trace is saved.

#include "processing/workerblocks/custom_worker_siso.h"
#include "signals/signal_interfaces.h"

class TWorkerSlice;

class TIOSlice : public TCustomWorkerSISO, public virtual ISlice {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{C176EFFB-E5B0-4A9B-9BEA-90A467B3C4B1}");
  static constexpr const char* kClassName = "TIOSlice";

  explicit TIOSlice(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOSlice>(); }

  // The range takes effect at the next change of the source.
  TKXDataPtr GetRange() override;
  void SetRange(const TKXDataPtr& AValue) override;
  bool GetIsNameTransparent() override { return IsNameTransparent(); }
  void SetIsNameTransparent(bool AValue) override { TCustomWorkerSISO::SetIsNameTransparent(AValue); }
  void SetAlias(const QString& AValue) override { TCustomWorkerSISO::SetAlias(AValue); }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  TWorkerSlice* FWorkerSlice;  // the block's worker, kept alive by it
};
