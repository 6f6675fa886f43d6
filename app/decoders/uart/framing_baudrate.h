#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The baud rate of a line found from its runs: of the bit durations that divide them into whole
// bit counts (and the snap rates near them), the rate whose words frame best. A line that frames
// as well at rates that are not one (one byte over and over: 0xFF at a rate is 0xFE at twice it,
// with idle between) does not tell its rate; the rates are named, and none is chosen.

#include "workers/worker_base.h"

#include <functional>
#include <vector>

class TWorkerSectionToSerial;

struct TFramingBaudrate {
  double Baudrate;            // NaN when no rate frames the runs, or several do alike
  std::vector<double> Alike;  // those several, lowest first
  // A rate frames the runs at so few samples a bit that the faults it shows cast doubt on every
  // word: the runs do not tell their words at any rate.
  bool TooFewSamples = false;
};

// ASnap gives the rate a measured rate snaps to (itself when none); ANear the snap rates to try
// near a measured one.
TFramingBaudrate FramingBaudrate(const TWorkerSectionToSerial& AFraming, const TKXDataPtr& ASections,
                                 int32_t AEdgeDistance, const std::function<double(double)>& ASnap,
                                 const std::vector<double>& ASnapRates);
