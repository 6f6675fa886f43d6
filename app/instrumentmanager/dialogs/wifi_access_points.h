#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the WLAN setup dialog shows of an access point a network instrument reports.

#include <QString>

#include <cstdint>

struct TLibKorvexSrvWiFiAccessPoint;

// 0 to 4 bars of a strength; -1 (no bars) for a strength that is no number.
int32_t SignalBars(float strength);
// The check mark for a frequency in the 5 GHz band, else empty.
QString Band5GHzMark(float frequency);
// KXID_NONE for an open network, else "WEP", "WPA", "WPA2" and "Enterprise" as they apply.
QString SecurityText(uint32_t flags, uint32_t wpaFlags, uint32_t rsnFlags);

// The fields of the record as the library writes it: the network name first.
QString AccessPointSSID(const TLibKorvexSrvWiFiAccessPoint& record);
uint32_t AccessPointFlags(const TLibKorvexSrvWiFiAccessPoint& record);
uint32_t AccessPointWpaFlags(const TLibKorvexSrvWiFiAccessPoint& record);
uint32_t AccessPointRsnFlags(const TLibKorvexSrvWiFiAccessPoint& record);
float AccessPointFrequency(const TLibKorvexSrvWiFiAccessPoint& record);
float AccessPointStrength(const TLibKorvexSrvWiFiAccessPoint& record);
