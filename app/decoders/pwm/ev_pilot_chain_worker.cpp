/*
 * Runs four owned workers as one: edge detection, duty cycle and current form a chain, while the
 * state worker reads the input voltage directly. The constructor fixes the thresholds and the
 * period. Blocks pass from stage to stage through Process, and resetting this worker resets the
 * four stages with it.
 */
#include "decoders/pwm/ev_pilot_chain_worker.h"

#include "decoders/pwm/edges_to_duty_cycle_worker.h"
#include "decoders/pwm/ev_pilot_workers.h"

#include "processing/pulse/edge_detection_worker.h"

namespace {

constexpr double kPilotHighThreshold = 1, kPilotLowThreshold = -1;  // volts
constexpr double kPilotPeriod = 0.001;                              // seconds

}  // namespace

TWorkerEVChargerControlPilot::TWorkerEVChargerControlPilot()
    : FWorkerDetectEdges(NewData<TWorkerDetectEdges>()),
      FWorkerEdgesToDutyCycle(NewData<TWorkerEdgesToDutyCycle>()),
      FWorkerDutyCycleToEVChargerAvailableCurrent(NewData<TWorkerDutyCycleToEVChargerAvailableCurrent>()),
      FWorkerEVState(NewData<TWorkerEVState>()) {
  FWorkerDetectEdges->SetHighLevel(kPilotHighThreshold);
  FWorkerDetectEdges->SetLowLevel(kPilotLowThreshold);
  FWorkerEdgesToDutyCycle->SetPeriod(kPilotPeriod);
}

TWorkerEVChargerControlPilot::~TWorkerEVChargerControlPilot() = default;

// The stages are cleared together: one that kept its measurement would join a new signal to the
// end of the old one.
void TWorkerEVChargerControlPilot::InvalidateCache() {
  TKXDataWorkerSIMO::InvalidateCache();
  FWorkerDetectEdges->InvalidateCache();
  FWorkerEdgesToDutyCycle->InvalidateCache();
  FWorkerDutyCycleToEVChargerAvailableCurrent->InvalidateCache();
  FWorkerEVState->InvalidateCache();
}

TKXDataPtr TWorkerEVChargerControlPilot::GetEmptyResult(int32_t nOutputIndex) {
  if (nOutputIndex == 0) return FWorkerDutyCycleToEVChargerAvailableCurrent->GetEmptyResult();
  if (nOutputIndex == 1) return FWorkerEVState->GetEmptyResult();
  return nullptr;
}

void TWorkerEVChargerControlPilot::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  const TKXDataPtr edges = FWorkerDetectEdges->Process(input);
  // A stage without a result ends this branch and leaves output 0 null; the state on output 1 is
  // still worked out.
  const TKXDataPtr duty = edges ? FWorkerEdgesToDutyCycle->Process(edges) : nullptr;
  GetOutput(0) = duty ? FWorkerDutyCycleToEVChargerAvailableCurrent->Process(duty) : nullptr;
  if (OutputCount() > 1) GetOutput(1) = FWorkerEVState->Process(input);
}
