#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The text that describes an instrument: its name, serial number, calibration date and
// versions, and for a hardware-library instrument its USB and network details, library and
// configuration, battery and the parts it contains; a combined instrument lists its members
// two blanks deeper.

#include <QString>
#include <QStringList>

class IKXDevice;

// Appends the instrument's lines, each after indent.
void AddInstrumentInfo(IKXDevice* device, QStringList& lines, const QString& indent = QString());
// The short names of the parts of a combined instrument; empty for any other.
QStringList GetCombinedInstrumentNames(IKXDevice* device);
// The "ExtendedInstrumentInfo" switch of section "LibKorvex": versions of the instrument's parts.
bool GetExtendedInstrumentInfo();
