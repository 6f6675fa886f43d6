#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge from any source to a data set. A source of the newer kind is asked for its set; for
// one of the older kind a set is built from its raw buffer in the most compact lossless element
// type, on a linear x axis. Consecutive blocks of one stream share one axis and follow each other
// without a gap: the cache remembers, per source, the stream's axis and where the next block
// begins. Every client that follows streams owns its own cache, so stream state is never shared.

#include "workers/bridges/source2.h"

#include <memory>
#include <vector>

class TObjectReferences;

class TSourceDataBaseCache {
 public:
  TSourceDataBaseCache();
  ~TSourceDataBaseCache();
  TSourceDataBaseCache(const TSourceDataBaseCache&) = delete;
  TSourceDataBaseCache& operator=(const TSourceDataBaseCache&) = delete;

  // The source's current block as a data set, or none. bStream: the block continues a stream;
  // bEndStream: it ends one; ABase: an axis the caller already holds, reused when equal;
  // bForceUseOld: build from the raw buffer even for a source of the newer kind. Any failure
  // while building gives none.
  TKXDataPtr GetSourceData(ISource* ASource, bool bStream, bool bEndStream, const TKXDataPtr& ABase, bool bForceUseOld);
  // The axis that the source's data has or will have.
  // Interface of this area; no caller in the program yet.
  TKXDataPtr GetSourceBase(ISource* ASource);
  // The flags of the source's current data set; false when there are none.
  bool GetSourceFlags(ISource* ASource, uint32_t& AFlags);

 private:
  struct TSourceBase {
    IInterface* Source;  // identity only: no reference is held
    TKXDataPtr Base;
    int64_t Low;
    uint32_t Flags;
  };
  TSourceBase* FindEntry(ISource* ASource);
  TSourceBase& StoreEntry(ISource* ASource, const TKXDataPtr& ABase, int64_t ALow);
  void SourceGoing(IInterface* ASource);

  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FSourceRef;
  std::vector<TSourceBase> FSourceBase;
};

// The process-wide cache of the object tree, the object scheme and the waveform window.
TSourceDataBaseCache& SourceDataBaseCache();

// The linear x axis that a source of the older kind gives its data when no stream is going on.
TKXDataPtr DefaultSourceBase(ISource* ASource);
