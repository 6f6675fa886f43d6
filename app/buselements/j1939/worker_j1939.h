#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Splits CAN frames by J1939 parameter group and extracts one field per suspect parameter from
// the frames of its group. Output k is the k-th parameter PGN by PGN: groups in the order they
// were first added, the parameters of a group in the order added.

#include "buselements/extractors/field_info.h"
#include "workers/worker_base.h"

#include <utility>
#include <vector>

class TElementFilterJ1939PGN;
class TWorkerDataFilter;
class TWorkerValueExtractor;

class TWorkerJ1939 : public TKXDataWorkerSIMO {
 public:
  TWorkerJ1939();
  ~TWorkerJ1939() override;

  void SetFullCheck(bool value);
  // Interface of this area; no caller in the program yet.
  int32_t PGNCount() const { return int32_t(FPGNs.size()); }
  int32_t SPNCount() const;

  // The parameter's output index; a parameter already present keeps its first field.
  int32_t AddOutputValue(uint32_t dwPGN, uint32_t dwSPN, const TFieldInfo& FieldInfo);
  // The removed parameter's former output index, -1 when it is not present.
  int32_t RemoveOutputValue(uint32_t dwPGN, uint32_t dwSPN);
  void Clear();
  // EListError for an index outside the outputs.
  void GetOutputPGNAndSPN(int32_t AOutputIndex, uint32_t& dwPGN, uint32_t& dwSPN) const;
  // Interface of this area; no caller in the program yet.
  uint32_t GetPGN(int32_t nIndex) const;

  void InvalidateCache() override;
  TKXDataPtr GetEmptyResult(int32_t nOutputIndex) override;

 protected:
  void DoProcess() override;

 private:
  // The group position and the position in its list of output AIndex; (-1, -1) beyond the last.
  std::pair<int32_t, int32_t> FindOutput(int32_t AIndex) const;
  int32_t OutputIndexOf(size_t pgnPosition, size_t spnPosition) const;

  std::vector<uint32_t> FPGNs;
  std::vector<std::vector<uint32_t>> FSPNs;
  std::vector<std::vector<ComPtr<TWorkerValueExtractor>>> FSPNExtractors;
  ComPtr<TWorkerDataFilter> FDataFilterPGN;
  ComPtr<TElementFilterJ1939PGN> FElementFilterPGN;
};
