#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A plain list of sinks that an object presents as its own inputs (a graph presents its lines
// through one).

#include "core/objects/hide_object.h"
#include "signals/source_sink.h"

#include <vector>

class TCustomSinkContainer : public TInterfacedHideObject, public virtual ISinkContainer {
 public:
  explicit TCustomSinkContainer(IInterface* controller) : TInterfacedHideObject(controller) {}

  // A sink that is listed already is not listed twice.
  void Add(ISink* sink);
  ComPtr<ISink> GetSink(int32_t index) override;
  int32_t GetSinkCount() override { return int32_t(FSinkList.size()); }
  // Compared as ISink; -1 when absent.
  int32_t IndexOfSink(ISink* sink) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  std::vector<ComPtr<ISink>> FSinkList;
};
