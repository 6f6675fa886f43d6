// SPDX-License-Identifier: GPL-3.0-or-later
// The inner workers that find the sections of a single input: the trigger search for the trimmed
// and per-period modes (whose level and hysteresis are this worker's), and the block boundaries
// for the per-chunk mode.
#include "workers/chunks/chunk_positions_worker.h"
#include "workers/measurements/data_trigger_worker.h"
#include "workers/trigger_position/trigger_positions_worker.h"

TWorkerTriggerPositions& TCustomWorkerDataTrigger::GetWorkerTriggerPositions() {
  if (!FWorkerTriggerPositions) {
    FWorkerTriggerPositions = NewData<TWorkerTriggerPositions>();
    FWorkerTriggerPositions->SetHysteresis(0.5);
    // What the search worker reports is reported again under the same name.
    FWorkerTriggerPositions->SetOnPropertyChanged(
        [this](TKXDataWorker*, const QString& sName) { DoPropertyChanged(sName); });
  }
  return *FWorkerTriggerPositions;
}

TWorkerChunkPositions& TCustomWorkerDataTrigger::GetWorkerChunkPositions() {
  if (!FWorkerChunkPositions) FWorkerChunkPositions = NewData<TWorkerChunkPositions>();
  return *FWorkerChunkPositions;
}

double TCustomWorkerDataTrigger::GetLevel() { return GetWorkerTriggerPositions().GetLevel(); }
double TCustomWorkerDataTrigger::GetHysteresis() { return GetWorkerTriggerPositions().GetHysteresis(); }

void TCustomWorkerDataTrigger::UpdateLevel(double x) {
  if (x == GetLevel()) return;
  GetWorkerTriggerPositions().SetLevel(x);
  DoPropertyChanged(QStringLiteral("Level"));
}

void TCustomWorkerDataTrigger::UpdateHysteresis(double x) {
  if (x == GetHysteresis() || !(x >= 0)) return;
  GetWorkerTriggerPositions().SetHysteresis(x);
  DoPropertyChanged(QStringLiteral("Hysteresis"));
}

TKXDataPtr TCustomWorkerDataTrigger::TriggerPositionsOf(const TKXDataPtr& AData) {
  return GetWorkerTriggerPositions().Process(AData);
}

TKXDataPtr TCustomWorkerDataTrigger::ChunkPositionsOf(const TKXDataPtr& AData) {
  return GetWorkerChunkPositions().Process(AData);
}
