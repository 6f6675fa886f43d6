#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The application's date values (days since 30 December 1899 on the local clock face, the
// fraction is the time of day) as the data files print and store them.

#include <QDateTime>

QDateTime DateValueToDateTime(double value);
double DateTimeToDateValue(const QDateTime& time);
double NowDateValue();
