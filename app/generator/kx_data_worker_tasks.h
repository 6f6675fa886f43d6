#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Data workers run on the application's task pool: the task keeps its worker for its life and
// computes on a pool thread; the result is read in the ready handlers. A profile worker checks
// for a forced cancel between its blocks.

#include "core/tasks/kx_task.h"
#include "data/kx_data.h"
#include "workers/worker_base.h"

class TKxDataWorkerTask : public TKxTask {
 public:
  explicit TKxDataWorkerTask(ComPtr<IKXDataWorker> worker) : FWorker(std::move(worker)) {}

 protected:
  void BindCancelCheck();

  ComPtr<IKXDataWorker> FWorker;
};

// The output of a single-output worker.
class TKxDataWorkerTaskSO : public TKxDataWorkerTask {
 public:
  using TKxDataWorkerTask::TKxDataWorkerTask;
  const TKXDataPtr& Output() const { return FOutput; }

 protected:
  void DoExecute() override;

 private:
  TKXDataPtr FOutput;
};

// The output of a single-input single-output worker for the input.
class TKxDataWorkerTaskSISO : public TKxDataWorkerTask {
 public:
  using TKxDataWorkerTask::TKxDataWorkerTask;
  const TKXDataPtr& Input() const { return FInput; }
  void SetInput(const TKXDataPtr& value) { FInput = value; }
  const TKXDataPtr& Output() const { return FOutput; }

 protected:
  void DoExecute() override;

 private:
  TKXDataPtr FInput;
  TKXDataPtr FOutput;
};
