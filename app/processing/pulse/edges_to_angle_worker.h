#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the edge list of a tooth-wheel signal into an angle for every sample of the time axis:
// between two edges the angle rises linearly by one edge step; the reference gap of missing
// teeth is found from the edge spacing, filled with the angle of the missing teeth, and its
// middle becomes the angle reference. Offset, wrap-around modulo and counting direction follow.
// The angle is computed afresh for every part: nothing carries over.

#include "workers/worker_base.h"

enum TAngleDirection : uint8_t { adNormal, adReverse };

class TWorkerEdgesToAngle : public TKXDataWorkerSISO {
 public:
  TWorkerEdgesToAngle() = default;

  double PulsesPerRevolution() const { return FPulsesPerRevolution; }
  int32_t PulsesPerGap() const { return FPulsesPerGap; }
  double AngleOffset() const { return FAngleOffset; }
  TAngleDirection AngleDirection() const { return FAngleDirection; }
  double AngleModulo() const { return FAngleModulo; }
  bool ASymmetric() const { return FASymmetric; }
  void SetPulsesPerRevolution(double value);
  void SetPulsesPerGap(int32_t value);
  void SetAngleOffset(double value);
  void SetAngleDirection(TAngleDirection value);
  void SetAngleModulo(double value);
  void SetASymmetric(bool value);

  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  template <class V>
  void SetProperty(V& field, V value, const char* name);

  double FPulsesPerRevolution = 60.0;
  int32_t FPulsesPerGap = 0;
  double FAngleOffset = 0.0;
  TAngleDirection FAngleDirection = adNormal;
  double FAngleModulo = 0.0;
  bool FASymmetric = false;
};

// x brought into [0, AModulo) by a remainder (non-finite values unchanged), then counted down
// for adReverse; AModulo 0 only negates for adReverse, a negative one changes nothing.
double WrapAngle(double x, double AModulo, TAngleDirection ADirection);
