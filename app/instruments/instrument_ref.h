#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Weak references to an instrument or a channel that notice when it goes away.

#include "core/objects/object_references.h"
#include "signals/settings/instrument_interfaces.h"

class TInstrumentRef : public TObjectRef {
 public:
  TInstrumentRef(IInstrument* AInstrument, bool bKeepAlive) : TObjectRef(AInstrument, bKeepAlive) {}
  // Null once the instrument is gone.
  ComPtr<IInstrument> GetInstrument() const { return QueryAs<IInstrument>(IFace()); }
  // Writing the same instrument again reconnects to it; null only disconnects.
  void SetInstrument(IInstrument* AInstrument) { SetIFace(AInstrument); }
};
