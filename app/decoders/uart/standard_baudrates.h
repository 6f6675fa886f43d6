#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The standard baud rates: the rates an automatic baud-rate detection snaps to, and the allowed
// set of the serial analyzer's rate.

#include <vector>

const std::vector<double>& StandardBaudrates();
