#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A memory hold as the references make them: the graph tells it from other sub-objects.

#include "signals/signal_interfaces.h"
#include "signals/tests/graph_test_objects.h"

namespace graph_test {

class TMemHoldBlock : public TBlock, public virtual IMemHold {
 public:
  using TBlock::TBlock;
  void Sample() override {}
  int32_t GetSourceLineColor() override { return -1; }
  void SetSourceLineColor(int32_t) override {}

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IMemHold::IID) return Provide<IMemHold>(this, obj);
    return TBlock::GetOwnInterface(iid, obj);
  }
};

}  // namespace graph_test
