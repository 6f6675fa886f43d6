#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The RMS, minimum, maximum and top-top blocks: one value per section of their input, computed
// by the measurement worker of each, with the trigger settings of their common base.

#include "analysis/measurements/data_trigger_block.h"

class TIORMS : public TCustomWorkerDataTriggerMISO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{4E2B612E-4FF3-45D8-AFE7-CDDED544F657}");
  static constexpr const char* kClassName = "TIORMS";
  explicit TIORMS(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIORMS>(); }
};

class TIOMinimum : public TCustomWorkerDataTriggerMISO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{D31467EF-72C6-4686-ABA0-4EEF8EB1BC3B}");
  static constexpr const char* kClassName = "TIOMinimum";
  explicit TIOMinimum(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOMinimum>(); }
};

class TIOMaximum : public TCustomWorkerDataTriggerMISO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{ED0F3589-F0A5-4A41-8625-DC036B3C6C65}");
  static constexpr const char* kClassName = "TIOMaximum";
  explicit TIOMaximum(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOMaximum>(); }
};

class TIOTopTop : public TCustomWorkerDataTriggerMISO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{CA88C957-9D91-4470-AD5B-E463D7D5E992}");
  static constexpr const char* kClassName = "TIOTopTop";
  explicit TIOTopTop(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOTopTop>(); }
};
