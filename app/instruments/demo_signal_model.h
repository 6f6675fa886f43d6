#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The demo instrument's model of a channel's signal on the clock of GetTimeSeconds, and when a
// channel's trigger condition is first met: crossing times follow exactly from the waveform
// (arcsine for the sine, linear for the triangle, edges for the square), so no samples are
// needed to decide when a simulated measurement triggers.

#include <cmath>
#include <cstdint>
#include <vector>

// The stored signal coding; the generator's and "DCSI"'s codings differ.
enum TDemoSignalKind : uint8_t { dkSine, dkTriangle, dkBlock };

struct TDemoSignal {
  TDemoSignalKind Kind = dkSine;
  double Frequency = 0;
  double Amplitude = 0;
  double Offset = 0;
  double Symmetry = 0.5;  // sine, triangle: rising part of the period; square: high part
  double Phase = 0;       // fraction of a period, 0 <= phase < 1
  double Noise = 0;       // kept with the signal; generation does not use it
};

// The couplings as the channels' Coupling setting holds them, one bit each.
inline constexpr int64_t kCouplingDCV = 1, kCouplingACV = 2, kCouplingDCA = 4, kCouplingACA = 8, kCouplingOhm = 16;

// The fractional part: where in its period a phase lies.
inline double Frac(double x) { return x - std::floor(x); }

// The signal as the trigger sees it at a coupling (mask 1, 2, 4, 8, 16).
class TDemoSignalModel {
 public:
  TDemoSignalModel(const TDemoSignal& signal, int64_t coupling);

  double ValueAt(double t) const;
  double Low() const { return FCentre - FSpan; }
  double High() const { return FCentre + FSpan; }
  bool InSpan(double value) const { return value >= Low() && value <= High(); }
  // The earliest time at or after x at which the value equals y (either direction); -1 when x
  // is -1 or y is never reached. Sine and triangle only.
  double Cross(double x, double y) const;
  const TDemoSignal& Signal() const { return FSignal; }
  double Centre() const { return FCentre; }
  double SquareAmplitude() const { return FSpan; }

 private:
  double PhaseAt(double t) const;

  TDemoSignal FSignal;
  double FCentre = 0;
  double FSpan = 0;  // amplitude as seen: 0 for a constant square
};

// The trigger of one channel in values of its unit.
struct TDemoChannelTrigger {
  int64_t KindMask = 1;       // one bit of the trigger kinds
  double Level = 0;           // m
  double Level2 = 0;          // u
  double Hysteresis = 0;      // of the first level
  double Hysteresis2 = 0;     // of the second level
  int64_t ConditionMask = 1;  // 1 none, 2 shorter, 4 longer
  double ConditionTime = 0;   // seconds
};

// When the condition is first met at or after T0; -1 never.
double DemoChannelTriggerTime(const TDemoSignalModel& model, const TDemoChannelTrigger& trigger, double T0);

// The instrument's trigger moment from the channels' (negative: never): every AND source must
// fire and the last decides, the first OR source beats that, and a time-out >= 0 caps the wait.
// Bit j of the masks is channel j.
double CombineDemoTriggerTimes(const std::vector<double>& channelTimes, uint32_t sourceOr, uint32_t sourceAnd,
                               double timeOut);
