#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A worker block with one source and one output.

#include "processing/workerblocks/custom_worker_io.h"

class TCustomWorkerSISO : public TCustomWorkerIO {
 public:
  bool Compatible(ISource* source) override;
  TKXDataWorkerSISO* Worker() const { return FWorker.get(); }

 protected:
  TCustomWorkerSISO(IInterface* controller, const TWorkerClass<TKXDataWorkerSISO>& workerClass,
                    TWorkerOutputClass outputClass = {});
  // Publishes the worker's result on output 0.
  virtual void SetResult(const TKXDataPtr& AData);
  void SetEmptyResults() override;
  void SourceChanged(ISource* source, uint32_t changes) override;

  ComPtr<TKXDataWorkerSISO> FWorker;

 private:
  TKXDataPtr Run(const TKXDataPtr& AInput);
};
