/*
 * Translates the wiring inside a group between live objects and pairs of indices, and between
 * those pairs and a flat block of bytes. CreateFromMSMO walks the members and records the sinks
 * fed from inside; saving and loading move the entries to and from a chunk;
 * MSMOConnectionListApply resolves the pairs and reconnects. The mapping has to be filled for the
 * stored members before applying, since an index it does not know resolves to nothing.
 */
#include "signals/connection_list.h"

#include <cstring>
#include <functional>
#include <map>

// Members added as present, absent, present give 0, -1, 1, so stored index 2 becomes live index 1.
// An index out of range counts as absent.
int32_t TObjectIndicesLoadToLive::GetCurrentIndex(int32_t oldObjectIndex) const {
  if (oldObjectIndex < 0 || oldObjectIndex >= int32_t(FObjectIndices.size())) return -1;
  return FObjectIndices[size_t(oldObjectIndex)];
}

// The layout is a 4-byte sink count, then for each sink its 8-byte index pair, a 4-byte source
// count and 8 bytes per source. One sink with two sources takes 4 + 8 + 4 + 16 = 32 bytes.
// LoadFromIFFStream must read the same order.
void TCustomConnectionList::SaveToIFFStream(TIFFStream& iff, PChunkItem chunk, bool parentChunk) const {
  QByteArray data;
  const auto put = [&](const void* p, size_t n) { data.append(static_cast<const char*>(p), qsizetype(n)); };
  const int32_t count = GetSinkCount();
  put(&count, 4);
  for (const TEntry& e : FEntries) {
    put(&e.Sink, 8);
    const int32_t connections = int32_t(e.Sources.size());
    put(&connections, 4);
    put(e.Sources.data(), e.Sources.size() * 8);
  }
  if (parentChunk) {
    // An empty list is just the 4 bytes of the count, so anything longer holds at least one sink.
    if (data.size() > 4) iff.WriteChunkIn(chunk, "CLST", data.constData(), uint32_t(data.size()), false);
    return;
  }
  if (data.size() > 4) {
    iff.SetChunkSize(chunk, uint32_t(data.size()));
    iff.WriteChunkData(chunk, data.constData(), uint32_t(data.size()));
  } else {
    iff.RemoveChunk(chunk);
  }
}

bool TCustomConnectionList::LoadFromIFFStream(TIFFStream& iff, PChunkItem chunk) {
  FEntries.clear();
  const int64_t size = iff.GetChunkSizeLarge(chunk);
  // Reads at most 1 GiB, which also keeps the length within the uint32_t passed to the read.
  QByteArray data(qsizetype(std::min<int64_t>(size, int64_t(1) << 30)), 0);
  if (!data.isEmpty() && !iff.ReadChunkData(chunk, data.data(), uint32_t(data.size()))) return false;
  int64_t at = 0;
  // Every count is checked against what the chunk holds before anything is sized for it.
  const auto take = [&](void* p, int64_t n) {
    if (at + n > data.size()) return false;
    std::memcpy(p, data.constData() + at, size_t(n));
    at += n;
    return true;
  };
  int32_t count = 0;
  // 12 bytes is the smallest entry: an index pair and a source count of zero. A 32-byte chunk has
  // 28 left here, and 28 / 12 = 2, so a count of 3 is refused.
  if (!take(&count, 4) || count < 0 || count > (data.size() - at) / 12) return FEntries.clear(), false;
  for (int32_t i = 0; i < count; ++i) {
    TEntry e;
    int32_t connections = 0;
    if (!take(&e.Sink, 8) || !take(&connections, 4) || connections < 0 || connections > (data.size() - at) / 8)
      return FEntries.clear(), false;
    e.Sources.resize(size_t(connections));
    // Cannot run short, because the check above bounded connections by the bytes left.
    take(e.Sources.data(), int64_t(connections) * 8);
    FEntries.push_back(std::move(e));
  }
  return true;
}

namespace {

// The member holding a source, when the source or its container is a member.
bool InsideGroup(IMSMO* msmo, ISource* source) {
  if (msmo->IndexOfSubObject(source) >= 0) return true;
  ComPtr<IInterface> container = source->GetContainer();
  return container && msmo->IndexOfSubObject(container.get()) >= 0;
}

}  // namespace

// Being a member takes precedence over being held by one, so a source that is itself a member gets
// sub-index -1 without its container being asked.
TObjectIndices IndicesOfSource(IMSMO* msmo, ISource* source) {
  const int32_t member = msmo->IndexOfSubObject(source);
  if (member >= 0) return {member, -1};
  ComPtr<IInterface> container = source->GetContainer();
  const int32_t holder = container ? msmo->IndexOfSubObject(container.get()) : -1;
  ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(container.get());
  if (holder >= 0 && outputs) return {holder, outputs->IndexOfOutput(source)};
  return {};
}

TObjectIndices IndicesOfSink(IMSMO* msmo, ISink* sink) {
  const int32_t member = msmo->IndexOfSubObject(sink);
  if (member >= 0) return {member, -1};
  ComPtr<IInterface> container = sink->GetContainer();
  const int32_t holder = container ? msmo->IndexOfSubObject(container.get()) : -1;
  ComPtr<ISinkContainer> sinks = QueryAs<ISinkContainer>(container.get());
  if (holder >= 0 && sinks) return {holder, sinks->IndexOfSink(sink)};
  return {};
}

TMSMOConnectionList TMSMOConnectionList::CreateFromMSMO(IMSMO* msmo) {
  TMSMOConnectionList list;
  const auto record = [&](ISink* sink, TObjectIndices at) {
    // Leading outside sources are passed over, and a sink with no inside source gets no entry. For
    // sources outside, A, B, outside, C, first becomes 1 and the entry holds A and B.
    int32_t first = 0;
    while (first < sink->GetSourceCount() && !InsideGroup(msmo, sink->GetSource(first).get())) ++first;
    if (first >= sink->GetSourceCount()) return;
    TEntry entry{at, {}};
    // The run of inside sources from the first one on; the first outside source ends it.
    for (int32_t i = first; i < sink->GetSourceCount(); ++i) {
      ComPtr<ISource> source = sink->GetSource(i);
      if (!InsideGroup(msmo, source.get())) break;
      const TObjectIndices indices = IndicesOfSource(msmo, source.get());
      // A source whose container does not answer as a source container has no position; it is left
      // out without ending the run.
      if (indices.nObjectIndex >= 0) entry.Sources.push_back(indices);
    }
    list.FEntries.push_back(std::move(entry));
  };
  for (int32_t i = 0; i < msmo->GetSubObjectCount(); ++i) {
    ComPtr<IInterface> member = msmo->GetSubObject(i);
    // A member that is a sink itself is recorded as such, and is then not asked for contained
    // sinks.
    if (ComPtr<ISink> sink = QueryAs<ISink>(member.get())) {
      record(sink.get(), {i, -1});
    } else if (ComPtr<ISinkContainer> sinks = QueryAs<ISinkContainer>(member.get())) {
      for (int32_t j = 0; j < sinks->GetSinkCount(); ++j) record(sinks->GetSink(j).get(), {i, j});
    }
  }
  return list;
}

// Returns null when the member is absent, lacks the interface or has no such position. Exceptions
// also become null, so one bad entry fails alone and the caller can go on.
ComPtr<ISink> SinkFromIndices(const TObjectIndices& indices, IMSMO* msmo, const TCustomObjectIndices& mapping) {
  try {
    const int32_t m = mapping.GetCurrentIndex(indices.nObjectIndex);
    if (m < 0) return nullptr;
    ComPtr<IInterface> member = msmo->GetSubObject(m);
    if (indices.nSubIndex == -1) return QueryAs<ISink>(member.get());
    ComPtr<ISinkContainer> sinks = QueryAs<ISinkContainer>(member.get());
    // The sub-index is mapped with the stored member index, not with the live index m.
    const int32_t j = mapping.GetCurrentSubIndex(indices.nObjectIndex, indices.nSubIndex);
    return sinks && j >= 0 && j < sinks->GetSinkCount() ? sinks->GetSink(j) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

ComPtr<ISource> SourceFromIndices(const TObjectIndices& indices, IMSMO* msmo, const TCustomObjectIndices& mapping) {
  try {
    const int32_t m = mapping.GetCurrentIndex(indices.nObjectIndex);
    if (m < 0) return nullptr;
    ComPtr<IInterface> member = msmo->GetSubObject(m);
    if (indices.nSubIndex == -1) return QueryAs<ISource>(member.get());
    ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(member.get());
    const int32_t j = mapping.GetCurrentSubIndex(indices.nObjectIndex, indices.nSubIndex);
    return outputs && j >= 0 && j < outputs->GetOutputCount() ? outputs->GetOutput(j) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

bool MSMOConnectionListApply(IMSMO* msmo, const TCustomConnectionList& list, const TCustomObjectIndices& mapping) {
  // Keyed by stored member index, the same numbering the entries' sources use, so no mapping is
  // needed to find the sinks upstream.
  std::map<int32_t, std::vector<int32_t>> byMember;
  for (int32_t i = 0; i < list.GetSinkCount(); ++i) {
    const int32_t m = list.Entry(i).Sink.nObjectIndex;
    if (m < 0) continue;
    auto& entries = byMember[m];
    if (std::find(entries.begin(), entries.end(), i) == entries.end()) entries.push_back(i);
  }
  std::vector<bool> visited(size_t(list.GetSinkCount()), false);
  std::function<bool(int32_t)> apply = [&](int32_t i) {
    if (visited[size_t(i)]) return true;
    // Marked before the recursion, so wiring that runs in a circle still ends. A repeated visit
    // returns true, because the first visit already reports any failure.
    visited[size_t(i)] = true;
    const auto& entry = list.Entry(i);
    ComPtr<ISink> sink = SinkFromIndices(entry.Sink, msmo, mapping);
    if (!sink) return false;
    bool ok = true;
    for (const TObjectIndices& s : entry.Sources) {
      // Blocks upstream get their inputs before their outputs are connected onward.
      if (const auto upstream = byMember.find(s.nObjectIndex); upstream != byMember.end())
        for (int32_t k : upstream->second) ok = apply(k) && ok;
      ComPtr<ISource> source = SourceFromIndices(s, msmo, mapping);
      // ok is tested last, so the connection is attempted even after an earlier failure. The other
      // two accumulations are ordered the same way for the same reason.
      ok = source && sink->ConnectSource(source.get()) == connect_result::Done && ok;
    }
    return ok;
  };
  bool result = true;
  for (int32_t i = 0; i < list.GetSinkCount(); ++i) result = apply(i) && result;
  return result;
}
