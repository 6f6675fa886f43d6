#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Gives one channel the next trigger of another, in the same or another instrument.

#include "signals/settings/trigger_interfaces.h"

// Copies the next-level channel trigger settings (kind, levels, hystereses, conditions) and the
// source's membership of its instrument's OR and AND source masks. With disableSource the source
// channel stops triggering. Both triggers must belong to channels of triggering instruments
// (EOleError otherwise); settings that cannot be read are skipped.
void CopyTriggerSettings(IChannelTrigger* source, IChannelTrigger* dest, bool disableSource);
