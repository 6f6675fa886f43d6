#include "buselements/j1939/worker_j1939_value_extractor.h"

#include "arrays/host_types.h"
#include "arrays/records.h"
#include "buselements/filters/j1939_pgn_match.h"

#include <algorithm>

TWorkerJ1939ValueExtractor::TWorkerJ1939ValueExtractor() : FCollectedPGNs(std::make_unique<std::bitset<262144>>()) {}

bool IsJ1939ValueExtractorInputType(const TKxElementTypeInfo* AInputElementTypeInfo) {
  return AInputElementTypeInfo == TypeInfoOf<TCANMessage>();
}

bool TWorkerJ1939ValueExtractor::SupportsInputElementType(const TKxElementTypeInfo* AInputElementTypeInfo) const {
  return IsJ1939ValueExtractorInputType(AInputElementTypeInfo);
}

void TWorkerJ1939ValueExtractor::SetPGN(uint32_t AValue) {
  if (AValue == FPGN) return;
  FPGN = AValue;
  DoPropertyChanged(QStringLiteral("PGN"));
}

std::vector<uint32_t> TWorkerJ1939ValueExtractor::CollectedPGNs() const {
  std::vector<uint32_t> pgns;
  for (uint32_t p = 0; p < FCollectedPGNs->size(); ++p)
    if (FCollectedPGNs->test(p)) pgns.push_back(p);
  return pgns;
}

void TWorkerJ1939ValueExtractor::DoProcess() {
  if (!InStream()) FCollectedPGNs->reset();
  TCustomWorkerFieldInfoValueExtractor::DoProcess();
}

bool TWorkerJ1939ValueExtractor::StoreValue(const void* AElement, void* ADest) {
  const auto& frame = *static_cast<const TCANMessage*>(AElement);
  if (frame.bIDE == 0) return false;
  const uint32_t pgn = J1939IdentifierPGN(frame.dwID);
  FCollectedPGNs->set(pgn);
  if (!J1939PGNMatches(pgn, FPGN)) return false;
  // A length code above the record's eight data bytes names no more than these.
  return ExtractField(frame.byarData, std::min<int64_t>(frame.wDLC, sizeof frame.byarData), ADest);
}
