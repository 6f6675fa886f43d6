#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A worker block with one source and several outputs, which the subclass creates; changes of the
// output list go inside BeginOutputsUpdate / EndOutputsUpdate.

#include "processing/workerblocks/custom_worker_io.h"

class TCustomWorkerSIMO : public TCustomWorkerIMO {
 public:
  bool Compatible(ISource* source) override;
  TKXDataWorkerSIMO* Worker() const { return FWorker.get(); }

 protected:
  TCustomWorkerSIMO(IInterface* controller, const TWorkerClass<TKXDataWorkerSIMO>& workerClass,
                    TWorkerOutputClass outputClass = {});
  void SetEmptyResults() override;
  void SourceChanged(ISource* source, uint32_t changes) override;

  ComPtr<TKXDataWorkerSIMO> FWorker;

 private:
  // Result n for output n; all none when the worker raises.
  std::vector<TKXDataPtr> Run(const TKXDataPtr& AInput);
};
