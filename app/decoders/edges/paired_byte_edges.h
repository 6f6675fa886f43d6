#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Two lines of byte samples that come together, part by part over the same samples (the channels
// of a logic capture), on the common index base of their edges: what an edge detector per line
// (TWorkerDetectEdges) and the common index base of their edges (TWorkerSameIndexBase) give,
// stream state and all, found in one pass over the samples. Each line's levels after 64 samples
// are one word, both lines' edges one word of changes: neither line's edges are listed and
// merged, a merge that branches on which line changes next and so mispredicts at about every
// change of a data line.

#include "arrays/element_block.h"
#include "core/objects/shared_records.h"
#include "data/kx_data.h"

#include <cstdint>
#include <vector>

class TPairedByteEdges {
 public:
  // Whether the lines can be read together: both plain byte samples over the same samples of one
  // time base, each part of a stream the same for both.
  static bool Reads(const TKXDataPtr& AFirst, const TKXDataPtr& ASecond);

  // The two lines' levels at the positions where either changes (AHigh and ALow the detectors'
  // levels of each line), as the detectors and the common index base give them: two data sets
  // over one index base, or none where the common base gives none. Lines that Reads refuses
  // raise EKXDUnsupportedInputData.
  TKXDataList Process(const TKXDataPtr (&ALines)[2], const double (&AHigh)[2], const double (&ALow)[2]);
  // Process in two steps, which a caller may run a part apart on two threads, each over the parts
  // in order: each line's levels and edges as words, as the detectors find them (the lines and a
  // data set of their words), then the common base of those words. The steps share no state.
  TKXDataList ReadWords(const TKXDataPtr (&ALines)[2], const double (&AHigh)[2], const double (&ALow)[2]);
  TKXDataList CommonEdges(const TKXDataList& AWords);
  void Reset();

 private:
  // As the common base holds a line: the level output last at a common position, held until the
  // line's next change.
  struct TLine {
    bool HasLast = false, Last = false;
  };
  void ClearCommonBase();
  void JoinRoot(const TKXDataPtr& ARoot);

  TTriState FStates[2] = {tsUndefined, tsUndefined};  // the detectors' search states: ReadWords's
  // The common base's state: CommonEdges's.
  TLine FLines[2];
  bool FInStream = false;
  int64_t FLastHigh = -1;
  TKXDataPtr FRootBase;
  // Where CommonEdges writes a part's positions and levels before they become arrays; never
  // zero-filled, as it writes what it reads.
  template <class T>
  using TScratch = std::vector<T, TKxDefaultInitAllocator<T>>;
  TScratch<int32_t> FPositions32;
  TScratch<int64_t> FPositions64;
  TScratch<int16_t> FLevels[2];
};
