#include "buselements/j1939/worker_j1939_ex.h"

#include "buselements/extractors/field_info_extractor.h"
#include "buselements/filters/element_filter_in_range.h"
#include "buselements/filters/element_filters_can.h"
#include "buselements/filters/worker_data_filter.h"
#include "buselements/j1939/worker_j1939.h"
#include "workers/histogram/histogram_worker.h"

namespace {

// Inverted twice: the output holds the values inside the input's declared range, and is the
// input itself when it declares none or every value lies inside.
ComPtr<TWorkerDataFilter> NewInRangeDataFilter() {
  const auto filter = NewData<TElementFilterInRange>();
  filter->SetInvert(true);
  const auto worker = NewData<TWorkerDataFilter>();
  worker->SetElementFilter(filter);
  worker->SetInvertOutputs(0, true);
  return worker;
}

}  // namespace

TWorkerJ1939Ex::TWorkerJ1939Ex() {
  // Passes every frame that is not an error-free extended one; the inverted output keeps the rest.
  const auto valid = NewData<TElementFilterCANIDE>();
  valid->SetIDE(true);
  valid->SetInvert(true);
  valid->SetFullCheck(true);
  FWrkFilterValidExtendedCAN = NewData<TWorkerDataFilter>();
  FWrkFilterValidExtendedCAN->SetElementFilter(valid);
  FWrkFilterValidExtendedCAN->SetInvertOutputs(0, true);

  FWrkJ1939 = NewData<TWorkerJ1939>();
  FWrkJ1939->SetFullCheck(false);

  // Identifier bits 8 to 25, the group number, as a ranged value.
  FWrkValueExtractorPGN = NewData<TWorkerValueExtractor>();
  TFieldInfo pgn;
  pgn.wOffset = 8;
  pgn.wSize = 18;
  pgn.DataType = vtUInt32;
  pgn.dGain = 1;
  pgn.dOffset = 0;
  pgn.dMin = 0;
  pgn.dMax = 262143;
  FWrkValueExtractorPGN->SetFieldInfo(pgn);

  FWrkHistogram = NewData<TWorkerHistogram>();
  FWrkHistogram->SetMode(hmFixedBinWidth);
  FWrkHistogram->SetBinWidth(1);
}

TWorkerJ1939Ex::~TWorkerJ1939Ex() = default;

int32_t TWorkerJ1939Ex::PGNCount() const { return FWrkJ1939->PGNCount(); }

int32_t TWorkerJ1939Ex::SPNCount() const { return FWrkJ1939->SPNCount(); }

int32_t TWorkerJ1939Ex::AddOutputValue(uint32_t dwPGN, uint32_t dwSPN, const TFieldInfo& FieldInfo) {
  const int32_t before = FWrkJ1939->SPNCount();
  const int32_t index = FWrkJ1939->AddOutputValue(dwPGN, dwSPN, FieldInfo);
  if (FWrkJ1939->SPNCount() > before)
    FWrkFilterInRangeList.insert(FWrkFilterInRangeList.begin() + index, NewInRangeDataFilter());
  return index;
}

int32_t TWorkerJ1939Ex::RemoveOutputValue(uint32_t dwPGN, uint32_t dwSPN) {
  const int32_t index = FWrkJ1939->RemoveOutputValue(dwPGN, dwSPN);
  if (index >= 0) FWrkFilterInRangeList.erase(FWrkFilterInRangeList.begin() + index);
  return index;
}

void TWorkerJ1939Ex::Clear() {
  FWrkJ1939->Clear();
  FWrkFilterInRangeList.clear();
}

void TWorkerJ1939Ex::GetOutputPGNAndSPN(int32_t AOutputIndex, uint32_t& dwPGN, uint32_t& dwSPN) const {
  FWrkJ1939->GetOutputPGNAndSPN(AOutputIndex, dwPGN, dwSPN);
}

void TWorkerJ1939Ex::InvalidateCache() {
  TKXDataWorkerSIMO::InvalidateCache();
  FWrkFilterValidExtendedCAN->InvalidateCache();
  FWrkJ1939->InvalidateCache();
  for (const auto& filter : FWrkFilterInRangeList) filter->InvalidateCache();
  FWrkValueExtractorPGN->InvalidateCache();
  FWrkHistogram->InvalidateCache();
}

TKXDataPtr TWorkerJ1939Ex::GetEmptyResult(int32_t nOutputIndex) { return FWrkJ1939->GetEmptyResult(nOutputIndex); }

void TWorkerJ1939Ex::DoProcess() {
  TKXDataPtr valid;
  FWrkFilterValidExtendedCAN->Process(GetInput(0), {&valid});
  FCollectedPGNs = FWrkHistogram->Process(FWrkValueExtractorPGN->Process(valid));
  std::vector<TKXDataPtr> values(static_cast<size_t>(OutputCount()));
  TKXDataOutputList valueSlots;
  for (TKXDataPtr& value : values) valueSlots.push_back(&value);
  FWrkJ1939->Process(valid, valueSlots);
  for (int32_t j = 0; j < OutputCount(); ++j) {
    TKXDataPtr inRange;
    if (size_t(j) < FWrkFilterInRangeList.size())
      FWrkFilterInRangeList[size_t(j)]->Process(values[size_t(j)], {&inRange});
    GetOutput(j) = inRange;
  }
}
