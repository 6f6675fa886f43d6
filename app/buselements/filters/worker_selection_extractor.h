#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Builds from an element data set and one selection (positions from a selector) a data set of
// only the selected elements, or only the others, with the matching entries of an index or
// section base.

#include "workers/worker_base.h"

class TWorkerSelectionExtractor : public TKXDataWorkerMISO {
 public:
  TWorkerSelectionExtractor() = default;

  bool InvertSelection() const { return FInvertSelection; }
  void SetInvertSelection(bool value) { FInvertSelection = value; }

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;

 private:
  int64_t FLastHigh = 0;
  bool FInvertSelection = false;
};
