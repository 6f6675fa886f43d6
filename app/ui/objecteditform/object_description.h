#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The description line of an object's settings window: the members of a combined instrument
// with their signal strengths and clock state, an instrument's serial number and calibration,
// the member that a channel of a combined instrument belongs to, else the object's own text.

#include "core/objects/interfaces.h"

#include <QString>

struct TObjectDescription {
  QString Text;
  // A combined instrument of wireless members: the header grows with their count.
  bool Wireless = false;
  int32_t MemberCount = 0;
};

TObjectDescription ObjectEditFormDescription(IInterface* object);
