// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a chunk file of saved data sets: every chunk with children is offered to the
// loader, alone and with a shared base, and every loaded value and base value is read.

#include "core/iff/iff_stream.h"
#include "fuzz_tolerate.h"
#include "workers/chunks/chunk_data_loader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Enough values to reach both ends of a set without reading millions.
constexpr int64_t kValuesRead = 64;

std::vector<PChunkItem> Parents(TIFFStream& iff) {
  std::vector<PChunkItem> parents;
  PChunkItem root = iff.Root();
  for (PChunkItem c = root; c;) {
    if (c->pDeeper) {
      parents.push_back(c);
      c = c->pDeeper;
      continue;
    }
    while (c != root && !c->pLower) c = c->pParent;
    c = c == root ? nullptr : c->pLower;
  }
  return parents;
}

void ReadValues(const TKXDataPtr& data) {
  for (TKXDataPtr d = data; d; d = d->GetBase()) {
    const auto numeric = QueryAs<IKXDataNumeric>(d);
    const ComPtr<IArrayNew> array = d->GetArray();
    if (!numeric || !array) continue;
    const int64_t low = array->GetLow(), high = array->GetHigh();
    if (high < low) continue;
    // A stored set may lie anywhere in the index range, up to its ends: no index is stepped past
    // them.
    const bool small = uint64_t(high) - uint64_t(low) < uint64_t(kValuesRead);
    const int64_t firstEnd = small ? high : low + kValuesRead;
    for (int64_t i = low;; ++i) {
      numeric->GetValue(i);
      if (i == firstEnd) break;
    }
    for (int64_t i = small ? low : high - kValuesRead;; ++i) {
      numeric->GetValue(i);
      if (i == high) break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream memory(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  Tolerate([&] {
    ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, false);
    const ComPtr<TWorkerLoadIFFData> shared(NewObject<TWorkerLoadIFFData>());
    shared->SetRememberCreatedBase(true);
    for (PChunkItem parent : Parents(*iff)) {
      const bool loadable = CanLoadIFFData(iff.get(), parent);
      Tolerate([&] { ReadValues(LoadIFFDataBase(iff.get(), parent, true)); });
      const TKXDataPtr loaded = LoadIFFData(iff.get(), parent);
      if (loaded && !loadable) __builtin_trap();
      ReadValues(loaded);
      shared->SetChunk(iff.get(), parent);
      ReadValues(shared->Process());
    }
  });
  return 0;
}
