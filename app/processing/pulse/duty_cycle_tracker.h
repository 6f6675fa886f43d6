#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The duty cycle of a pulse signal, period by period: the share of each period during which the
// signal is active, written when the next active phase begins. A time-out (automatic: about one
// and a half periods) turns a signal that stops switching into 100 % (stuck active) or, after
// one intermediate value, 0 % (stuck inactive). Phase and counts carry over the blocks of a
// stream; counts are 64-bit.

#include <cstdint>

enum TDutyType : uint8_t { dtNormal, dtInverted };
enum TDutyState : uint8_t { dsOff, dsActive, dsInActive };

struct TDutySettings {
  double Level = 2;
  double Hysteresis = 0.1;
  TDutyType DutyType = dtNormal;
  // -1 automatic, 0 off, otherwise the time-out in samples (at least 1).
  int64_t TimeOutSamples = -1;
};

// The time-out in samples for a time-out in seconds: -1 and 0 unchanged, otherwise rounded up
// and held within 1 and the largest 64-bit count.
int64_t TimeOutSamples(double ATimeOut, double ASampleFrequency);

class TDutyCycleTracker {
 public:
  // Writes out[0..n-1] in percent from p[0..n-1].
  void Process(const double* p, int64_t n, const TDutySettings& settings, bool inStream, double* out);

  TDutyState State() const { return FState; }
  int64_t Active() const { return FActive; }
  int64_t InActive() const { return FInActive; }
  int64_t LastPeriod() const { return FLastPeriod; }
  int64_t LastPeriodTimeout() const { return FLastPeriodTimeout; }
  double DutyCycle() const { return FDutyCycle; }

 private:
  TDutyState FState = dsOff;
  int64_t FInActive = 0;
  int64_t FActive = 0;
  int64_t FLastPeriod = 0x0FFFFFFF;
  int64_t FLastPeriodTimeout = 0;
  bool FLastPeriodTimeoutValid = false;
  double FDutyCycle = 0;
};
