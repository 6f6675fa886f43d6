#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Taking the computer onto a network instrument's own access point, and what the computer is
// connected to meanwhile.

#include <QByteArray>
#include <QString>

#include <cstdint>

class IProgress;
class IWlanBackend;
struct TWlanConnection;

// "192.168.255.1:5450", where the instrument's server listens on its access point.
QString InstrumentAccessPointServerURL();
// Tests reach a server of their own in its place; empty returns to the instrument's address.
void SetInstrumentAccessPointServerURL(const QString& url);

// The current connection of an interface in the connected state; false otherwise or when the
// query fails. The profile's key is not read here: it is asked for only when it is to be used.
bool GetCurrentWlanConnection(IWlanBackend& wlan, const QString& interface, TWlanConnection& connection);
// Whether some interface is on the access point of the instrument with that serial number.
bool IsConnectedToInstrumentAccessPoint(uint32_t serial, QString& interface, QByteArray& ssid);
// Joins the first free interface (any interface with anyInterface) to the open access point and
// waits for its connection and an address in the access point's network, stepping the progress
// four times. Without anyInterface, the interfaces passed on the way that are connected give
// their connection as previous (a later one overwrites an earlier one).
bool ConnectToInstrumentAccessPoint(IWlanBackend& wlan, const QByteArray& ssid, TWlanConnection& previous,
                                    QString& interface, bool anyInterface, IProgress* progress);
