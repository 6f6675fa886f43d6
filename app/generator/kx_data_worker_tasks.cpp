#include "generator/kx_data_worker_tasks.h"

void TKxDataWorkerTaskSO::DoExecute() {
  const ComPtr<IKXDataWorkerSO> worker = QueryAs<IKXDataWorkerSO>(FWorker.get());
  FOutput = worker ? worker->Process() : nullptr;
}

void TKxDataWorkerTaskSISO::DoExecute() {
  const ComPtr<IKXDataWorkerSISO> worker = QueryAs<IKXDataWorkerSISO>(FWorker.get());
  FOutput = worker ? worker->Process(FInput) : nullptr;
}
