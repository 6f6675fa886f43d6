/*
 * Turns a byte range of a storage into chunk objects, checking that they nest properly.
 * parseChunks reads the top-level chunks one by one and hands each group to readDescendants, which
 * fills it depth first from a stack of open groups. Children are linked on the way, but free lists
 * are sorted only at the end. An error thrown midway releases the chunks built so far.
 */
#include "chunk_parse.h"

#include <cstring>

#include "riff_error.h"
#include "storage.h"

namespace RIFF {
namespace {

bool isGroupId(uint32_t id) { return id == kIdRiff || id == kIdList; }

std::unique_ptr<Chunk> readChunk(Object& storage, int64_t position, GroupChunk* parent) {
  const uint32_t id = storage.readU32(position);
  const uint32_t size = storage.readU32(position + 4);
  if (isGroupId(id)) {
    const uint32_t groupId = storage.readU32(position + 8);
    return std::make_unique<GroupChunk>(&storage, position, id, size, parent, groupId);
  }
  return std::make_unique<DataChunk>(&storage, position, id, size, parent);
}

// A group still being filled with children; kept on an explicit stack so that nesting depth costs
// heap memory instead of call stack.
struct OpenGroup {
  GroupChunk* group;
  int64_t cursor;
  int64_t end;
};

void readDescendants(Object& storage, std::vector<OpenGroup>& open, std::vector<GroupChunk*>& groups) {
  while (!open.empty()) {
    OpenGroup& current = open.back();
    if (current.cursor == current.end) {
      open.pop_back();
      continue;
    }
    // This also refuses a group too small for its group id: with size 0 the cursor starts 4 bytes
    // past the end, and the difference is -4.
    if (current.end - current.cursor < 8) throw Error("chunk passes the end of its group");
    auto child = readChunk(storage, current.cursor, current.group);
    const int64_t childEnd = child->end();
    if (childEnd > current.end) throw Error("chunk passes the end of its group");
    current.cursor = childEnd;
    auto* group = dynamic_cast<GroupChunk*>(child.get());
    current.group->append(std::move(child), false);
    if (group) {
      groups.push_back(group);
      // May reallocate the stack and leave the reference to the current entry dangling, so the
      // cursor is advanced before this and the entry is not used after it.
      open.push_back({group, group->offset + 12, childEnd});
    }
  }
}

}  // namespace

std::vector<std::unique_ptr<Chunk>> parseChunks(Object& storage, GroupChunk* parent, int64_t begin, int64_t end,
                                                bool lastMayOverrun) {
  std::vector<std::unique_ptr<Chunk>> chunks;
  std::vector<GroupChunk*> groups;
  std::vector<OpenGroup> open;
  int64_t position = begin;
  while (position < end) {
    auto chunk = readChunk(storage, position, parent);
    const int64_t chunkEnd = chunk->end();
    // An overrunning chunk puts the position past the end and so finishes the loop. If it is a
    // group, its descendants are bounded by the end it claims.
    if (chunkEnd > end && !lastMayOverrun) throw Error("chunk passes the end of its group");
    if (auto* group = dynamic_cast<GroupChunk*>(chunk.get())) {
      groups.push_back(group);
      open.push_back({group, position + 12, chunkEnd});
      readDescendants(storage, open, groups);
    }
    chunks.push_back(std::move(chunk));
    position = chunkEnd;
  }
  // Sorting once per group gives the same order as sorting after every link, at a fraction of the cost.
  for (GroupChunk* group : groups) group->sortFreeList();
  return chunks;
}

}  // namespace RIFF
