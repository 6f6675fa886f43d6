#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The instantaneous frequency of a sweep as data on a given time base, one value per output
// sample: a ramp (linear data, nothing stored) or an exponential profile (stored samples). With
// a length, only that piece of the base is produced, flagged as continuing the previous piece
// when it follows it.

#include "workers/worker_base.h"

#include <functional>

class TCustomWorkerSoOnBase : public TKXDataWorkerSO {
 public:
  const TKXDataPtr& Base() const { return FBase; }
  void SetBase(const TKXDataPtr& value);
  // 0 or less: the whole base.
  int64_t Length() const { return FLength; }
  void SetLength(int64_t value) { FLength = value; }
  const QString& Unit() const { return FUnit; }
  void SetUnit(const QString& value) { FUnit = value; }
  uint32_t ExtraFlags() const { return FExtraFlags; }
  void SetExtraFlags(uint32_t value) { FExtraFlags = value; }
  // Called between blocks of 65 536 samples; a cancelled task raises its cancel exception there.
  void SetCancelCheck(std::function<void()> check) { FCancelCheck = std::move(check); }

 protected:
  // Raises "Unsupported input base." for a base that is set but not linear.
  void CheckBase() const;
  // The base, or with a length its piece.
  TKXDataPtr BaseOfPiece() const;
  // Flags of a piece: continuation only when it follows the previous one, the extra flags set.
  TKXDataPtr FlaggedPiece(const TKXDataPtr& piece) const;
  void Bookkeeping();

  TKXDataPtr FBase;
  bool FPossiblyInStream = false;
  int64_t FLow = 0;
  int64_t FLength = 0;
  int64_t FLastHigh = -1;
  QString FUnit;
  uint32_t FExtraFlags = 0;
  std::function<void()> FCancelCheck;
};

// Value i is Start + i * Delta.
class TWorkerSoRamp : public TCustomWorkerSoOnBase {
 public:
  double Start() const { return FStart; }
  void SetStart(double value) { FStart = value; }
  double Delta() const { return FDelta; }
  void SetDelta(double value) { FDelta = value; }

 protected:
  void DoProcess() override;

 private:
  double FStart = 0;
  double FDelta = 1;
};

// Value i is Start * exp(i * ln(Stop / Start) / (n - 1)): both ends included.
class TWorkerSoExponential : public TCustomWorkerSoOnBase {
 public:
  TKXVarType ElementType() const { return FElementType; }
  void SetElementType(TKXVarType value) { FElementType = value; }
  double Start() const { return FStart; }
  void SetStart(double value) { FStart = value; }
  double Stop() const { return FStop; }
  void SetStop(double value) { FStop = value; }

 protected:
  void DoProcess() override;

 private:
  TKXVarType FElementType = vtFloat32;
  double FStart = 0;
  double FStop = 0;
};
