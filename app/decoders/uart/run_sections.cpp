#include "decoders/uart/run_sections.h"

#include "decoders/levels/element_sections.h"

#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/data_queries.h"

#include <algorithm>

std::vector<TSection64> SectionsOf(IArrayNew* AArray) {
  std::vector<TSection64> sections;
  const int64_t n = AArray ? data_arrays::ArrayCount(AArray) : 0;
  const TKXVarType type = AArray ? AArray->GetElementType() : vtUndefined;
  if (n <= 0 || (type != vtSection32 && type != vtSection64)) return sections;
  sections.reserve(size_t(n));
  const data_arrays::TArrayData raw(AArray);
  for (int64_t i = 0; i < n; ++i)
    sections.push_back(type == vtSection32 ? TSection64{raw.As<TSection32>()[i].nBegin, raw.As<TSection32>()[i].nEnd}
                                           : raw.As<TSection64>()[i]);
  return sections;
}

TKXDataPtr RunsFromTo(const TKXDataPtr& ARuns, int64_t AFrom, int64_t ATo) {
  bool is32 = false;
  if (!IsSectionIntData(ARuns, is32) || !ARuns->GetBase()) return nullptr;
  const ComPtr<IArrayNew> array = ARuns->GetArray();
  std::vector<TSection64> kept;
  int64_t first = array->GetLow();
  for (const TSection64& run : SectionsOf(array.get())) {
    if (run.nEnd < AFrom) {
      ++first;
      continue;
    }
    if (run.nBegin > ATo) break;
    kept.push_back({std::max(run.nBegin, AFrom), std::min(run.nEnd, ATo)});
  }
  const ComPtr<IArrayNew> extent = ARuns->GetBase()->GetArray();
  if (!extent) return nullptr;
  // A part of the stream from a sample after the runs' first continues it; one that ends before
  // their last does not end it.
  uint32_t flags = ARuns->GetFlags();
  if (AFrom > extent->GetLow()) flags |= kDataContinuation;
  if (ATo < extent->GetHigh()) flags &= ~kDataFinal;
  const auto result = NewData<TKXCustomData>();
  result->SetArray(ElementSectionsArray(kept, first, is32));
  result->SetBase(SetDataFlagsMasked(CropDataFromTo(ARuns->GetBase(), AFrom, ATo, 1, 0, 0),
                                     kDataContinuation | kDataFinal, flags, false));
  result->SetFlags(flags);
  return result;
}

TKXDataPtr FirstRuns(const TKXDataPtr& ARuns, int64_t AMost) {
  bool is32 = false;
  if (!IsSectionIntData(ARuns, is32) || data_arrays::ArrayCount(ARuns->GetArray().get()) <= AMost) return ARuns;
  const std::vector<TSection64> runs = SectionsOf(ARuns->GetArray().get());
  const auto result = NewData<TKXCustomData>();
  result->SetArray(ElementSectionsArray({runs.begin(), runs.begin() + AMost}, ARuns->GetArray()->GetLow(), is32));
  result->SetBase(ARuns->GetBase());
  result->SetFlags(ARuns->GetFlags());
  return result;
}
