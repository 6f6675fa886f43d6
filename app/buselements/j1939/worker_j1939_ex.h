#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The J1939 worker of the processing object: it keeps only error-free extended frames, counts
// the groups that occur, extracts the parameters and drops every value outside a parameter's
// declared range (the codes for missing or erroneous values lie above it).

#include "buselements/extractors/field_info.h"
#include "workers/worker_base.h"

#include <vector>

class TWorkerDataFilter;
class TWorkerHistogram;
class TWorkerJ1939;
class TWorkerValueExtractor;

class TWorkerJ1939Ex : public TKXDataWorkerSIMO {
 public:
  TWorkerJ1939Ex();
  ~TWorkerJ1939Ex() override;

  // Interface of this area; no caller in the program yet.
  int32_t PGNCount() const;
  int32_t SPNCount() const;
  // Counts per group number of the last computation: position k counts the frames of group k.
  const TKXDataPtr& CollectedPGNs() const { return FCollectedPGNs; }

  int32_t AddOutputValue(uint32_t dwPGN, uint32_t dwSPN, const TFieldInfo& FieldInfo);
  int32_t RemoveOutputValue(uint32_t dwPGN, uint32_t dwSPN);
  void Clear();
  void GetOutputPGNAndSPN(int32_t AOutputIndex, uint32_t& dwPGN, uint32_t& dwSPN) const;

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult(int32_t nOutputIndex) override;

 protected:
  void DoProcess() override;

 private:
  ComPtr<TWorkerDataFilter> FWrkFilterValidExtendedCAN;
  ComPtr<TWorkerJ1939> FWrkJ1939;
  std::vector<ComPtr<TWorkerDataFilter>> FWrkFilterInRangeList;
  ComPtr<TWorkerValueExtractor> FWrkValueExtractorPGN;
  ComPtr<TWorkerHistogram> FWrkHistogram;
  TKXDataPtr FCollectedPGNs;
};
