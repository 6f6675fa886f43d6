#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The names of network instruments' own access points: "Korvex-" + model short name + "-" +
// serial number, the serial number in decimal within 32 bits and at most 10 digits.

#include <QByteArray>

#include <cstdint>

struct TNodeData;

bool IsInstrumentAccessPointName(const QByteArray& ssid);
// The serial number written without leading zeros, as the instrument names its access point.
bool IsAccessPointOfSerial(const QByteArray& ssid, uint32_t serial);
// The serial number of an instrument access point's name, 0 for any other name.
uint32_t AccessPointSerial(const QByteArray& ssid);
// Fills name, serial number and image of an access point's node from its sSSID; a model the
// table does not know keeps no name and image 340.
void ParseAccessPointName(TNodeData& data);
