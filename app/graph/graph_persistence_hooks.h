#pragma once
// The parts of a graph's chunk that units of their own keep: the comments, and the references'
// switch and buttons. Each unit installs its part; a part not installed saves nothing, its
// chunks are skipped when loading, and the references' switch is the graph's action.

#include "core/iff/chunk_item.h"

#include <cstdint>
#include <functional>

class IInterface;
class TDXGraph;
class TIFFStream;

struct TGraphPersistenceHooks {
  // Appends one "RIFF"/"COMM" container per comment, in list order, below the graph's chunk.
  std::function<void(TDXGraph& graph, TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions)> SaveComments;
  // Adds the comment of one "RIFF"/"COMM" container; positions are taken as stored.
  std::function<void(TDXGraph& graph, TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions)> AddCommentFromIFF;
  // A loaded memory hold gets its reference button.
  std::function<void(TDXGraph& graph, IInterface* memHold)> AddReferenceButton;
  std::function<bool(const TDXGraph& graph)> ReferencesVisible;
  std::function<void(TDXGraph& graph, bool visible)> SetReferencesVisible;
};

// The program's hooks, empty until the units install theirs.
TGraphPersistenceHooks& GraphPersistenceHooks();
