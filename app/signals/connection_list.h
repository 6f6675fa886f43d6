#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The wiring among the members of a group, stored as positions: every sink inside the group and
// every source that feeds it is named by the index of the member that holds it and, inside a
// container, by its position there. Built from a live group before saving, read from the "CLST"
// chunk while loading, and applied to the newly loaded members through an index mapping that
// skips members that could not be created.

#include "core/iff/iff_stream.h"
#include "signals/source_sink.h"

#include <cstdint>
#include <vector>

struct TObjectIndices {
  int32_t nObjectIndex = -1;
  int32_t nSubIndex = -1;  // -1: the member itself; else the position inside the container
};
static_assert(sizeof(TObjectIndices) == 8 && offsetof(TObjectIndices, nSubIndex) == 4);

// Stored member positions to live ones; -1 for "not present".
class TCustomObjectIndices {
 public:
  virtual ~TCustomObjectIndices() = default;
  virtual int32_t GetCurrentIndex(int32_t oldObjectIndex) const { return oldObjectIndex; }
  virtual int32_t GetCurrentSubIndex(int32_t /*oldObjectIndex*/, int32_t oldSubIndex) const { return oldSubIndex; }
};

// Filled while the members are created from the file, one Add per stored member in file order.
class TObjectIndicesLoadToLive : public TCustomObjectIndices {
 public:
  void Add(bool present) { FObjectIndices.push_back(present ? FObjectPresentCount++ : -1); }
  void Reset() {
    FObjectIndices.clear();
    FObjectPresentCount = 0;
  }
  int32_t GetCurrentIndex(int32_t oldObjectIndex) const override;

 private:
  std::vector<int32_t> FObjectIndices;
  int32_t FObjectPresentCount = 0;
};

class TCustomConnectionList {
 public:
  struct TEntry {
    TObjectIndices Sink;
    std::vector<TObjectIndices> Sources;
  };

  int32_t GetSinkCount() const { return int32_t(FEntries.size()); }
  const TEntry& Entry(int32_t index) const { return FEntries.at(size_t(index)); }
  // The list as the "CLST" chunk: with parentChunk a new last child of chunk, else chunk itself
  // (removed when the list is empty).
  void SaveToIFFStream(TIFFStream& iff, PChunkItem chunk, bool parentChunk) const;
  // False (and an empty list) when the counts claim more than the chunk holds.
  bool LoadFromIFFStream(TIFFStream& iff, PChunkItem chunk);

 protected:
  std::vector<TEntry> FEntries;
};

class TMSMOConnectionList : public TCustomConnectionList {
 public:
  static TMSMOConnectionList CreateFromMSMO(IMSMO* msmo);
};

// Connects the recorded sources to the recorded sinks; true when every connection was made.
bool MSMOConnectionListApply(IMSMO* msmo, const TCustomConnectionList& list, const TCustomObjectIndices& mapping);
ComPtr<ISink> SinkFromIndices(const TObjectIndices& indices, IMSMO* msmo, const TCustomObjectIndices& mapping);
ComPtr<ISource> SourceFromIndices(const TObjectIndices& indices, IMSMO* msmo, const TCustomObjectIndices& mapping);
// Where a sink or source sits in the group; (-1, -1) when it is not inside.
TObjectIndices IndicesOfSink(IMSMO* msmo, ISink* sink);
TObjectIndices IndicesOfSource(IMSMO* msmo, ISource* source);
