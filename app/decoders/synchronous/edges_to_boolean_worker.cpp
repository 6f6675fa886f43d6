/*
 * Picks the values of data lines at the chosen edges of a clock, where all lines are given as
 * levels over one shared list of positions. DoProcess checks the inputs, counts the sampled
 * positions, then fills one array of edge positions and one bit array per data line; the outputs
 * share those positions as their base. The cache carries the clock's last level and the last
 * output index to the next part, so an edge on a part border is found and the numbering runs on.
 * Parts must therefore come in stream order.
 */
#include "decoders/synchronous/edges_to_boolean_worker.h"

#include "arrays/kx_array.h"
#include "core/resources/text_ids.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "data/empty_data.h"
#include "objectmodel/items/enum_texts.h"

#include <vector>

PTypeInfo TypeInfoEdgesToBooleanClockEdge() {
  // The names stand in the order of the enum's values, as do the text identifiers below; a new
  // edge kind has to take the same place in all three.
  static TKxTypeInfo type = TKxTypeInfo::Enumeration("TEdgesToBooleanClockEdge", {"ceRising", "ceFalling", "ceBoth"});
  return &type;
}

void RegisterClockEdgeTexts() {
  // The static's initializer runs once, however often this function is called.
  static const bool registered = [] {
    AddEnumItemStringIDs(TypeInfoEdgesToBooleanClockEdge(),
                         {KXID_CLOCK_EDGE_RISING, KXID_CLOCK_EDGE_FALLING, KXID_CLOCK_EDGE_BOTH});
    return true;
  }();
  (void)registered;
}

void TWorkerEdgesToBoolean::SetClockEdge(TEdgesToBooleanClockEdge value) {
  if (value == FClockEdge) return;
  FClockEdge = value;
  // The cached state belongs to a stream sampled at the old edge. The next part is numbered from 0
  // again and is not marked as a continuation.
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
  // Lines or outputs without a partner are left out: three inputs and one output give one sampled
  // line.
  const int32_t outputs = std::min(InputCount() - 1, OutputCount());
  std::vector<ComPtr<IArrayNew>> lines;
  for (int32_t i = 0; i <= outputs; ++i) {
    const TKXDataPtr input = GetInput(i);
    const ComPtr<IArrayNew> values = input ? input->GetArray() : nullptr;
    // The base is compared by identity, not content: element p has to mean the same position in
    // every line. A mismatch ends the call with no output built.
    if (!input || input->GetBase().get() != index.get() || !values || values->GetElementType() != vtBool16) return;
    lines.push_back(values);
  }
  const int64_t S = data_arrays::ArrayCount(positions.get());
  for (const ComPtr<IArrayNew>& line : lines)
    if (data_arrays::ArrayCount(line.get()) != S) return;

  // After a part whose last output had index 4, this one starts at 5; a new stream starts at 0.
  const int64_t low = FCache.nLastHigh + 1;
  const bool is32 = indexType == vtIndex32;
  // The clock levels as 0 and 1 before and at each position; the first position's level before
  // is the last part's, and none is sampled there at the start of a stream.
  const auto sampledAt = [this](int before, int now) {
    switch (FClockEdge) {
      case ceRising: return (~before & now) != 0;
      case ceFalling: return (before & ~now) != 0;
      case ceBoth: return before != now;
    }
    return false;
  };
  std::vector<data_arrays::TArrayData> in;
  if (S > 0)
    for (const ComPtr<IArrayNew>& line : lines) in.emplace_back(line.get());
  const int16_t* c = S > 0 ? in[0].As<int16_t>() : nullptr;
  // Any nonzero value counts as high. A true stored as -1 would otherwise differ from the cached
  // level of 1 under ceBoth, though the clock had not changed.
  const auto levelAt = [c](int64_t p) { return int(c[p] != 0); };
  const bool firstSampled = S > 0 && FCache.bValid && sampledAt(int(FCache.bLastClock), levelAt(0));
  // Counted first, so the outputs are made at their size rather than the positions'.
  int64_t n = firstSampled ? 1 : 0;
  // A clock of 0, 1, 0, 1 sampled on rising edges counts positions 1 and 3, so n is 2.
  for (int64_t p = 1; p < S; ++p) n += sampledAt(levelAt(p - 1), levelAt(p));
  const ComPtr<IArrayNew> edges = TKXArray::Create(indexType, data_arrays::CheckedCount(n), low);
  std::vector<ComPtr<IArrayNew>> bits;
  for (int32_t k = 0; k < outputs; ++k) bits.push_back(TKXArray::Create(vtBool16, data_arrays::CheckedCount(n), low));
  if (n > 0) {
    const data_arrays::TArrayData posRaw(positions.get()), edgeRaw(edges.get());
    std::vector<data_arrays::TArrayData> out;
    for (const ComPtr<IArrayNew>& b : bits) out.emplace_back(b.get());
    // Generic over the position type, so 32-bit and 64-bit positions are copied unconverted. It
    // must apply the same tests as the count above, or w would run past the arrays.
    const auto sample = [&](auto* to, const auto* from) {
      int64_t w = 0;
      const auto take = [&](int64_t p) {
        to[w] = from[p];
        for (int32_t k = 0; k < outputs; ++k) out[size_t(k)].As<int16_t>()[w] = in[size_t(k) + 1].As<int16_t>()[p];
        ++w;
      };
      if (firstSampled) take(0);
      for (int64_t p = 1; p < S; ++p)
        if (sampledAt(levelAt(p - 1), levelAt(p))) take(p);
    };
    if (is32)
      sample(edgeRaw.As<int32_t>(), posRaw.As<int32_t>());
    else
      sample(edgeRaw.As<int64_t>(), posRaw.As<int64_t>());
  }
  // An empty part leaves the level of the part before it in force.
  if (S > 0) FCache.bLastClock = c[S - 1] != 0;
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
    // With no edge sampled this gives the old value back, so such a part leaves no gap in the
    // numbering.
    FCache.nLastHigh = low + n - 1;
  }
}
