#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A worker block with several sources and one output. Only the changed source's input is handed
// to the worker; keeping and aligning the other inputs is the worker's business.

#include "processing/workerblocks/custom_worker_io.h"

class TCustomWorkerMISO : public TCustomWorkerIO {
 public:
  bool Compatible(ISource* source) override;
  TKXDataWorkerMISO* Worker() const { return FWorker.get(); }

 protected:
  TCustomWorkerMISO(IInterface* controller, const TWorkerClass<TKXDataWorkerMISO>& workerClass,
                    TWorkerOutputClass outputClass = {});
  void SetEmptyResults() override;
  void SourceChanged(ISource* source, uint32_t changes) override;

  TKXDataPtr FPreviousSourceBase;  // the axis of the data set last read, shared when equal
  ComPtr<TKXDataWorkerMISO> FWorker;

 private:
  TKXDataPtr Run(const TKXDataList& AInputs);
};
