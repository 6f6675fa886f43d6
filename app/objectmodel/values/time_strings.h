#pragma once
// Durations and moments typed by the user, read back into seconds.

#include <QString>

// "[-][d ]h:mm:ss[.f]", "m:ss[.f]" or a number with an optional SI prefix and the seconds unit
// ("200 ms"). Raises EConvertError for anything else.
double TimeStringToSeconds(const QString& Text);
// A calendar date and time of day ("yyyy-MM-dd hh:mm:ss[.f]") as seconds after dateTime (days
// since 1899-12-30, local clock face). Raises EConvertError for a text that is no date and time.
double SecondsStringToValue(const QString& Text, double dateTime);
