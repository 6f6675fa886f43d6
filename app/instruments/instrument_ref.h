#pragma once
// A weak reference to an instrument that notices when the instrument goes away.

#include "core/objects/object_references.h"
#include "signals/settings/instrument_interfaces.h"

class TInstrumentRef : public TObjectRef {
 public:
  TInstrumentRef(IInstrument* AInstrument, bool bKeepAlive) : TObjectRef(AInstrument, bKeepAlive) {}
  // Null once the instrument is gone.
  ComPtr<IInstrument> GetInstrument() const { return QueryAs<IInstrument>(IFace()); }
};
