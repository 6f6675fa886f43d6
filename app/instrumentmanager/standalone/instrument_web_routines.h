#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window asks of a network instrument's web service: whether an open instrument can
// measure on its own, the address of its web interface, and the switch of its measuring mode.

#include "core/objects/interfaces.h"

#include <QString>

#include <cstdint>

class IInterface;
class ILibKorvexDeviceLocationServer;

// The server location of the open instrument's device-list entry, or null.
ComPtr<ILibKorvexDeviceLocationServer> InstrumentServer(IInterface* instrument);

// For an open instrument: its device-list entry's location is a network server that says so.
bool InstrumentHasStandaloneSupport(IInterface* instrument);
// "http://" and the host of a standalone instrument, or of an open instrument whose server has a
// web interface; false and an empty url otherwise.
bool GetInstrumentWebUIURL(IInterface* object, QString& url);
bool InstrumentHasWebUI(IInterface* object);

// The host of a server's web service: its address, and the web port when one is set (tests serve
// the web service elsewhere than on port 80).
QString InstrumentWebHost(uint32_t ipv4Address);
void SetInstrumentWebPort(uint16_t port);

// Lets SetStandaloneMeasuringMode reach the instruments through the web service.
void InstallStandaloneMeasuringModeRequest();
