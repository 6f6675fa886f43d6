/*
 * Checks that pulse data hold 64-bit lengths over a linear time base, then searches for the tick
 * in samples and scales the answer to seconds. The search collects the distinct lengths in the
 * calibration window and scores each against all pulses. The best score so far cuts later sums
 * short. No state is kept between calls, and input that cannot be judged gives no value.
 */
#include "decoders/sent/sent_tick_search.h"

#include "data/array_services.h"
#include "data/data_queries.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A calibration pulse 20 % short when the shortest pulse is a 27-tick nibble (56 × 0.8 / 27).
constexpr double kShortCalibrationPerShortestPulse = 1.6592592592592592;
// 56 × 1.2 over a nibble of 11.5 ticks.
constexpr double kLongCalibrationPerShortestPulse = 67.2 / 11.5;
constexpr double kShortestTick = 1.2e-6;  // seconds: ticks from 1.5 µs, 20 % fast
constexpr double kCalibrationTicks = 56;

// The distance of every pulse from a whole tick count, in samples; stops once above ABest.
double TickDeviation(const uint64_t* ALengths, int64_t ACount, double ATick, double ABest) {
  // With a tick of 10 samples, a length of 274 is 27.4 ticks, so it adds 0.4 × 10 = 4 samples.
  // Scaling back to samples makes the sums of different ticks comparable. A sum cut short is
  // already above ABest, so the caller rejects it.
  double sum = 0;
  for (int64_t i = 0; i < ACount; ++i) {
    const double ticks = double(ALengths[i]) / ATick;
    sum += std::fabs(ticks - std::nearbyint(ticks)) * ATick;
    if (sum > ABest) break;
  }
  return sum;
}

}  // namespace

std::optional<double> SENTTickInSamples(const uint64_t* ALengths, int64_t ACount, double AMinCalibrationSamples) {
  if (ACount < 3) return std::nullopt;
  const uint64_t shortest = *std::min_element(ALengths, ALengths + ACount);
  // A shortest pulse of 100 samples gives a window from 165 to 584 samples. The lower end never
  // falls below 56 samples, which keeps the tick at one sample or more.
  const double lowest = std::max(std::floor(double(shortest) * kShortCalibrationPerShortestPulse), kCalibrationTicks);
  const double smin = std::max(lowest, AMinCalibrationSamples);
  const double smax = std::floor(double(shortest) * kLongCalibrationPerShortestPulse);
  std::vector<uint64_t> candidates;
  for (int64_t i = 0; i < ACount; ++i)
    if (double(ALengths[i]) >= smin && double(ALengths[i]) <= smax) candidates.push_back(ALengths[i]);
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  std::optional<double> best;
  double bestDeviation = INFINITY;
  // Runs from the longest candidate down. As an equal deviation also replaces the best, the
  // shorter calibration pulse wins a tie.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    const double tick = double(*it) / kCalibrationTicks;
    const double deviation = TickDeviation(ALengths, ACount, tick, bestDeviation);
    if (deviation <= bestDeviation) {
      bestDeviation = deviation;
      best = tick;
    }
  }
  return best;
}

std::optional<double> SearchSENTClockTick(const TKXDataPtr& APulseLengths) {
  const ComPtr<IArrayNew> lengths = APulseLengths ? APulseLengths->GetArray() : nullptr;
  if (!lengths || lengths->GetElementType() != vtUInt64) return std::nullopt;
  const TKXDataPtr base = GetLinearBase(APulseLengths);
  const auto linear = QueryAs<IKXDataLinear>(base);
  const double dt = linear ? linear->GetDelta() : 0;
  // Written as a negated test so that a NaN interval is refused too.
  if (!(dt > 0) || !std::isfinite(dt)) return std::nullopt;
  const int64_t n = data_arrays::ArrayCount(lengths.get());
  if (n < 3) return std::nullopt;
  // At 1 µs per sample this is floor(1.2 × 56) = 67 samples.
  const double minCalibration = std::floor(kShortestTick / dt * kCalibrationTicks);
  const data_arrays::TArrayData raw(lengths.get());
  const std::optional<double> tick = SENTTickInSamples(raw.As<uint64_t>(), n, minCalibration);
  if (!tick) return std::nullopt;
  return *tick * dt;
}
