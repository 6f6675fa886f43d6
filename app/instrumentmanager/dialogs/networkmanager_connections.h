#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// NetworkManager's connections (its profiles): their settings, the one a profile name means, and
// the settings of the connection to an open access point.

#include "instrumentmanager/dialogs/networkmanager_bus.h"

namespace networkmanager {

inline constexpr char kConnectionSection[] = "connection";
inline constexpr char kWirelessSection[] = "802-11-wireless";
inline constexpr char kWirelessSecuritySection[] = "802-11-wireless-security";

bool ConnectionSettings(const TBus& bus, const QString& connection, TConnectionSettings& settings);
// The connection whose name is the profile, a Wi-Fi one before any other of that name.
bool FindConnection(const TBus& bus, const QString& profile, QString& connection);

// Infrastructure mode without security, never started by itself, IPv4 by DHCP without the
// default route (only the access point's own subnet goes through it), no IPv6.
TConnectionSettings OpenNetworkSettings(const QByteArray& ssid);

}  // namespace networkmanager
