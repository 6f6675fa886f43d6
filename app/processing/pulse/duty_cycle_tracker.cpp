/*
 * Process runs a three-state machine once over the block and fills the output behind the scan
 * position, because a period's value is known only when the period has ended. With inStream set it
 * resumes from the members that the previous call stored at its end, so the blocks of a stream
 * must arrive in order. TimeOutSamples converts a time-out into the count that the settings carry.
 */
#include "processing/pulse/duty_cycle_tracker.h"

#include <algorithm>
#include <cmath>
#include <limits>

int64_t TimeOutSamples(double ATimeOut, double ASampleFrequency) {
  if (ATimeOut == -1 || ATimeOut == 0) return int64_t(ATimeOut);
  // Computed in floating point and held in range before it becomes a count: an infinite or huge
  // time-out never reaches an undefined conversion.
  const double samples = std::ceil(ASampleFrequency * ATimeOut);
  // The negated test also catches a NaN product.
  if (!(samples >= 1)) return 1;
  if (!(samples < 0x1p63)) return std::numeric_limits<int64_t>::max();
  return int64_t(samples);
}

void TDutyCycleTracker::Process(const double* p, int64_t n, const TDutySettings& settings, bool inStream, double* out) {
  // Level 2 with hysteresis 0.1 means active from 2.05 up and inactive below 1.95; a sample in
  // between is neither and counts for the phase in progress.
  const double upper = settings.Level + settings.Hysteresis / 2, lower = settings.Level - settings.Hysteresis / 2;
  const bool normal = settings.DutyType == dtNormal;
  const auto isActive = [&](double x) { return normal ? x >= upper : x <= lower; };
  const auto isInactive = [&](double x) { return normal ? x < lower : x > upper; };
  const int64_t T = settings.TimeOutSamples;

  int64_t pos = 0, written = 0, active = 0, inactive = 0, period = 0, A = 0;
  double value = 0, f = 2;
  TDutyState phase;
  if (!inStream) {
    FState = dsOff;
    FLastPeriodTimeoutValid = false;
    value = n > 0 && isActive(p[0]) ? 100 : 0;
    phase = dsOff;
  } else {
    inactive = FInActive;
    active = FActive;
    period = FLastPeriod;
    A = FLastPeriodTimeout;
    value = FDutyCycle;
    f = 1;
    phase = FState;
  }
  const auto fill = [&](int64_t to, double x) {
    for (int64_t i = std::max<int64_t>(written, 0); i < std::min(to, n); ++i) out[i] = x;
  };
  const auto limitFrom = [&](int64_t s) {
    // Even a fixed time-out waits for the first measured period. Comparing the span with the
    // samples left keeps s + span from overflowing.
    if (T == 0 || !FLastPeriodTimeoutValid) return n;
    const int64_t span = T == -1 ? std::max<int64_t>(A, 1) : T;
    return span >= n - s ? n : s + span;
  };
  const auto measurePeriod = [&] {
    period = active + inactive;
    // A first period of 100 gives 150; a following 120 gives 135 + 18 = 153, so the value settles
    // at 1.5 periods. A period of 31 or less would then leave it unchanged.
    if (!FLastPeriodTimeoutValid) {
      A = int64_t(std::nearbyint(1.5 * double(period)));
      FLastPeriodTimeoutValid = true;
    } else if (double(period) > std::nearbyint(0.2 * double(A))) {
      // 0.15000000000000002 is what 1.5 * 0.1 gives in 64-bit arithmetic.
      A = int64_t(std::nearbyint(0.9 * double(A) + 0.15000000000000002 * double(period)));
    }
    value = 100 * double(active) / double(period);
  };
  const auto scanTo = [&](int64_t limit, bool forActive) {
    while (pos < limit && !(forActive ? isActive(p[pos]) : isInactive(p[pos]))) ++pos;
  };

  bool done = false;
  while (!done) {
    switch (phase) {
      case dsOff: {
        active = inactive = 0;
        // An active phase already under way has an unknown start, so measuring begins with the
        // next one.
        scanTo(n, false);
        scanTo(n, true);
        if (pos == n) {
          done = true;
          break;
        }
        int64_t s = pos;
        scanTo(n, false);
        active = pos - s;
        if (pos == n) {
          phase = dsActive;
          done = true;
          break;
        }
        s = pos;
        scanTo(n, true);
        inactive = pos - s;
        if (pos == n) {
          phase = dsInActive;
          done = true;
          break;
        }
        // In a new stream f is 2, so the first result also covers one period length before its
        // own: active from 10, inactive from 13 and active again at 20 gives g = 0, and 30 % fills
        // samples 0 to 19.
        const int64_t g = pos - int64_t(f) * (active + inactive);
        fill(g, value);
        written = std::max(g, written);
        f = 1;
        measurePeriod();
        active = inactive = 0;
        fill(pos, value);
        written = pos;
        phase = dsActive;
        break;
      }
      case dsActive: {
        const int64_t s = pos, limit = limitFrom(s);
        scanTo(limit, false);
        if (pos < n && pos == limit) {
          value = 100;  // stuck active
          fill(pos, value);
          written = pos;
          active = inactive = 0;
          break;
        }
        active += pos - s;
        if (pos == n)
          done = true;
        else
          phase = dsInActive;
        break;
      }
      case dsInActive: {
        const int64_t s = pos, limit = limitFrom(s);
        scanTo(limit, true);
        if (pos < n && pos == limit) {
          // With 3 active and 15 inactive samples this is 16.7 %; the cleared counts make the next
          // expiry give 0.
          value = 100 * double(active) / double(active + inactive + (pos - s));  // stuck inactive
          fill(pos, value);
          written = pos;
          active = inactive = 0;
          break;
        }
        inactive += pos - s;
        if (pos == n) {
          done = true;
          break;
        }
        measurePeriod();
        active = inactive = 0;
        fill(pos, value);
        written = pos;
        phase = dsActive;
        break;
      }
    }
  }
  FState = phase;
  FInActive = inactive;
  FActive = active;
  FLastPeriod = period;
  FLastPeriodTimeout = A;
  FDutyCycle = value;
  // Samples of the unfinished period keep the last value; the next block does not revise them.
  fill(n, value);
}
