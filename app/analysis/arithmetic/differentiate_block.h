#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The differentiation block of the signal graph: its source's data run through the
// differentiation worker, V/s from V.

#include "analysis/arithmetic/differentiate_worker.h"
#include "processing/workerblocks/custom_worker_siso.h"

class TIODifferentiate : public TCustomWorkerSISO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{F8529B31-6E46-431E-8AC4-04D00F793273}");
  static constexpr const char* kClassName = "TIODifferentiate";

  explicit TIODifferentiate(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIODifferentiate>(); }
};
