/*
 * Works in steps that share no state: crossing times for each signal, a mean period from those
 * times, the mean delay between paired crossings, and its conversion to a unit. The caller passes
 * A's period on to the pairing.
 */
#include "analysis/measurements/phase_crossings.h"

#include "analysis/filters/math_status.h"
#include "objectmodel/values/unit_constants.h"

#include "libkorvex-m.h"

#include <cmath>

namespace {
struct TTriggerState {
  // Frees the search state on every way out, also when CheckMathStatus throws.
  void* State = nullptr;
  ~TTriggerState() { korvex_m_state_free(&State); }
};
}  // namespace

std::vector<double> RisingCrossingTimes(const double* ASamples, uint64_t ACount, double ALevel, double AHysteresis,
                                        double AFirstTime, double ASampleFrequency) {
  std::vector<double> times;
  TTriggerState search;
  uint64_t position = 0;
  for (;;) {
    // Each call goes on from position with the state of the call before; a position at the end
    // means no further hit.
    CheckMathStatus(
        korvex_m_trigger_edge_rising_f64(ASamples, ACount, ALevel - AHysteresis, ALevel, &position, &search.State));
    if (position >= ACount) break;
    // The search needs a sample below the arm level first, so a hit has one before it.
    if (position > 0) {
      const double before = ASamples[position - 1], at = ASamples[position];
      // With level 0, a sample of -1 at index 4 and 3 at index 5 give a fraction of 0.25, so the
      // crossing lies 4.25 samples after the first.
      const double fraction = (ALevel - before) / (at - before);
      times.push_back(AFirstTime + (double(position) - 1 + fraction) / ASampleFrequency);
    }
    ++position;
  }
  return times;
}

double CrossingPeriod(const std::vector<double>& ACrossings) {
  if (ACrossings.size() < 2) return 0;
  // The inner crossings cancel out: 1, 3 and 5 give (5 - 1) / 2 = 2.
  const double period = (ACrossings.back() - ACrossings.front()) / double(ACrossings.size() - 1);
  return period > 0 ? period : 0;
}

std::optional<double> MeanDelayFraction(const std::vector<double>& A, const std::vector<double>& B, double APeriodA) {
  size_t j = 0, i = 0;
  if (A.empty() || B.empty()) return std::nullopt;
  // Skips early crossings of the list that starts first. With period 1, A from 10 and B at 9.2 and
  // 10.2, B's 9.2 lies before 9.5 and is dropped, so 10.2 pairs with 10.
  if (A[0] > B[0])
    while (i < B.size() && B[i] < A[0] - APeriodA / 2) ++i;
  else
    while (j < A.size() && A[j] < B[0] - APeriodA / 2) ++j;
  if (i >= B.size() || j >= A.size()) return std::nullopt;
  double sum = 0;
  size_t pairs = 0;
  // The check above leaves at least one pair, so the count divided by is not 0.
  for (; i < B.size() && j < A.size(); ++i, ++j, ++pairs) sum += B[i] - A[j];
  return sum / (APeriodA * double(pairs));
}

double PhaseInUnit(double AFraction, const QString& AUnit) {
  if (AUnit == UnitDegree) return 360 * AFraction;
  if (AUnit == UnitRadian) return 2 * M_PI * AFraction;
  if (AUnit == UnitPiRadian) return 2 * AFraction;
  if (AUnit.isEmpty()) return std::cos(2 * M_PI * AFraction);
  return AFraction;
}
