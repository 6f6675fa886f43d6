#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The bounded waits of the access-point setup on the computer's WLAN. Each reads at once and
// sleeps only between reads that do not yet show what it waits for; a failing read ends it.
// With a progress, each read steps it.

#include <QString>

class IProgress;
class IWlanBackend;

// At most 50 reads, 100 ms apart; true once the interface is connected.
bool WaitForInterfaceConnected(IWlanBackend& wlan, const QString& interface, IProgress* progress = nullptr);
// At most 40 reads, 250 ms apart; true once the interface's first IPv4 address lies in
// 192.168.255.0/24, the network of instruments' access points.
bool WaitForAccessPointAddress(IWlanBackend& wlan, const QString& interface, IProgress* progress = nullptr);
