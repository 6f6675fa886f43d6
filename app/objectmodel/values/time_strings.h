#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Durations and moments typed by the user, read back into seconds.

#include <QString>

#include <cstdint>

// A number or expression, with an optional seconds unit ("200 ms"), or one of the clock forms
// "m:ss", "h:mm:ss" and "Nd h:mm:ss", each with an optional fraction and leading minus. A single
// last character after the clock fields is not examined ("1:3a" reads as 63 seconds). Raises
// Exception "Invalid format" for anything else.
double TimeStringToSeconds(const QString& Text);
// Reads the decimal digits at position (0-based) and moves past them. False when there are none
// or when the run does not fit into 64 bits.
bool ReadDigits(const QString& Text, qsizetype& position, int64_t& value);
// A calendar date and time of day ("yyyy-MM-dd hh:mm:ss[.f]") as seconds after dateTime (days
// since 1899-12-30, local clock face). Raises EConvertError for a text that is no date and time.
double SecondsStringToValue(const QString& Text, double dateTime);
