#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether object trees list a container's outputs one by one as children.

#include "signals/source_sink.h"

// True unless the object is a processing block with at most one output and a fixed number of
// outputs, which is shown as a single node.
// Interface of this area; no caller in the program yet.
bool ListOutputsSeparately(ISourceContainer* container);
