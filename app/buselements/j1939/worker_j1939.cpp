#include "buselements/j1939/worker_j1939.h"

#include "buselements/extractors/field_info_extractor.h"
#include "buselements/filters/element_filters_can.h"
#include "buselements/filters/worker_data_filter.h"
#include "core/objects/exception.h"

#include <algorithm>

TWorkerJ1939::TWorkerJ1939()
    : FDataFilterPGN(NewData<TWorkerDataFilter>()), FElementFilterPGN(NewData<TElementFilterJ1939PGN>()) {
  FDataFilterPGN->SetElementFilter(FElementFilterPGN);
}

TWorkerJ1939::~TWorkerJ1939() = default;

void TWorkerJ1939::SetFullCheck(bool value) { FElementFilterPGN->SetFullCheck(value); }

int32_t TWorkerJ1939::SPNCount() const {
  size_t count = 0;
  for (const auto& spns : FSPNs) count += spns.size();
  return int32_t(count);
}

int32_t TWorkerJ1939::OutputIndexOf(size_t pgnPosition, size_t spnPosition) const {
  size_t index = spnPosition;
  for (size_t k = 0; k < pgnPosition; ++k) index += FSPNs[k].size();
  return int32_t(index);
}

int32_t TWorkerJ1939::AddOutputValue(uint32_t dwPGN, uint32_t dwSPN, const TFieldInfo& FieldInfo) {
  auto pgn = std::find(FPGNs.begin(), FPGNs.end(), dwPGN);
  if (pgn == FPGNs.end()) {
    FPGNs.push_back(dwPGN);
    FElementFilterPGN->PGNs().push_back(dwPGN);
    FSPNs.emplace_back();
    FSPNExtractors.emplace_back();
    pgn = FPGNs.end() - 1;
  }
  const size_t k = size_t(pgn - FPGNs.begin());
  std::vector<uint32_t>& spns = FSPNs[k];
  auto spn = std::find(spns.begin(), spns.end(), dwSPN);
  if (spn == spns.end()) {
    const auto extractor = NewData<TWorkerValueExtractor>();
    extractor->SetFieldInfo(FieldInfo);
    extractor->SetAddOutputContinuousFlag(true);
    spns.push_back(dwSPN);
    FSPNExtractors[k].push_back(extractor);
    spn = spns.end() - 1;
  }
  return OutputIndexOf(k, size_t(spn - spns.begin()));
}

int32_t TWorkerJ1939::RemoveOutputValue(uint32_t dwPGN, uint32_t dwSPN) {
  const auto pgn = std::find(FPGNs.begin(), FPGNs.end(), dwPGN);
  if (pgn == FPGNs.end()) return -1;
  const size_t k = size_t(pgn - FPGNs.begin());
  std::vector<uint32_t>& spns = FSPNs[k];
  const auto spn = std::find(spns.begin(), spns.end(), dwSPN);
  if (spn == spns.end()) return -1;
  const size_t position = size_t(spn - spns.begin());
  const int32_t index = OutputIndexOf(k, position);
  spns.erase(spn);
  FSPNExtractors[k].erase(FSPNExtractors[k].begin() + std::ptrdiff_t(position));
  if (spns.empty()) {
    FPGNs.erase(pgn);
    std::vector<uint32_t>& listed = FElementFilterPGN->PGNs();
    listed.erase(listed.begin() + std::ptrdiff_t(k));
    FSPNs.erase(FSPNs.begin() + std::ptrdiff_t(k));
    FSPNExtractors.erase(FSPNExtractors.begin() + std::ptrdiff_t(k));
  }
  return index;
}

void TWorkerJ1939::Clear() {
  FPGNs.clear();
  FSPNs.clear();
  FSPNExtractors.clear();
  FElementFilterPGN->PGNs().clear();
}

std::pair<int32_t, int32_t> TWorkerJ1939::FindOutput(int32_t AIndex) const {
  if (AIndex < 0) return {-1, -1};
  int64_t rest = AIndex;
  for (size_t k = 0; k < FSPNs.size(); ++k) {
    if (rest < int64_t(FSPNs[k].size())) return {int32_t(k), int32_t(rest)};
    rest -= int64_t(FSPNs[k].size());
  }
  return {-1, -1};
}

void TWorkerJ1939::GetOutputPGNAndSPN(int32_t AOutputIndex, uint32_t& dwPGN, uint32_t& dwSPN) const {
  const auto [k, s] = FindOutput(AOutputIndex);
  if (k < 0) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AOutputIndex));
  dwPGN = FPGNs[size_t(k)];
  dwSPN = FSPNs[size_t(k)][size_t(s)];
}

uint32_t TWorkerJ1939::GetPGN(int32_t nIndex) const {
  if (nIndex < 0 || size_t(nIndex) >= FPGNs.size())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(nIndex));
  return FPGNs[size_t(nIndex)];
}

void TWorkerJ1939::InvalidateCache() {
  TKXDataWorkerSIMO::InvalidateCache();
  FDataFilterPGN->InvalidateCache();
  for (const auto& extractors : FSPNExtractors)
    for (const auto& extractor : extractors) extractor->InvalidateCache();
}

TKXDataPtr TWorkerJ1939::GetEmptyResult(int32_t nOutputIndex) {
  const auto [k, s] = FindOutput(nOutputIndex);
  if (k < 0) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(nOutputIndex));
  return FSPNExtractors[size_t(k)][size_t(s)]->GetEmptyResult();
}

void TWorkerJ1939::DoProcess() {
  // The caller passes one output per parameter; GetOutput refuses any beyond its outputs.
  std::vector<TKXDataPtr> groups(FPGNs.size());
  TKXDataOutputList groupSlots;
  for (TKXDataPtr& group : groups) groupSlots.push_back(&group);
  FDataFilterPGN->Process(GetInput(0), groupSlots);
  int32_t o = 0;
  for (size_t k = 0; k < FPGNs.size(); ++k) {
    if (!groups[k]) {
      o += int32_t(FSPNs[k].size());
      continue;
    }
    for (const auto& extractor : FSPNExtractors[k]) GetOutput(o++) = extractor->Process(groups[k]);
  }
}
