#include "processing/slice/slice_worker.h"

#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "data/nested_crop.h"

#include <algorithm>

const TPublishedClass* TWorkerSlice::PublishedClass() const {
  static const TPublishedClass cls = [] {
    using T = TWorkerSlice;
    TPublishedClass c(QStringLiteral("TWorkerSlice"));
    c.Publish<T>().Property(
        "Range", [](const T& s) { return ComPtr<IInterface>(s.FRange); },
        [](T& s, const ComPtr<IInterface>& v) { s.SetRange(QueryAs<IKXDataSet>(v)); });
    return c;
  }();
  return &cls;
}

TKXDataPtr TWorkerSlice::GetEmptyResult() { return CreateEmptyData(); }

void TWorkerSlice::DoProcess() {
  TKXDataPtr& output = GetOutput(0);
  const TKXDataPtr input = GetInput(0);
  if (!FRange) {
    output = input;
    return;
  }
  TSection64 range;
  if (!TryGetRangeSection(FRange, range)) throw EKXDMissingInputRangeSection();
  const TKXDataPtr rangeBase = FRange->GetBase();
  if (const auto axis = QueryAs<IKXDataLinear>(rangeBase)) {
    output = CropDataToBaseValues(input, axis->GetValue(range.nBegin), axis->GetValue(range.nEnd), false, 1);
    return;
  }
  if (rangeBase) throw EKXDUnsupportedInputBase();
  output = SliceByIndex(input, range.nBegin, range.nEnd);
}

TKXDataPtr TWorkerSlice::SliceByIndex(const TKXDataPtr& AData, int64_t ABegin, int64_t AEnd) {
  ComPtr<IKXDataScaled> scaled;
  const TKXDataPtr plain = GetPlainData(AData, scaled);
  if (!plain) throw EKXDUnsupportedInputData();
  const ComPtr<IArrayNew> array = plain->GetArray();
  TKXDataPtr sliced;
  if (array && array->GetLength() > 0) {
    const int64_t low = array->GetLow(), high = array->GetHigh();
    if (ABegin > high) {
      ABegin = high;
      AEnd = high - 1;
    } else if (AEnd < low) {
      ABegin = low;
      AEnd = low - 1;
    } else {
      ABegin = std::max(ABegin, low);
      AEnd = std::min(AEnd, high);
    }
    sliced = CropData(plain, ABegin, AEnd - ABegin + 1, 1, 0, 0);
  } else {
    const TKXDataPtr base = plain->GetBase();
    const ComPtr<IKXDataFactory> factory = CreateDataFactory(plain);
    TSection64 section;
    if (TryGetRangeSection(base, section)) {
      ABegin = std::max(ABegin, section.nBegin);
      AEnd = std::min(AEnd, section.nEnd);
      if (AEnd < ABegin) {
        ABegin = 0;
        AEnd = -1;
      }
      factory->SetBase(CreateSectionData(ABegin, AEnd, base->GetBase(), base->GetFlags(), base->GetTimeStamp(), 0));
    } else {
      if (base && !QueryAs<IKXDataLinear>(base)) throw EKXDUnsupportedInputData();
      factory->SetBase(CreateSectionData(ABegin, AEnd, base, kDataFinal, 0, 0));
    }
    sliced = factory->Build();
  }
  return ScaleDataAs(sliced, scaled);
}
