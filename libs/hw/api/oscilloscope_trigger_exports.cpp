// SPDX-License-Identifier: GPL-3.0-or-later
// The oscilloscope-wide trigger settings: whether there is a trigger, its
// delay and its time-out.
#include <cmath>

#include "api/oscilloscope_export_frame.h"
#include "hardware/verifiers/same_value.h"

using namespace korvex::hw;
using namespace korvex::hw::scope_api;

namespace {

// -1 within 2^-52 relative waits forever; NaN and every other negative
// time-out mean nothing.
bool isValidTimeout(double timeout) {
  // NaN would fail both comparisons below as well; the early return states the refusal outright.
  if (std::isnan(timeout)) return false;
  // Zero and up pass by the first comparison alone. For -1 the second gives 0 <= 2^-52 and passes;
  // for -1.5 it gives 0.5 against 1.5 * 2^-52 and fails.
  return timeout >= 0 || std::fabs(timeout + 1) <= std::ldexp(1.0, -52) * std::max(std::fabs(timeout), 1.0);
}

// NaN compares false and is refused along with negative delays, while -0.0 equals zero and passes.
// No upper limit is checked here; a delay that is too long is left to the scope's set and verify
// methods.
bool isValidDelay(double delay) { return delay >= 0; }

// Callers go on to use the trigger without a test of their own, so this has to come first in each
// lambda that needs one.
void requireTrigger(const Oscilloscope& scope) {
  if (!scope.hasTrigger()) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
}

// The trigger is asked for first, so a scope without one is never asked about its delay.
void requireDelay(const Oscilloscope& scope) {
  if (!scope.hasTrigger() || !scope.hasTriggerDelay()) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
}

// The mode and sample rate of an _ex query, in the order the checks apply.
int32_t exMode(const Oscilloscope& scope, uint32_t measureMode, double sampleRate) {
  // The scope's own methods take this index, not the value the caller passed, so it has to be
  // worked out before anything else is asked.
  const int32_t mode = supportedMeasureModeIndex(scope, measureMode);
  // Written as a negation so that NaN is refused together with zero and negative rates.
  if (!(sampleRate > 0)) fail(KORVEX_HW_STATUS_INVALID_VALUE);
  if (!scope.hasTriggerEx(mode)) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return mode;
}

// The given mode must have a delay at the given rate.
int32_t exDelayMode(const Oscilloscope& scope, uint32_t measureMode, double sampleRate) {
  // This runs first because the query for the largest delay needs a mode index and a sample rate
  // already known to be above zero.
  const int32_t mode = exMode(scope, measureMode, sampleRate);
  // A largest delay of zero counts as having no delay, so the caller gets a status and not a range
  // with nothing in it.
  if (!(scope.getTriggerDelayMaxEx(mode, sampleRate) > 0)) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return mode;
}

// Passes the result through unchanged and only adds a status when it differs from the request:
// asked 0.3 and given 0.25, it returns 0.25 with VALUE_MODIFIED. Equal values leave the status
// alone.
double reportModified(double result, double requested) {
  if (!isSameValue(result, requested)) setLastStatus(KORVEX_HW_STATUS_VALUE_MODIFIED);
  return result;
}

}  // namespace

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_has_trigger(korvex_hw_handle handle) {
  // A missing trigger is an ordinary answer here, so requireTrigger is not used.
  return withScope(handle, false, [](Oscilloscope& s) { return s.hasTrigger(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_has_trigger_ex(korvex_hw_handle handle, uint32_t measure_mode) {
  // The answer rests on the measure mode alone: true for the block mode index, false for another
  // index.
  return withScope(handle, false,
                   [&](Oscilloscope& s) { return supportedMeasureModeIndex(s, measure_mode) == kMeasureModeBlock; });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_get_timeout(korvex_hw_handle handle) {
  return withScope(handle, 0.0, [](Oscilloscope& s) {
    requireTrigger(s);
    return s.getTriggerTimeout();
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_set_timeout(korvex_hw_handle handle, double timeout) {
  return withScope(handle, 0.0, [&](Oscilloscope& s) {
    requireTrigger(s);
    if (!isValidTimeout(timeout)) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
      // A refused time-out still returns the one in force, unlike the verify exports, which fail.
      return s.getTriggerTimeout();
    }
    // A time-out that is already in force is not written to the scope again.
    if (!isSameValue(timeout, s.getTriggerTimeout())) s.setTriggerTimeout(timeout);
    const double result = s.getTriggerTimeout();
    // The limit is absolute: a result 5e-13 away from the request counts as met, one 1e-6 away is
    // reported as modified.
    if (std::fabs(result - timeout) > 1e-12) setLastStatus(KORVEX_HW_STATUS_VALUE_MODIFIED);
    return result;
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_verify_timeout(korvex_hw_handle handle, double timeout) {
  return withScope(handle, 0.0, [&](Oscilloscope& s) {
    requireTrigger(s);
    if (!isValidTimeout(timeout)) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    // Only the scope's verify method is called, so the time-out in force is not set here.
    return reportModified(s.verifyTriggerTimeout(timeout), timeout);
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_verify_timeout_ex(korvex_hw_handle handle,
                                                                                 double timeout, uint32_t measure_mode,
                                                                                 double sample_rate) {
  return withScope(handle, 0.0, [&](Oscilloscope& s) {
    // Mode and rate are checked before the time-out, so an unsupported mode decides the status
    // even when the time-out is bad too.
    const int32_t mode = exMode(s, measure_mode, sample_rate);
    if (!isValidTimeout(timeout)) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    return reportModified(s.verifyTriggerTimeoutEx(timeout, mode, sample_rate), timeout);
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_trigger_has_delay(korvex_hw_handle handle) {
  return withScope(handle, false, [](Oscilloscope& s) {
    // Having no trigger is an error here, while a trigger without a delay simply answers false.
    requireTrigger(s);
    return s.hasTriggerDelay();
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_trigger_has_delay_ex(korvex_hw_handle handle,
                                                                          uint32_t measure_mode) {
  return withScope(handle, false, [&](Oscilloscope& s) {
    const int32_t mode = supportedMeasureModeIndex(s, measure_mode);
    // There is no sample rate to check in this query, so it makes the trigger check itself and
    // does not go through exMode.
    if (!s.hasTriggerEx(mode)) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return s.hasTriggerDelayEx(mode);
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_get_delay(korvex_hw_handle handle) {
  return withScope(handle, 0.0, [](Oscilloscope& s) {
    requireDelay(s);
    return s.getTriggerDelay();
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_get_delay_max(korvex_hw_handle handle) {
  return withScope(handle, 0.0, [](Oscilloscope& s) {
    requireDelay(s);
    return s.getTriggerDelayMax();
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_get_delay_max_ex(korvex_hw_handle handle,
                                                                                uint32_t measure_mode,
                                                                                double sample_rate) {
  return withScope(handle, 0.0, [&](Oscilloscope& s) {
    // Modes whose largest delay is zero have already failed in here, so the query below is made
    // only where a delay exists.
    const int32_t mode = exDelayMode(s, measure_mode, sample_rate);
    return s.getTriggerDelayMaxEx(mode, sample_rate);
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_set_delay(korvex_hw_handle handle, double delay) {
  return withScope(handle, 0.0, [&](Oscilloscope& s) {
    requireDelay(s);
    // Kept for two uses: it is the return value when the request is invalid, and the mark that
    // shows whether the scope moved.
    const double before = s.getTriggerDelay();
    if (!isValidDelay(delay)) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
      return before;
    }
    // This return must stay ahead of the set. Without it, asking for the delay already in force
    // would leave the value unchanged and be taken below for a refusal.
    if (isSameValue(delay, before)) return before;
    s.setTriggerDelay(delay);
    const double result = s.getTriggerDelay();
    // Another value was asked and nothing moved: the request was refused.
    if (isSameValue(result, before)) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    } else {
      // Called for its status only. With 0 before and 0.3 asked, a scope that settles on 0.25 ends
      // here, and one that stays at 0 ends in the branch above.
      reportModified(result, delay);
    }
    return result;
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_verify_delay(korvex_hw_handle handle, double delay) {
  return withScope(handle, 0.0, [&](Oscilloscope& s) {
    requireDelay(s);
    if (!isValidDelay(delay)) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    return reportModified(s.verifyTriggerDelay(delay), delay);
  });
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_trigger_verify_delay_ex(korvex_hw_handle handle, double delay,
                                                                               uint32_t measure_mode,
                                                                               double sample_rate) {
  return withScope(handle, 0.0, [&](Oscilloscope& s) {
    // The mode must offer a delay at this rate before the delay itself is looked at, so that
    // status wins when both are wrong.
    const int32_t mode = exDelayMode(s, measure_mode, sample_rate);
    if (!isValidDelay(delay)) fail(KORVEX_HW_STATUS_INVALID_VALUE);
    return reportModified(s.verifyTriggerDelayEx(delay, mode, sample_rate), delay);
  });
}
