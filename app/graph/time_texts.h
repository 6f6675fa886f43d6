#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Durations and moments as the time axes write them.

#include <QString>

#include <cstdint>

// Flag of TimeSpanToString: write the seconds unit behind texts below one second.
inline constexpr uint32_t kTimeSpanWithUnit = 1;
// Flag of TimeSpanToString: a tab instead of the blank before the prefix (clipboard columns).
inline constexpr uint32_t kTimeSpanTabSeparator = 2;

// Below one second engineering notation (trimmed, or with the seconds unit under
// kTimeSpanWithUnit); from one second on "m:ss", "h:mm:ss" or "d h:mm:ss" with the fraction of a
// second that the resolution needs.
QString TimeSpanToString(double seconds, double resolution, int32_t minDigits, uint32_t flags);
// The calendar date and time of day of dateTime (days since 1899-12-30, local time) plus
// seconds, with the fraction of a second that the resolution needs.
QString AbsoluteTimeToString(double dateTime, double seconds, double resolution);
