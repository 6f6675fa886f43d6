#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The cutoff, centre and bandwidth items the frequency filter blocks share: which of them a
// response uses, the summary name built from them and the watch on what the user types into them.

#include "signals/signal_interfaces.h"

#include <QString>

class TKxChangedEventSinkMulti;
class TKxInterfaceItemListObjectForward;

// Band pass and band stop use the centre and bandwidth; the others the cutoff frequency.
bool IsBandFilterResponse(TFilterIIRResponse response);
// The cutoff frequency, or the centre with the bandwidth, as the items show them; short drops the spaces.
QString FilterFrequencySummary(TKxInterfaceItemListObjectForward* items, bool band, bool shortForm);
// Connects the sink to the user-input state of the three frequency items.
void WatchFrequencyUserInput(TKxChangedEventSinkMulti* sink, TKxInterfaceItemListObjectForward* items);
