#pragma once
// Instrument channels that can trigger answer this interface. The graph only asks whether a
// source has it: such a channel keeps its own pre-samples and places its start on the
// instrument's time axis.

#include "core/objects/common_interfaces.h"

class IChannelTrigger : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{3D43D05D-6A21-4FD8-9BA6-87239693561D}");
};
