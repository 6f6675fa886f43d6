#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The icons of channel connectors (a BNC socket, a pair of banana sockets) in the colour of the
// channel.

#include "coregui/objects/colored_resource_generator.h"
#include "coregui/routines/colour_routines.h"

enum class TConnectorIcon : uint8_t { BNC, DualBanana };

class TImageGeneratorConnector : public TImageGeneratorColoredResourceEMF {
 public:
  TImageGeneratorConnector(TConnectorIcon icon, TColor color);
};
