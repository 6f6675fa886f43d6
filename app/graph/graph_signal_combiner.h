#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The group through which a graph saves and loads its traces and the processing objects between
// them as one; it keeps a link to the graph's proxy sink that goes when the proxy goes.

#include "signals/graph_signals.h"
#include "signals/signal_combiner.h"

class TObjectRef;

class TGraphSignalCombiner : public TCustomSignalCombiner, public virtual IGraphSignals {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5D8A2C47-91E3-4B6F-A0C2-7E4B1D9F3A86}");
  static constexpr const char* kClassName = "TGraphSignalCombiner";

  explicit TGraphSignalCombiner(IInterface* controller);
  ~TGraphSignalCombiner() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TGraphSignalCombiner>(); }
  const TPublishedClass* PublishedClass() const override;

  ComPtr<ISink> GetGraphSinkProxy() override;
  void SetGraphSinkProxy(ISink* proxy);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  TObjectRef* FObjectRef;
};
