#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Values of the legacy INI files (".GEG" headers, ".SET" settings): real numbers in the
// application's number format, any value that does not convert giving the default.

#include <QString>

class TMemIniFile;

double ReadLegacyFloat(const TMemIniFile& AIni, const QString& ASection, const QString& AKey, double ADefault);
// The text's day count of local time read with the user's date format (or ISO 8601); false for
// a text that is no date and time.
bool TryLegacyDateTime(const QString& AText, double& ADateTime);
