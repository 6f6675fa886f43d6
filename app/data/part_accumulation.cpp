#include "data/part_accumulation.h"

#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_flags.h"
#include "data/data_join.h"
#include "data/data_queries.h"

using namespace data_arrays;

namespace {

std::vector<TKXDataPtr> ElementsOf(const TKXDataPtr& nested) {
  std::vector<TKXDataPtr> items;
  const ComPtr<IArrayNew> array = nested ? nested->GetArray() : nullptr;
  if (array && array->GetElementType() == vtIKXData)
    for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) items.push_back(GetNestedElement(array.get(), i));
  return items;
}

TKXDataPtr NestedData(const std::vector<TKXDataPtr>& items, uint32_t flags) {
  const auto data = NewData<TKXCustomData>();
  data->SetArray(CreateNestedArray(items, 0));
  data->SetFlags(flags);
  return data;
}

int64_t SampleCount(const TKXDataPtr& data) {
  const ComPtr<IArrayNew> array = data ? data->GetArray() : nullptr;
  return ArrayCount(array.get());
}

struct TAccumulator {
  uint32_t options;
  int32_t maxLength;
  int32_t maxElements;

  bool CompleteBlocks() const { return options & kAccumulateCompleteBlocks; }

  TKXDataPtr Close(const TKXDataPtr& data, TKXDataPtr& buffer) const {
    if (!CompleteBlocks() || !data) return data;
    TKXDataPtr result = data;
    if (IsNestedData(data)) {
      const TKXDataPtr first = GetLeafData(data, true, true, false);
      const TKXDataPtr last = GetLeafData(data, false, true, false);
      if ((first && (first->GetFlags() & kDataContinuation)) || (last && !(last->GetFlags() & kDataFinal))) {
        buffer.reset();
        TKXDataPtr rebuilt;
        result = AppendNestedParts(nullptr, data, rebuilt);
        buffer = rebuilt;
      }
    }
    return ChangeDataFlags(result, kDataContinuation, kDataFinal, false);
  }

  TKXDataPtr AppendNestedParts(TKXDataPtr accumulated, const TKXDataPtr& nested, TKXDataPtr& buffer) const {
    ComPtr<IKXDataScaled> scaled;
    const TKXDataPtr plain = GetPlainData(nested, scaled);
    for (const TKXDataPtr& element : ElementsOf(plain))
      accumulated = Accumulate(accumulated, ScaleDataAs(element, scaled), buffer);
    return accumulated;
  }

  void MergePendingElements(std::vector<TKXDataPtr>& items, std::vector<TKXDataPtr>& bufs) const {
    // An element that belongs one level below an open parent goes into the parent's buffer.
    for (size_t i = items.size() - 1; i >= 1 && i < items.size(); --i) {
      if (bufs[i] || !bufs[i - 1] || GetNestingDepth(items[i - 1]) != GetNestingDepth(items[i]) + 1) continue;
      const ComPtr<IArrayNew> parent = items[i - 1]->GetArray();
      const TKXDataPtr grown = CropData(bufs[i - 1], parent->GetLow(), ArrayCount(parent.get()) + 1, 1,
                                        kExtendToNeighbour, kExtendToNeighbour);
      SetNestedElement(grown->GetArray().get(), grown->GetArray()->GetHigh(), items[i]);
      if (grown->GetArray()->GetHigh() == bufs[i - 1]->GetArray()->GetHigh()) bufs[i - 1].reset();
      items[i - 1] = grown;
      items.erase(items.begin() + std::ptrdiff_t(i));
      bufs.erase(bufs.begin() + std::ptrdiff_t(i));
    }
    // Two finished neighbours of one depth become the first two elements of a new parent.
    for (size_t i = items.size() - 1; i >= 1 && i < items.size(); --i) {
      if (bufs[i] || bufs[i - 1] || GetNestingDepth(items[i - 1]) != GetNestingDepth(items[i])) continue;
      const TKXDataPtr room = NestedData(std::vector<TKXDataPtr>(size_t(maxElements)), 0);
      const TKXDataPtr pair = CropData(room, 0, 2, 1, kExtendToNeighbour, kExtendToNeighbour);
      SetNestedElement(pair->GetArray().get(), 0, items[i - 1]);
      SetNestedElement(pair->GetArray().get(), 1, items[i]);
      items[i - 1] = pair;
      bufs[i - 1] = pair->GetArray()->GetHigh() == room->GetArray()->GetHigh() ? nullptr : room;
      items.erase(items.begin() + std::ptrdiff_t(i));
      bufs.erase(bufs.begin() + std::ptrdiff_t(i));
    }
  }

  TKXDataPtr Accumulate(const TKXDataPtr& A, TKXDataPtr B, TKXDataPtr& buffer) const {
    if (maxElements <= 1) return {};
    if (!A) {
      buffer.reset();
      return Close(B, buffer);
    }
    if (!B) return Close(A, buffer);
    if (IsNestedData(B)) return AppendNestedParts(A, B, buffer);
    if (!IsNestedData(A)) {
      TKXDataPtr joinBuffer = buffer;
      if (const TKXDataPtr joined = CatDataEx(A, B, joinBuffer, kCatWhenFits, maxLength)) {
        buffer = joinBuffer;
        return Close(joined, buffer);
      }
    }
    const TKXDataPtr closed = Close(A, buffer);
    if (CompleteBlocks()) B = SetDataFlags(B, kDataFinal);
    ComPtr<IKXDataScaled> scaling;
    const TKXDataPtr plain = GetPlainData(closed, scaling);
    if (!plain) return {};
    std::vector<TKXDataPtr> items;
    std::vector<TKXDataPtr> bufs;
    if (IsNestedData(plain)) {
      items = ElementsOf(plain);
      bufs = ElementsOf(buffer);
      bufs.resize(items.size());
    } else {
      items = {closed};
      bufs = {buffer};
      scaling.reset();
    }
    const uint32_t flags = (closed->GetFlags() & kDataContinuation) | (B->GetFlags() & kDataFinal);
    if (!items.empty() && SampleCount(items.back()) <= maxLength) {
      TKXDataPtr lastBuffer = bufs.back();
      if (const TKXDataPtr joined = CatDataEx(items.back(), B, lastBuffer, kCatFillBuffer, maxLength)) {
        items.back() = joined;
        bufs.back() = lastBuffer;
        const int64_t bHigh = B->GetArray()->GetHigh();
        const int64_t rest = bHigh - joined->GetArray()->GetHigh();
        B = rest < 1 ? nullptr : CropData(B, bHigh - rest + 1, rest, 1, kExtendToNeighbour, kExtendToNeighbour);
      }
    }
    if (B) {
      if (!items.empty()) {
        bufs.back().reset();
        items.back() = ClearDataFlags(items.back(), kDataFinal);
        MergePendingElements(items, bufs);
      }
      items.push_back(B);
      bufs.push_back(nullptr);
    }
    buffer = NestedData(bufs, 0);
    return ScaleDataAs(NestedData(items, flags), scaling);
  }
};

}  // namespace

TKXDataPtr AccumulateDataPart(const TKXDataPtr& AAccumulated, const TKXDataPtr& APart, TKXDataPtr& ABuffer,
                              uint32_t AOptions, int32_t AMaxLength, int32_t AMaxElements) {
  return TAccumulator{AOptions, AMaxLength, AMaxElements}.Accumulate(AAccumulated, APart, ABuffer);
}
