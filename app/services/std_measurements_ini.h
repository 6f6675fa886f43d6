#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A set of standard measurements in an INI section: one Boolean key per member.

#include "core/objects/shared_records.h"

#include <QString>

class TMemIniFile;

// The member's key; smDutyCycleInverted has its own, "SignalDutyCycleInverted".
QString StdMeasurementIniKey(TStdMeasurement member);
// Keys that are missing or no Boolean take the default's member. Without its own key,
// smDutyCycleInverted follows "SignalDutyCycle", as files written with one shared key mean.
TStdMeasurements IniReadStdMeasurements(const TMemIniFile& ini, const QString& section, TStdMeasurements defaults);
// Writes every member not in notAllowed, both duty-cycle keys included.
void IniWriteStdMeasurements(TMemIniFile& ini, const QString& section, TStdMeasurements set,
                             TStdMeasurements notAllowed);
// IniReadStdMeasurements on the shared application INI store.
TStdMeasurements ReadStdMeasurements(const QString& section, TStdMeasurements defaults);
