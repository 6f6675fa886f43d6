#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a time stamp in nanoseconds since 1970-01-01 00:00:00: "yyyy-mm-dd hh:mm:ss.nnnnnnnnn",
// "-" for 0 (no time stamp).

#include <QString>

#include <cstdint>

QString TimeStampToText(int64_t nanoseconds);
