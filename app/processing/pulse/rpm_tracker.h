#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The computation of revolutions per minute from a pulse signal: level crossings with
// hysteresis, interpolated between samples; periods between crossings of the same direction;
// a lock onto a regular pulse train with irregular periods and gaps classified; RPM values that
// ramp from one crossing to the next. The search state carries over the blocks of a stream.
// Positions and counters are 64-bit, so no block length wraps them.

#include <cstdint>

enum TSearchState : uint8_t { ssNone, ss1, ss2, ss3, ss4 };

struct TRPMSettings {
  double Level = 0;
  double Hysteresis = 2;
  double K = 0;  // sample frequency * 60 / pulses per revolution: RPM = K / period in samples
  double MaxRPM = 8000;
  int32_t IgnoreBeforeGapPeriodCount = 0;
  int32_t IgnoreAfterGapPeriodCount = 0;
};

class TRPMTracker {
 public:
  // Writes out[0..n-1] from p[0..n-1]; p holds dataSize >= n samples (the source's whole block).
  // A block that does not continue a stream starts the search afresh.
  void Process(const double* p, int64_t n, int64_t dataSize, const TRPMSettings& settings, bool inStream, double* out);

  bool Locked() const { return FLocked; }
  int64_t SlopeCount() const { return FSlopeCount; }
  double RPM() const { return FRPM; }
  TSearchState SearchState() const { return FSearchState; }

 private:
  struct TBlock;
  void PeriodStep(TBlock& b);
  void Emit(TBlock& b);
  void LockedEnd(TBlock& b);
  double& S(int64_t k) { return FSlopeIndices[k & 15]; }
  double& P(int64_t k) { return FSlopePeriods[k & 15]; }
  uint8_t& Type(int64_t k) { return FPeriodTypes[k & 15]; }

  double FSlopeIndices[16]{};
  int64_t FSlopeCount = 0;
  int64_t FLastSlopeIndexUsed = -1;
  double FSlopePeriods[16]{};
  uint8_t FPeriodTypes[16]{};
  double FT = 0;
  double FRPM = 0;
  int64_t FLastIndex = 0;
  double FLastValue = 0;
  bool FLocked = false;
  TSearchState FSearchState = ssNone;
};
