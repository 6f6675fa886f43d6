#ifndef KORVEX_CORE_RIFF_CHUNK_PARSE_H
#define KORVEX_CORE_RIFF_CHUNK_PARSE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "chunk_tree.h"

namespace RIFF {

// Reads the chunks that follow one another from `begin` up to `end` of `storage`, each with all its
// descendants, as children of `parent` (the caller links them). Every child must end inside its group.
// With `lastMayOverrun` the last chunk may claim bytes beyond `end`, as the last chunk of a storage may.
std::vector<std::unique_ptr<Chunk>> parseChunks(Object& storage, GroupChunk* parent, int64_t begin, int64_t end,
                                                bool lastMayOverrun);

}  // namespace RIFF

#endif
