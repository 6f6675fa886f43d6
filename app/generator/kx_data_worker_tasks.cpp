/*
 * Each task asks its worker for the matching interface and keeps what Process returns; a worker
 * without that interface gives a null output. The cancel check is bound first, so Process can
 * already use it.
 */
#include "generator/kx_data_worker_tasks.h"

#include "generator/sweep_profile_workers.h"

void TKxDataWorkerTask::BindCancelCheck() {
  if (auto* profile = dynamic_cast<TCustomWorkerSoOnBase*>(FWorker.get()))
    profile->SetCancelCheck([this] { CheckCancelled(); });
}

void TKxDataWorkerTaskSO::DoExecute() {
  BindCancelCheck();
  const ComPtr<IKXDataWorkerSO> worker = QueryAs<IKXDataWorkerSO>(FWorker.get());
  FOutput = worker ? worker->Process() : nullptr;
}

void TKxDataWorkerTaskSISO::DoExecute() {
  BindCancelCheck();
  const ComPtr<IKXDataWorkerSISO> worker = QueryAs<IKXDataWorkerSISO>(FWorker.get());
  FOutput = worker ? worker->Process(FInput) : nullptr;
}
