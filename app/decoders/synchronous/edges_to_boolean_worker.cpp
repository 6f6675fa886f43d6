#include "decoders/synchronous/edges_to_boolean_worker.h"

#include "arrays/kx_array.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "data/empty_data.h"
#include "objectmodel/items/enum_texts.h"

#include <vector>

PTypeInfo TypeInfoEdgesToBooleanClockEdge() {
  static TKxTypeInfo type = TKxTypeInfo::Enumeration("TEdgesToBooleanClockEdge", {"ceRising", "ceFalling", "ceBoth"});
  return &type;
}

void RegisterClockEdgeTexts() {
  static const bool registered = [] {
    AddEnumItemStringIDs(TypeInfoEdgesToBooleanClockEdge(), {0x100469, 0x10046A, 0x10046B});
    return true;
  }();
  (void)registered;
}

void TWorkerEdgesToBoolean::SetClockEdge(TEdgesToBooleanClockEdge value) {
  if (value == FClockEdge) return;
  FClockEdge = value;
  InvalidateCache();
  DoPropertyChanged(QStringLiteral("ClockEdge"));
}

void TWorkerEdgesToBoolean::InvalidateCache() {
  TKXDataWorkerMIMO::InvalidateCache();
  FCache.bValid = false;
}

TKXDataPtr TWorkerEdgesToBoolean::GetEmptyResult(int32_t) {
  const ComPtr<IKXDataFactory> positions = CreateDataFactory(CreateEmptyTypedData(vtIndex32, 0));
  positions->SetFlags(kDataFinal);
  const ComPtr<IKXDataFactory> bits = CreateDataFactory(CreateEmptyTypedData(vtBool16, 0));
  bits->SetBase(positions->Build());
  bits->SetFlags(kDataFinal);
  return bits->Build();
}

void TWorkerEdgesToBoolean::DoProcess() {
  if (InputCount() < 2 || OutputCount() < 1) return;
  const TKXDataPtr clock = GetInput(0);
  if (!clock) return;
  if (!(clock->GetFlags() & kDataContinuation)) InvalidateCache();
  if (!FCache.bValid) FCache.nLastHigh = -1;
  const TKXDataPtr index = clock->GetBase();
  const ComPtr<IArrayNew> positions = index ? index->GetArray() : nullptr;
  const TKXVarType indexType = positions ? positions->GetElementType() : vtUndefined;
  if (indexType != vtIndex32 && indexType != vtIndex64) return;
  const int32_t outputs = std::min(InputCount() - 1, OutputCount());
  std::vector<ComPtr<IArrayNew>> lines;
  for (int32_t i = 0; i <= outputs; ++i) {
    const TKXDataPtr input = GetInput(i);
    const ComPtr<IArrayNew> values = input ? input->GetArray() : nullptr;
    if (!input || input->GetBase().get() != index.get() || !values || values->GetElementType() != vtBool16) return;
    lines.push_back(values);
  }
  const int64_t S = data_arrays::ArrayCount(positions.get());
  for (const ComPtr<IArrayNew>& line : lines)
    if (data_arrays::ArrayCount(line.get()) != S) return;

  const int64_t low = FCache.nLastHigh + 1;
  const bool is32 = indexType == vtIndex32;
  const ComPtr<IArrayNew> edges = TKXArray::Create(indexType, data_arrays::CheckedCount(S), low);
  std::vector<ComPtr<IArrayNew>> bits;
  for (int32_t k = 0; k < outputs; ++k) bits.push_back(TKXArray::Create(vtBool16, data_arrays::CheckedCount(S), low));
  int64_t n = 0;
  if (S > 0) {
    const data_arrays::TArrayData posRaw(positions.get()), edgeRaw(edges.get());
    std::vector<data_arrays::TArrayData> in, out;
    for (const ComPtr<IArrayNew>& line : lines) in.emplace_back(line.get());
    for (const ComPtr<IArrayNew>& b : bits) out.emplace_back(b.get());
    const int16_t* c = in[0].As<int16_t>();
    const auto selected = [this](bool before, bool now) {
      switch (FClockEdge) {
        case ceRising: return !before && now;
        case ceFalling: return before && !now;
        case ceBoth: return before != now;
      }
      return false;
    };
    for (int64_t p = 0; p < S; ++p) {
      const bool now = c[p] != 0;
      const bool sample = p == 0 ? FCache.bValid && selected(FCache.bLastClock, now) : selected(c[p - 1] != 0, now);
      if (!sample) continue;
      if (is32)
        edgeRaw.As<int32_t>()[n] = posRaw.As<int32_t>()[p];
      else
        edgeRaw.As<int64_t>()[n] = posRaw.As<int64_t>()[p];
      for (int32_t k = 0; k < outputs; ++k) out[size_t(k)].As<int16_t>()[n] = in[size_t(k) + 1].As<int16_t>()[p];
      ++n;
    }
    FCache.bLastClock = c[S - 1] != 0;
  }
  // Every part after the first of a stream is marked as continuing it, for consumers that append.
  const uint32_t flags = kDataContinuous | (FCache.bValid ? kDataContinuation : 0) | (clock->GetFlags() & kDataFinal);
  const ComPtr<IKXDataFactory> edgeData = CreateDataFactory(nullptr);
  edgeData->SetArray(edges->Slice(low, int32_t(n)));
  edgeData->SetBase(index->GetBase());
  edgeData->SetFlags(flags);
  const TKXDataPtr edgeBase = edgeData->Build();
  for (int32_t k = 0; k < outputs; ++k) {
    const ComPtr<IKXDataFactory> out = CreateDataFactory(nullptr);
    out->SetArray(bits[size_t(k)]->Slice(low, int32_t(n)));
    out->SetBase(edgeBase);
    out->SetFlags(flags);
    GetOutput(k) = out->Build();
  }
  if (clock->GetFlags() & kDataFinal) {
    InvalidateCache();
  } else {
    FCache.bValid = true;
    FCache.nLastHigh = low + n - 1;
  }
}
