#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The EMI block's outputs: the block's data outputs, which tell the block when a sink connects
// or disconnects, so that the zoom binding and the limit-line switches follow them.

#include <functional>

#include "workers/bridges/data_outputs.h"

class TEMIOutput : public TKXDataOutputDual {
 public:
  using TKXDataOutputDual::TKXDataOutputDual;
  std::function<void(TEMIOutput* Sender)> OnSinksChanged;

 protected:
  void SinkConnected() override {
    TKXDataOutputDual::SinkConnected();
    if (OnSinksChanged) OnSinksChanged(this);
  }
  void SinkDisconnected() override {
    TKXDataOutputDual::SinkDisconnected();
    if (OnSinksChanged) OnSinksChanged(this);
  }
};
