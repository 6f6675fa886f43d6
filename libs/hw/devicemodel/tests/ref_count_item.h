// SPDX-License-Identifier: GPL-3.0-or-later
// The plainest handle-addressed object: the rules that every such object
// follows, with nothing of its own.
#pragma once

#include "devicemodel/removable.h"

namespace korvex::hw {

class RefCountItem : public AbstractRefCountObject {};

}  // namespace korvex::hw
