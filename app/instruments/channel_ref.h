#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A weak reference to a channel that notices when the channel goes away.

#include "core/objects/object_references.h"
#include "signals/settings/instrument_interfaces.h"

class TChannelRef : public TObjectRef {
 public:
  TChannelRef(IChannel* AChannel, bool bKeepAlive) : TObjectRef(AChannel, bKeepAlive) {}
  // Null once the channel is gone.
  ComPtr<IChannel> GetChannel() const { return QueryAs<IChannel>(IFace()); }
  // Writing the same channel again reconnects to it; null only disconnects.
  void SetChannel(IChannel* AChannel) { SetIFace(AChannel); }
};
