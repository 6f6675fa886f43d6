#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// EMI pre-compliance spectra: from one record of an instrument channel, the amplitude spectrum in
// a decibel unit (optionally max-held or averaged over records) and the four radiated-emission
// limit lines in the same unit. Interleaved-converter spurs can be removed first; the display
// ranges follow the input range and the attenuations in front of the input.

#include <cstdint>

#include "objectmodel/items/published_class.h"
#include "objectmodel/items/type_info.h"
#include "workers/worker_base.h"

class TWorkerFourier;
class TWorkerMaxDetector;
class TWorkerAverage;

enum TWorkerEMIMode : uint8_t {
  WorkerEMIMode_Normal,
  WorkerEMIMode_MaxHold,
  WorkerEMIMode_Average2,
  WorkerEMIMode_Average4,
  WorkerEMIMode_Average8,
  WorkerEMIMode_Average16,
  WorkerEMIMode_Average32,
};
inline constexpr int32_t kWorkerEMIModeCount = 7;

enum TWorkerEMIOutputUnit : uint8_t {
  WorkerEMIOutputUnit_dB,
  WorkerEMIOutputUnit_dBV,
  WorkerEMIOutputUnit_dBmV,
  WorkerEMIOutputUnit_dBuV,
  WorkerEMIOutputUnit_dBuVdivm_at10m,
  WorkerEMIOutputUnit_dBm,
};
inline constexpr int32_t kWorkerEMIOutputUnitCount = 6;

struct TWorkerEMIOutputUnitInfo {
  uint32_t TextID;
  double Offset;    // added to the internal decibels of the peak amplitude in volts
  double Min, Max;  // display range for the smallest input range
};
const TWorkerEMIOutputUnitInfo& WorkerEMIOutputUnitInfo(TWorkerEMIOutputUnit AUnit);
// The unit text; the unit constants must be set up.
QString WorkerEMIOutputUnitText(TWorkerEMIOutputUnit AUnit);
// The display shift of an input range: 0, 20 and 40 dB for 0.2, 2 and 20 V; 0 for a maximum
// that is not positive and finite.
double EMIInputRangeOffset(double ARangeMax);

PTypeInfo TypeInfoWorkerEMIMode();
PTypeInfo TypeInfoWorkerEMIOutputUnit();

class TWorkerEMI : public TKXDataWorkerSIMO, public TPublishedObject {
 public:
  static constexpr int32_t kOutputCount = 5;

  TWorkerEMI();
  ~TWorkerEMI() override;
  const TPublishedClass* PublishedClass() const override;

  TWorkerEMIMode Mode() const { return FMode; }
  void SetMode(TWorkerEMIMode AValue);
  double AntennaAttenuation() const { return FAntennaAttenuation; }
  // NaN is ignored, as by the other attenuation.
  void SetAntennaAttenuation(double AValue);
  double ProbeAttenuation() const { return FProbeAttenuation; }
  void SetProbeAttenuation(double AValue);
  bool ADCSpurCompensation() const { return FADCSpurCompensation; }
  void SetADCSpurCompensation(bool AValue);
  TWorkerEMIOutputUnit OutputUnit() const { return FOutputUnit; }
  // Values without a member are ignored.
  void SetOutputUnit(TWorkerEMIOutputUnit AValue);
  double FrequencyMin() const { return FFrequencyMin; }
  void SetFrequencyMin(double AValue);
  uint16_t ADCSpurCompensationOffsetBranchCount() const { return FADCSpurCompensationOffsetBranchCount; }
  void SetADCSpurCompensationOffsetBranchCount(uint16_t AValue) { FADCSpurCompensationOffsetBranchCount = AValue; }
  uint16_t ADCSpurCompensationGainBranchCount() const { return FADCSpurCompensationGainBranchCount; }
  void SetADCSpurCompensationGainBranchCount(uint16_t AValue) { FADCSpurCompensationGainBranchCount = AValue; }

  TWorkerFourier* WorkerFourier() const { return FWorkerFourier.get(); }
  TWorkerMaxDetector* WorkerMaxHold() const { return FWorkerMaxHold.get(); }
  TWorkerAverage* WorkerAverage() const { return FWorkerAverage.get(); }
  // Restarts the maximum hold and the average.
  void Clear();

  TKXDataPtr GetEmptyResult(int32_t nOutputIndex) override;

 protected:
  void DoProcess() override;

 private:
  TKXDataPtr CompensatedSpurs(const TKXDataPtr& AInput) const;

  ComPtr<TWorkerFourier> FWorkerFourier;
  ComPtr<TWorkerMaxDetector> FWorkerMaxHold;
  ComPtr<TWorkerAverage> FWorkerAverage;
  uint16_t FADCSpurCompensationOffsetBranchCount = 0;
  uint16_t FADCSpurCompensationGainBranchCount = 0;
  TWorkerEMIMode FMode = WorkerEMIMode_Normal;
  double FAntennaAttenuation = 0;
  double FProbeAttenuation = 0;
  bool FADCSpurCompensation = true;
  TWorkerEMIOutputUnit FOutputUnit = WorkerEMIOutputUnit_dBuV;
  double FFrequencyMin = 100000;
};
