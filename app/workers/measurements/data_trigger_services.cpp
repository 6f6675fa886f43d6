// SPDX-License-Identifier: GPL-3.0-or-later
// What the data-trigger base offers its descendants while they compute their results: the
// prepared sections in both index spaces and the result data sets labelled for the stream.
#include "arrays/kx_array.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "workers/measurements/data_trigger_indexes.h"
#include "workers/measurements/data_trigger_worker.h"
#include "workers/sections/empty_sections.h"

#include <limits>

int32_t TCustomWorkerDataTrigger::GetSectionCount() { return FBaseSections->GetSectionCount(); }
int64_t TCustomWorkerDataTrigger::GetSectionsLow() { return FBaseSections->GetSectionsLow(); }
TSection64 TCustomWorkerDataTrigger::GetBaseSection(int32_t AIndex) { return FBaseSections->GetSection(AIndex); }

// Takes the section by value, so the mapping to data indexes leaves what the sections object holds
// untouched.
TSection64 TCustomWorkerDataTrigger::GetDataSection(int32_t AIndex) {
  TSection64 section = GetBaseSection(AIndex);
  SectionToDataSubBase(section);
  return section;
}

// With the neutral mapping (gain 1, offset 0) this gives the index itself, so callers need not ask
// whether the sub-bases differ.
double TCustomWorkerDataTrigger::ToDataSubBase(int64_t AIndex) const {
  return FToDataSubBaseGain * double(AIndex) + FToDataSubBaseOffset;
}

double TCustomWorkerDataTrigger::ToBaseSectionsSubBase(int64_t AIndex) const {
  return FToBaseSectionsSubBaseGain * double(AIndex) + FToBaseSectionsSubBaseOffset;
}

// With gain 2.5 and offset 0 the section [1, 1] covers [2.5, 5): it begins at sample 2 and, as 5
// itself lies outside, ends at 4. Section [0, 0] ends at 2, so sample 2 belongs to both.
void TCustomWorkerDataTrigger::SectionToDataSubBase(TSection64& ASection) const {
  if (!FSubBasesDiffer) return;
  // [b, e] of the sections covers [b, e + 1) there: the data indexes that touch that interval.
  const int64_t end = ASection.nEnd;
  ASection.nBegin = IndexDown(ToDataSubBase(ASection.nBegin));
  ASection.nEnd = IndexBelow(ToDataSubBase(end + 1));
}

// Needs at least one section: with a count of zero the last index would be -1.
TSection64 TCustomWorkerDataTrigger::SpanOfDataSections() {
  return MakeSection64(GetDataSection(0).nBegin, GetDataSection(GetSectionCount() - 1).nEnd);
}

ComPtr<TKXDataNumeric> TCustomWorkerDataTrigger::CreateNumericResult(TKXVarType AElementType, double AMin,
                                                                     double AMax) {
  ComPtr<TKXDataNumeric> result;
  // A NaN on either side stands for an unknown range and gives a plain numeric result.
  if (!std::isnan(AMin) && !std::isnan(AMax)) {
    const auto ranged = NewData<TKXDataRanged>();
    ranged->SetMin(AMin);
    ranged->SetMax(AMax);
    result = ranged;
  } else {
    result = NewData<TKXDataNumeric>();
  }
  result->SetFlags(PartKindToFlags(FNextOutputBlock) | kDataContinuous);
  result->SetUnit(GetInputUnit());
  result->SetResolution(GetInputResolution());
  // With FEmptySections set the results get no base here and are numbered on from FNextOutputLow,
  // which DoProcess moves past each output.
  if (FEmptySections) {
    result->SetArray(TKXArray::Create(AElementType, GetSectionCount(), FNextOutputLow));
  } else {
    result->SetBase(FBaseSections->GetSectionsBase());
    result->SetArray(TKXArray::Create(AElementType, GetSectionCount(), GetSectionsLow()));
  }
  return result;
}

ComPtr<TKXCustomData> TCustomWorkerDataTrigger::CreateSectionsResult() {
  const int32_t count = GetSectionCount();
  // Only the last section's end is tested, which relies on the sections being in ascending order.
  const bool wide = count > 0 && GetBaseSection(count - 1).nEnd > std::numeric_limits<int32_t>::max();
  const auto result = NewData<TKXCustomData>();
  result->SetFlags(PartKindToFlags(FNextOutputBlock) | kDataContinuous);
  result->SetArray(TKXArray::Create(wide ? vtSection64 : vtSection32, count, FNextOutputLow));
  result->SetBase(FBaseSections->GetSectionsSubBase());
  return result;
}

ComPtr<IKXDataRanged> TCustomWorkerDataTrigger::GetInputRanged() { return QueryAs<IKXDataRanged>(FDataInputs.Front()); }
QString TCustomWorkerDataTrigger::GetInputUnit() { return GetDataUnit(FDataInputs.Front()); }
double TCustomWorkerDataTrigger::GetInputResolution() { return GetDataResolutionBits(FDataInputs.Front()); }

// Gives the samples of a still growing section that a descendant may aggregate now. On success
// they count as processed, so DropProcessedData can release them, and FDataAggregatedBegin makes
// the next PrepareSections start at this section although its first samples are gone.
bool TCustomWorkerDataTrigger::GetPreAggregateDataSection(TSection64& ASection) {
  bool possible = !FDataStreamEnd && !FBaseSections->GetLastSectionIncomplete() && HasSample(FDataInputs);
  if (possible) {
    ASection = FBaseSections->GetPreAggregateSection();
    possible = ASection.nEnd >= ASection.nBegin;
  }
  if (possible) {
    SectionToDataSubBase(ASection);
    // The last sample may reach into the next section too, so it is not counted as processed yet.
    if (FDataSampleMultSections) --ASection.nEnd;
    ASection.nEnd = std::min(ASection.nEnd, GetBaseHigh(FDataInputs.Back(), FDataSubBase, false));
    possible = ASection.nEnd >= ASection.nBegin;
  }
  if (possible) {
    FLastProcessedSample = std::max(FLastProcessedSample, ASection.nEnd);
    FDataAggregatedBegin = ASection.nBegin;
    return true;
  }
  // Nothing to aggregate ahead: an incomplete last section is taken up again from its first
  // sample, otherwise the next part starts at the first buffered one.
  const int32_t count = GetSectionCount();
  FDataAggregatedBegin = FBaseSections->GetLastSectionIncomplete() && !FDataStreamEnd && count > 0
                             ? GetDataSection(count - 1).nBegin
                             : kIndexNotSet;
  ASection = EmptySection64;
  return false;
}
