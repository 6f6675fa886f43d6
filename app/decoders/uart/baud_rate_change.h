#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A change of a line's baud rate mid-record, as the detection found it.

#include <cstdint>

struct TBaudrateChange {
  int64_t Sample;   // where the words at the new rate begin: a start edge
  double Baudrate;  // the rate from there on; NaN when none was found
};
