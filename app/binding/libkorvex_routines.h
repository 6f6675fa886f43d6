#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The library's flat conventions as the application's own types: the counted start and stop,
// UTF-8 texts and arrays copied by two calls, packed dates and version records.

#include "binding/libkorvex_api.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>

// korvex_hw_init on the first use of the process, korvex_hw_fini when the last use ends.
void InitializeLibKorvexHw();
void FinalizeLibKorvexHw();

// Holds one use of the library for its lifetime.
class TLibKorvexHwUse {
 public:
  TLibKorvexHwUse() { InitializeLibKorvexHw(); }
  ~TLibKorvexHwUse() { FinalizeLibKorvexHw(); }
  TLibKorvexHwUse(const TLibKorvexHwUse&) = delete;
  TLibKorvexHwUse& operator=(const TLibKorvexHwUse&) = delete;
};

QString KorvexHwGetLastStatusStr();
QString KorvexHwDeviceListItemOpenedBy(korvex_hw_handle item, uint32_t deviceType);
QString KorvexHwDeviceListItemGetName(korvex_hw_handle item);
QString KorvexHwDeviceListItemGetNameShort(korvex_hw_handle item);
QString KorvexHwDeviceListItemCombinedGetName(korvex_hw_handle item, uint32_t serialNumber);
QString KorvexHwDeviceListItemCombinedGetNameShort(korvex_hw_handle item, uint32_t serialNumber);
QString KorvexHwDeviceListItemCombinedGetNameShortest(korvex_hw_handle item, uint32_t serialNumber);
QString KorvexHwDeviceGetIPAddress(korvex_hw_handle device);
QString KorvexHwDeviceGetName(korvex_hw_handle device);
QString KorvexHwDeviceGetNameShort(korvex_hw_handle device);
QString KorvexHwDeviceGetNameShortest(korvex_hw_handle device);
QString KorvexHwServerGetURL(korvex_hw_handle server);
QString KorvexHwServerGetIPAddress(korvex_hw_handle server);
QString KorvexHwServerGetName(korvex_hw_handle server);
QString KorvexHwServerGetDescription(korvex_hw_handle server);
QString KorvexHwServerGetVersion(korvex_hw_handle server);

QList<uint8_t> KorvexHwGetConfig();
QList<uint32_t> KorvexHwDeviceListItemGetContainedSerialNumbers(korvex_hw_handle item);
QList<double> KorvexHwChannelGetBandwidths(korvex_hw_handle device, uint16_t channel);
QList<double> KorvexHwChannelGetRangesEx(korvex_hw_handle device, uint16_t channel, uint64_t coupling);
QList<uint8_t> KorvexHwGetResolutions(korvex_hw_handle device);
QList<double> KorvexHwGetClockSourceFrequenciesEx(korvex_hw_handle device, uint32_t clockSource);
QList<double> KorvexHwGetClockOutputFrequenciesEx(korvex_hw_handle device, uint32_t clockOutput);

// Midnight of the packed day (year in bits 0-15, month 16-23, day 24-31); a null date-time
// when a part is 0. An impossible date raises EConvertError.
QDateTime KorvexHwDateToDateTime(uint32_t packedDate);
bool KorvexHwVersionIsSet(const korvex_hw_version& version);
