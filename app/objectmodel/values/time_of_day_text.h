#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A nanosecond time stamp shown as its time of day.

#include <QString>

#include <cstdint>

// "-" for a count that is not positive; otherwise "hh:mm:ss" (hours of the day), followed, when
// ADecimals > 0, by a point and the first ADecimals (at most nine) digits of the second's fraction.
// -1 rounds the seconds down to tens, -2 gives "hh:mm", -3 rounds its minutes down to tens and
// anything lower gives the hours alone.
QString DurationToClockString(int64_t ANanoseconds, int32_t ADecimals);
// "yyyy-MM-dd hh:mm:ss.fffffffff" of nanoseconds since 1970-01-01 00:00 UTC; "-" for 0.
// Interface of this area; no caller in the program yet.
QString UnixNanosecondsToString(int64_t ANanoseconds);
