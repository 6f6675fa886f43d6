#pragma once
// A nanosecond time stamp shown as its time of day.

#include <QString>

#include <cstdint>

// "-" for a count that is not positive; otherwise "hh:mm:ss" (hours of the day), followed, when
// ADecimals > 0, by a point and the first ADecimals (at most nine) digits of the second's fraction.
QString NanosecondsToTimeText(int64_t ANanoseconds, int32_t ADecimals);
