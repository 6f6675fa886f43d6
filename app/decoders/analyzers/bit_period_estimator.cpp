#include "decoders/analyzers/bit_period_estimator.h"

#include <cmath>

void TPLL::addEdge(int64_t place, bool edge) {
  CANSignal.place.push_back(place);
  CANSignal.edge.push_back(edge);
}

std::optional<double> TPLL::getFrequency(double lowesNBits) {
  const size_t n = CANSignal.place.size();
  if (n < 2 || !(lowesNBits > 0) || !std::isfinite(lowesNBits)) return std::nullopt;
  TDCO& dco = FDCOProperties;
  dco.phaseDiff.assign(n - 1, 0.0);
  dco.periodLog.assign(n - 1, 0.0);
  dco.periodTime = lowesNBits;
  double sum = 0;
  size_t measured = 0;
  for (size_t i = 1; i < n; ++i) {
    const double d = static_cast<double>(CANSignal.place[i] - CANSignal.place[i - 1]);
    if (d <= 1) continue;
    // An interval shorter than half the estimate is a glitch, not a bit: it would make the
    // period 0 and every later interval a division by zero.
    const double k = std::nearbyint(d / dco.periodTime);
    if (!(k >= 1) || !std::isfinite(k)) continue;
    dco.phaseDiff[i - 1] = (d - k * dco.periodTime) / dco.periodTime;
    dco.periodTime = d / k;
    dco.periodLog[i - 1] = dco.periodTime;
    sum += dco.periodTime;
    ++measured;
  }
  if (measured == 0) return std::nullopt;
  const double average = sum / static_cast<double>(measured);
  if (!std::isfinite(average)) return std::nullopt;
  return average;
}
