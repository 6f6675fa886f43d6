#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The signal classes the bridges work with, in one place.

#include "signals/custom_source.h"
#include "signals/outputs.h"
#include "signals/signal_interfaces.h"
