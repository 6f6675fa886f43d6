#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One wrapper per service request that the library answers through korvex_hw_object_io. The
// debug-value requests raise ELibKorvexError when refused; every other wrapper answers a refusal
// with a neutral value, so that instruments and servers that lack a request lack the feature.

#include <libkorvex-hw.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

uint32_t HiddenGetDebugValueCount(korvex_hw_handle device);
QString HiddenGetDebugValueName(korvex_hw_handle device, uint32_t index);
int64_t HiddenGetDebugValue(korvex_hw_handle device, uint32_t index);
// The value now in effect.
int64_t HiddenSetDebugValue(korvex_hw_handle device, uint32_t index, int64_t value);
int64_t HiddenGetDebugValueMin(korvex_hw_handle device, uint32_t index);
int64_t HiddenGetDebugValueMax(korvex_hw_handle device, uint32_t index);

// Major in the high half, build in the low half.
uint32_t HiddenGetFirmwareVersion(korvex_hw_handle device);
// Major in the high half, minor in the low half.
uint32_t HiddenGetPCBVersion(korvex_hw_handle device);
// Binary-coded decimal.
uint16_t HiddenGetUSBVersion1(korvex_hw_handle device);
uint16_t HiddenGetUSBVersion2(korvex_hw_handle device);
double HiddenGetGeneratorEdgeTimeMin(korvex_hw_handle generator);
void HiddenSetFX3ForceUSB2(bool value);
// Packed versions of the instrument's components.
QList<uint64_t> HiddenGetComponentVersions(korvex_hw_handle device);
korvex_hw_version HiddenGetFX3FirmwareVersion(korvex_hw_handle device);
korvex_hw_version HiddenGetFX2FirmwareVersion(korvex_hw_handle device);

// True when the instrument has a switchable fan; forcedOn then tells whether it is forced on.
bool HiddenGetForceFanOn(korvex_hw_handle device, bool& forcedOn);
void HiddenSetForceFanOn(korvex_hw_handle device, bool value);

bool HiddenChannelHasEMI(korvex_hw_handle device, uint16_t channel);
bool HiddenHasADCSpurCompensation(korvex_hw_handle device);
uint16_t HiddenGetADCOffsetBranchCount(korvex_hw_handle device);
uint16_t HiddenGetADCGainBranchCount(korvex_hw_handle device);

// Signal strength of a member of a combined wireless instrument; NaN when unknown.
double HiddenGetRSSI(korvex_hw_handle device, uint32_t serialNumber);
bool HiddenIsClockSynchronized(korvex_hw_handle device);

// The library version that runs on a network server; the extra text stays empty.
korvex_hw_version HiddenServerGetLibKorvexVersion(korvex_hw_handle server);
QString HiddenServerGetLibKorvexVersionExtra(korvex_hw_handle server);
bool HiddenServerIsSingleDeviceServer(korvex_hw_handle server);
bool HiddenServerHasWiFi(korvex_hw_handle server);
bool HiddenServerHasWebUI(korvex_hw_handle server);
bool HiddenServerHasStandaloneSupport(korvex_hw_handle server);
// The same server option as a byte.
void HiddenServerSetFlag(korvex_hw_handle server, uint8_t value);

// One access point as a network instrument sees it.
struct TLibKorvexSrvWiFiAccessPoint {
  char SSID[32];       // zero-padded, no terminator when 32 long
  char BSSID[32];      // the hardware address as text, padded likewise
  uint32_t Values[5];  // security flags and radio values
};
static_assert(sizeof(TLibKorvexSrvWiFiAccessPoint) == 84);
using TLibKorvexSrvWiFiAccessPointArray = QList<TLibKorvexSrvWiFiAccessPoint>;
QString AccessPointText(const char (&field)[32]);

// The instrument's join result; an empty password goes as a null pointer.
uint8_t HiddenServerWiFiConnect(korvex_hw_handle server, const QString& ssid, const QString& password);
// The name and password as the bytes they are, with no copy made here.
uint8_t HiddenServerWiFiConnectA(korvex_hw_handle server, const QByteArray& ssid, const QByteArray& password);
bool HiddenServerGetWiFiAccessPoints(korvex_hw_handle server, TLibKorvexSrvWiFiAccessPointArray& accessPoints);
bool HiddenServerGetWiFiConnectedAccessPoint(korvex_hw_handle server, TLibKorvexSrvWiFiAccessPoint& accessPoint);
bool HiddenServerWiFiDisconnect(korvex_hw_handle server);
