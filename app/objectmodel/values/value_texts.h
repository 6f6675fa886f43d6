#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small value texts: versions, GUIDs, dotted addresses, integers, time stamps and reciprocals.

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

// Four 16-bit fields, the major one in the top bits.
uint64_t ParseVersionString(const QString& text);
QString VersionToString(uint64_t version);
// Interface of this area; no caller in the program yet.
QString VersionToString3(uint64_t version);
struct TVersionRecord {
  uint16_t Fields[4];  // major first
};
QString VersionRecordToString(const TVersionRecord& record);
// The four 16-bit words of value from the lowest up become major, minor, patch and build, the
// order in which the libraries return a version record in memory.
// Interface of this area; no caller in the program yet.
TVersionRecord UInt64ToVersionRecord(uint64_t value);

// Interface of this area; no caller in the program yet.
uint32_t DottedQuadToInt(const QString& text);
// Minimum widths, not the 8-4-4-4-12 form: a byte 05 gives "5".
QString GUIDToHexString(const QUuid& guid);

QString IntToStrZeroPad(int32_t value, int32_t minLength);
// Interface of this area; no caller in the program yet.
QString Int64ToString(int64_t value);
bool ReciprocalWithUncertainty(double x, double u, double& reciprocal, double& reciprocalUncertainty);

// Nanoseconds since 1970-01-01 and the run-time's days since 1899-12-30; 0 stays 0 both ways.
int64_t DateTimeToUnixNanoseconds(double dateTime);
double UnixNanosecondsToDateTime(int64_t nanoseconds);
// Interface of this area; no caller in the program yet.
double AddSecondsToDateTime(double dateTime, double seconds);
// A day count of local time as ISO 8601 text with milliseconds and the local offset, and such a
// text (with or without milliseconds) back as a local day count; none for a text that is no date and time.
QByteArray DateTimeToIsoText(double dateTime);
std::optional<double> IsoTextToDateTime(const QByteArray& text);
