// SPDX-License-Identifier: GPL-3.0-or-later
// The editing half of TIFFStream: resizing in place with free-space reuse, adding, replacing,
// removing and recycling chunks, and the fix-ups at closing.

#include "core/iff/iff_exceptions.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_helpers.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {
constexpr int64_t kJunkMoveLimit = 10485760;

// Climbs from item until a level has a lower sibling, which is the first chunk behind item's whole
// subtree. Null means that no chunk follows at any level.
PChunkItem NextAfterSubtree(PChunkItem item) {
  for (; item && item->pParent; item = item->pParent)
    if (item->pLower) return item->pLower;
  return nullptr;
}

// Changes the recorded positions only; the caller moves the bytes. The walk goes down through
// pDeeper and climbs back through pParent without recursion, and it stops at item, so item's own
// siblings keep their positions.
void ShiftSubtree(PChunkItem item, int64_t delta) {
  item->nPosition += delta;
  for (PChunkItem c = item->pDeeper; c;) {
    c->nPosition += delta;
    if (c->pDeeper) {
      c = c->pDeeper;
      continue;
    }
    while (c != item && !c->pLower) c = c->pParent;
    c = c == item ? nullptr : c->pLower;
  }
}
}  // namespace

// Opens (D > 0) or closes (D < 0) space at the padded end of X and corrects the enclosing sizes
// and the positions behind. X's own size field is left alone: SetChunkSize writes it afterwards,
// AddChunkBelow puts a new chunk into the space, and RemoveChunk passes the whole chunk as a
// negative D.
void TIFFStream::ResizeChunkData(PChunkItem X, int64_t D) {
  if (D == 0) return;
  const int64_t xEnd = X->nPosition + kChunkHeaderSize + PaddedSize(GetChunkSize(X));
  const int64_t streamSize = FStream->Size();
  PChunkItem N = NextAfterSubtree(X);
  // A size that reaches into the chunks behind (a forged file) would move them onto each other.
  if (N && N->nPosition < xEnd) throw EIFFError(QStringLiteral("IFF chunk overlaps the chunks that follow it."));
  // With no chunk behind X each real ancestor changes by the full D. Bytes after xEnd that belong
  // to no chunk still move along.
  if (!N) {
    for (PChunkItem a = X->pParent; a && a != FRoot; a = a->pParent) AddToSize(a, D);
    MoveStreamRange(*FStream, xEnd, streamSize - xEnd, D);
    if (D < 0) FStream->SetSize(std::max(streamSize + D, xEnd + D));
    return;
  }

  // Walk the chunks behind X's subtree at its level and above; the bytes up to the first "JUNK"
  // chunk form a segment that moves, and that chunk absorbs the change or gives all it has.
  struct Segment {
    int64_t start, end, delta;
  };
  // The new place and data size of a JUNK chunk. Its header lies in no segment, so it is written
  // anew once the moves are done.
  struct JunkUpdate {
    PChunkItem item;
    int64_t position;
    int64_t size;
  };
  std::vector<Segment> segments;
  std::vector<JunkUpdate> junks;
  std::vector<std::pair<PChunkItem, int64_t>> sizeChanges;
  std::vector<std::pair<PChunkItem, int64_t>> shifts;
  // These containers enclose X but end before N, so no JUNK chunk behind can relieve them and they
  // take the full D.
  for (PChunkItem a = X->pParent; a != N->pParent; a = a->pParent) sizeChanges.push_back({a, D});

  // What is still to be made up for at this point of the walk. For D = 20 and JUNK chunks of 12
  // and 30 bytes, the first moves by 20 and keeps 0 bytes, leaving 8; the second moves by 8 and
  // keeps 22, and nothing behind it moves.
  int64_t delta = D;
  int64_t segmentStart = N->nPosition;
  bool absorbed = false;
  for (PChunkItem c = N; c && !absorbed;) {
    if (c->sID == iffid::JUNK) {
      const int64_t free = PaddedSize(GetChunkSize(c));
      segments.push_back({segmentStart, c->nPosition, delta});
      // True for any negative delta, so when shrinking the first JUNK chunk on the walk takes up
      // the whole change by growing.
      if (free - delta >= 0) {
        junks.push_back({c, c->nPosition + delta, free - delta});
        absorbed = true;
        break;
      }
      // A used-up JUNK chunk stays in the tree as a bare header of size 0, and the next segment
      // starts behind its old data.
      junks.push_back({c, c->nPosition + delta, 0});
      segmentStart = c->nPosition + kChunkHeaderSize + free;
      delta -= free;
    } else {
      // The walk does not go down into c, so its subtree moves as one block and JUNK chunks inside
      // it are not used.
      shifts.push_back({c, delta});
    }
    while (!c->pLower) {
      c = c->pParent;
      if (c == FRoot) break;
      // The container encloses X too, so it starts before the change and keeps its position. It
      // grows by what is left of D after the JUNK chunks met inside it.
      sizeChanges.push_back({c, delta});  // the walk leaves this container
    }
    c = c == FRoot ? nullptr : c->pLower;
  }
  // No JUNK chunk took up the rest, so the last segment runs to the end of the stream, including
  // bytes behind the last chunk.
  if (!absorbed) segments.push_back({segmentStart, streamSize, delta});

  // Overlapping bytes are moved before they are overwritten: front to back when shrinking,
  // from the last segment to the first when growing.
  if (D < 0) {
    for (const Segment& s : segments) MoveStreamRange(*FStream, s.start, s.end - s.start, s.delta);
    if (!absorbed) FStream->SetSize(streamSize + segments.back().delta);
  } else {
    for (auto s = segments.rbegin(); s != segments.rend(); ++s)
      MoveStreamRange(*FStream, s->start, s->end - s->start, s->delta);
  }
  // The headers have to wait for the moves, because a new header position can lie on bytes that
  // were still to be moved.
  for (const JunkUpdate& j : junks) {
    j.item->nPosition = j.position;
    WriteAt(j.position, iffid::JUNK.c, 4);
    WriteSizeAt(j.position, static_cast<uint32_t>(j.size));
  }
  for (const auto& [container, change] : sizeChanges) AddToSize(container, change);
  for (const auto& [item, change] : shifts) ShiftSubtree(item, change);
}

void TIFFStream::SetChunkSize(PChunkItem AChunkItem, uint32_t dwSize) {
  if (AChunkItem == FRoot) throw EIFFError(QStringLiteral("Size of the virtual root node cannot be set."));
  const uint32_t old = GetChunkSize(AChunkItem);
  if (old == dwSize) return;
  if (dwSize > old) CheckWritable(AChunkItem->nPosition + kChunkHeaderSize + old);
  // Only the padded sizes count for the layout: going from 5 to 6 gives D = 0, and just the size
  // field and the former pad byte change. The size field is written after this call, which still
  // needs the old size to find the chunk's end.
  ResizeChunkData(AChunkItem, PaddedSize(dwSize) - PaddedSize(old));
  WriteSizeAt(AChunkItem->nPosition, dwSize);
  const int64_t data = AChunkItem->nPosition + kChunkHeaderSize;
  // Grown bytes (and the pad byte) start as zeros rather than whatever the moves left there.
  if (dwSize > old)
    ZeroFill(data + old, PaddedSize(dwSize) - old);
  else if (dwSize & 1)
    ZeroFill(data + dwSize, 1);
}

// Overwrites the whole chunk, pad byte included. Data of 4 bytes or more begins with a blank type
// ID whatever the chunk's ID is; item->sTypeID is not set here.
void TIFFStream::WriteNewHeader(PChunkItem item, uint32_t dwSize) {
  char header[8];
  std::copy_n(item->sID.c, 4, header);
  const uint32_t le = qToLittleEndian(dwSize);
  std::memcpy(header + 4, &le, 4);
  WriteAt(item->nPosition, header, 8);
  const int64_t data = item->nPosition + kChunkHeaderSize;
  if (dwSize >= 4) {
    WriteAt(data, iffid::Blanks.c, 4);
    ZeroFill(data + 4, PaddedSize(dwSize) - 4);
  } else {
    ZeroFill(data, PaddedSize(dwSize));
  }
}

// Puts a chunk in front of whatever P holds, and expects P to have no children, since pDeeper is
// overwritten without linking an old child. In the root the stream's content from FStartPos on
// moves back; in a real chunk the child goes right behind the 8-byte header and the 4-byte type
// ID.
PChunkItem TIFFStream::AddFirstChunkIn(PChunkItem P, const TFourChars& sID, uint32_t dwSize) {
  const int64_t room = PaddedSize(dwSize) + kChunkHeaderSize;
  int64_t position;
  if (P == FRoot) {
    position = FStartPos;
    MoveStreamRange(*FStream, FStartPos, FStream->Size() - FStartPos, room);
  } else {
    position = P->nPosition + 12;
    const uint32_t size = GetChunkSize(P);
    // A child of 6 bytes needs 14. A parent of size 0 or 4 grows to 18, while one of size 10 grows
    // to 24 and its 6 bytes after the type ID move behind the child.
    const int64_t grown = std::max<int64_t>(size, 4) + room;
    if (grown > std::numeric_limits<uint32_t>::max())
      throw EIFFError(QStringLiteral("IFF chunk cannot grow beyond 4294967295 bytes."));
    // Resizing comes before the move below, so that the bytes pushed back land in space that
    // already belongs to P.
    SetChunkSize(P, static_cast<uint32_t>(grown));
    if (size < 4) {
      // A standard chunk too small for its type ID gets one, so the child lies inside it.
      WriteAt(P->nPosition + kChunkHeaderSize, P->sTypeID.c, 4);
    } else {
      // Only bytes the stream holds are moved; a forged size claims more than there is.
      const int64_t held = std::min<int64_t>(int64_t{size} - 4, FStream->Size() - position);
      MoveStreamRange(*FStream, position, held, room);
    }
  }
  PChunkItem item = NewItem(position, sID, P);
  WriteNewHeader(item, dwSize);
  P->pDeeper = item;
  if (P == FRoot) DoNewRoot();
  return item;
}

PChunkItem TIFFStream::AddChunkIn(PChunkItem AChunkItem, const TFourChars& sNewID, uint32_t dwSize) {
  if (!AChunkItem) throw EIFFError(QStringLiteral("IFF chunks may not be added to nil chunks."));
  // A chunk that has children gets the new one behind the last of them; the ID check below
  // therefore concerns childless chunks only.
  if (PChunkItem last = LastChild(AChunkItem)) return AddChunkBelow(last, sNewID, dwSize);
  if (AChunkItem != FRoot && !IsStdChunkID(AChunkItem->sID))
    throw EIFFError(QStringLiteral("IFF chunks can only be added to standard chunks."));
  return AddFirstChunkIn(AChunkItem, sNewID, dwSize);
}

PChunkItem TIFFStream::AddChunkBelow(PChunkItem AChunkItem, const TFourChars& sNewID, uint32_t dwSize) {
  if (!AChunkItem) throw EIFFError(QStringLiteral("IFF chunks cannot be added below nil chunks."));
  if (AChunkItem == FRoot) throw EIFFError(QStringLiteral("IFF chunks cannot be added below the virtual root chunk."));
  const int64_t position = AChunkItem->nPosition + kChunkHeaderSize + PaddedSize(GetChunkSize(AChunkItem));
  CheckWritable(position);
  // Must run before the new item is linked, because it walks the tree from AChunkItem and would
  // take the new item for an existing chunk behind it. For dwSize 3 it opens 4 + 8 = 12 bytes.
  ResizeChunkData(AChunkItem, PaddedSize(dwSize) + kChunkHeaderSize);
  PChunkItem item = NewItem(position, sNewID, AChunkItem->pParent);
  item->pLower = AChunkItem->pLower;
  AChunkItem->pLower = item;
  WriteNewHeader(item, dwSize);
  return item;
}

// Keeps the type ID of a CAT or LIST in step with its children: a sole child lends its type, a
// further child of the same type changes nothing, and a different one turns the type blank. The
// child's sTypeID must be set before the call.
void TIFFStream::UpdateGroupType(PChunkItem newChild) {
  PChunkItem parent = newChild->pParent;
  if (parent == FRoot || !(parent->sID == iffid::CAT || parent->sID == iffid::LIST)) return;
  TFourChars type;
  if (parent->pDeeper == newChild && !newChild->pLower)
    type = newChild->sTypeID;
  else if (parent->sTypeID == newChild->sTypeID)
    return;
  else
    type = iffid::Blanks;
  WriteAt(parent->nPosition + kChunkHeaderSize, type.c, 4);
  parent->sTypeID = type;
}

PChunkItem TIFFStream::AddStdChunkIn(PChunkItem AChunkItem, const TFourChars& sGroupID, const TFourChars& sTypeID) {
  // The size 4 covers just the type ID, so the container starts out without children.
  PChunkItem item = AddChunkIn(AChunkItem, sGroupID, 4);
  WriteAt(item->nPosition + kChunkHeaderSize, sTypeID.c, 4);
  item->sTypeID = sTypeID;
  UpdateGroupType(item);
  return item;
}

PChunkItem TIFFStream::AddStdChunkBelow(PChunkItem AChunkItem, const TFourChars& sGroupID, const TFourChars& sTypeID) {
  PChunkItem item = AddChunkBelow(AChunkItem, sGroupID, 4);
  WriteAt(item->nPosition + kChunkHeaderSize, sTypeID.c, 4);
  item->sTypeID = sTypeID;
  UpdateGroupType(item);
  return item;
}

PChunkItem TIFFStream::WriteChunkIn(PChunkItem AChunkItem, const TFourChars& sID, const void* Buffer, uint32_t dwSize,
                                    bool bReplace) {
  // With bReplace a chunk that is found gets resized and overwritten in place. Empty data then
  // removes it, and without a chunk to replace it writes nothing; the result is null in both
  // cases.
  PChunkItem item = bReplace ? FindChunkIn(AChunkItem, {sID}, 1) : nullptr;
  if (item && dwSize == 0) {
    RemoveChunk(item);
    return nullptr;
  }
  if (item)
    SetChunkSize(item, dwSize);
  else if (dwSize == 0)
    return nullptr;
  else
    item = AddChunkIn(AChunkItem, sID, dwSize);
  WriteAt(item->nPosition + kChunkHeaderSize, Buffer, dwSize);
  return item;
}

PChunkItem TIFFStream::WriteChunkBelow(PChunkItem AChunkItem, const TFourChars& sID, const void* Buffer,
                                       uint32_t dwSize) {
  if (dwSize == 0) return nullptr;
  PChunkItem item = AddChunkBelow(AChunkItem, sID, dwSize);
  WriteAt(item->nPosition + kChunkHeaderSize, Buffer, dwSize);
  return item;
}

// Reuses the chunk's place for another ID. The child items are freed because their bytes now count
// as plain data, and sTypeID is set to match the blanks written to the stream.
void TIFFStream::ReplaceChunk(PChunkItem AChunkItem, const TFourChars& sNewID, uint32_t dwSize) {
  SetChunkSize(AChunkItem, dwSize);
  AChunkItem->sID = sNewID;
  WriteNewHeaderKeepingData(AChunkItem, dwSize);
  FreeChildren(AChunkItem);
  AChunkItem->sTypeID = IsStdChunkID(sNewID) && dwSize >= 4 ? iffid::Blanks : iffid::Empty;
}

// Unlike WriteNewHeader this leaves the data from offset 4 on as it is; only the first four bytes
// turn blank.
void TIFFStream::WriteNewHeaderKeepingData(PChunkItem item, uint32_t dwSize) {
  WriteAt(item->nPosition, item->sID.c, 4);
  WriteSizeAt(item->nPosition, dwSize);
  if (dwSize >= 4) WriteAt(item->nPosition + kChunkHeaderSize, iffid::Blanks.c, 4);
}

void TIFFStream::ChangeChunkID(PChunkItem AChunkItem, const TFourChars& sNewID) {
  CheckNotNil(AChunkItem);
  // The virtual root has no header; writing one would overwrite the first chunk.
  if (AChunkItem == FRoot) throw EIFFError(QStringLiteral("The ID of the virtual root chunk cannot be changed."));
  if (AChunkItem->sID == sNewID) return;
  WriteAt(AChunkItem->nPosition, sNewID.c, 4);
  AChunkItem->sID = sNewID;
}

void TIFFStream::ChangeChunkTypeID(PChunkItem AChunkItem, const TFourChars& sNewID) {
  CheckNotNil(AChunkItem);
  if (AChunkItem->sTypeID == sNewID) return;
  // A container with nothing but its type ID has size 4 and is refused; with one empty child it
  // has 4 + 8 = 12 and passes. Asking for the type it already has returns earlier, whatever the
  // size.
  if (GetChunkSize(AChunkItem) < 12)
    throw EIFFError(QStringLiteral("IFF chunk is too small to contain a type ID that can be changed."));
  WriteAt(AChunkItem->nPosition + kChunkHeaderSize, sNewID.c, 4);
  AChunkItem->sTypeID = sNewID;
}

void TIFFStream::RemoveChunk(PChunkItem& AChunkItem) {
  if (!AChunkItem) return;
  if (AChunkItem == FRoot) throw EIFFError(QStringLiteral("Virtual root chunk cannot be removed."));
  // The chunk must still be linked here, as its links lead to the chunks behind. A size of 5 gives
  // up 6 + 8 = 14 bytes, which a following JUNK chunk takes over if the walk meets one.
  ResizeChunkData(AChunkItem, -(PaddedSize(GetChunkSize(AChunkItem)) + kChunkHeaderSize));
  Unlink(AChunkItem);
  FreeChildren(AChunkItem);
  FreeItem(AChunkItem);
  AChunkItem = nullptr;
}

// Turns the chunk into free space without moving any bytes and merges it with JUNK siblings
// directly before and after it. The caller's pointer is cleared because merging may free the item.
void TIFFStream::RecycleChunk(PChunkItem& AChunkItem) {
  if (!AChunkItem) return;
  if (AChunkItem == FRoot) throw EIFFError(QStringLiteral("Virtual root chunk cannot be recycled."));
  PChunkItem item = AChunkItem;
  AChunkItem = nullptr;
  FreeChildren(item);
  // Merging keeps every size ending exactly at the next header, also for odd sizes.
  auto absorb = [this](PChunkItem into, PChunkItem from) {
    // The absorbed header becomes data: sizes 5 and 7 merge into 6 + 8 + 7 = 21.
    WriteSizeAt(into->nPosition,
                static_cast<uint32_t>(PaddedSize(GetChunkSize(into)) + kChunkHeaderSize + GetChunkSize(from)));
    Unlink(from);
    FreeItem(from);
  };
  PChunkItem previous = PreviousSibling(item);
  if (previous && previous->sID == iffid::JUNK) {
    absorb(previous, item);
    item = previous;
  } else {
    ChangeChunkID(item, iffid::JUNK);
    item->sTypeID = iffid::Empty;
  }
  // After a merge with the previous chunk, item is that chunk and its pLower is already the one
  // behind the recycled chunk, so a gap between two JUNK chunks closes into one.
  if (item->pLower && item->pLower->sID == iffid::JUNK) absorb(item, item->pLower);
}

void TIFFStream::RemoveChunkFrom(PChunkItem AChunkItem, const TFourChars& sID) {
  PChunkItem item = FindChunkIn(AChunkItem, {sID}, 1);
  // RemoveChunk returns at once for null, so a search without a result changes nothing.
  RemoveChunk(item);
}

void TIFFStream::RecycleChunkFrom(PChunkItem AChunkItem, const TFourChars& sID) {
  PChunkItem item = FindChunkIn(AChunkItem, {sID}, 1);
  RecycleChunk(item);
}

void TIFFStream::ClearJunk(bool bRootJunkOnly) {
  // Collected before the first removal, because RemoveChunk frees the items this walk steps
  // through.
  std::vector<PChunkItem> junks;
  for (PChunkItem c = FRoot->pDeeper; c;) {
    if (c->sID == iffid::JUNK) junks.push_back(c);
    if (!bRootJunkOnly && c->pDeeper) {
      c = c->pDeeper;
      continue;
    }
    while (c != FRoot && !c->pLower) c = c->pParent;
    c = c == FRoot ? nullptr : c->pLower;
  }
  // A gap is kept only when closing it would move more than 10 MiB and more than its own size.
  for (auto j = junks.rbegin(); j != junks.rend(); ++j) {
    PChunkItem junk = *j;
    const int64_t size = GetChunkSize(junk);
    const int64_t after = FStream->Size() - (junk->nPosition + size + kChunkHeaderSize);
    // With 50 MiB behind it a gap of 1 MiB stays, while a gap of 60 MiB goes. Working from the
    // back means that the JUNK chunks behind are already settled, so freed space is not handed to
    // one that is about to go.
    if (size > after || after <= kJunkMoveLimit) RemoveChunk(junk);
  }
}

void TIFFStream::CloseFixUps() {
  if (FClearJunkBeforeClosing) ClearJunk(false);
  PChunkItem last = FRoot->pDeeper;
  if (!last) return;
  // Follows the last sibling at each level downwards, which leads to the chunk whose data ends
  // last.
  for (;;) {
    while (last->pLower) last = last->pLower;
    if (!last->pDeeper) break;
    last = last->pDeeper;
  }
  if (last->sID == iffid::JUNK) {
    RemoveChunk(last);
    return;
  }
  // Restores a missing pad byte (and the last data byte a first chunk may lack); a shortfall
  // beyond that comes from a forged size and is left as it is.
  const int64_t end = last->nPosition + kChunkHeaderSize + PaddedSize(GetChunkSize(last));
  // A last chunk at 100 with 5 data bytes should end at 114. A stream of 113 or 112 bytes is
  // extended; one of 111 is not.
  if (FStream->Size() < end && end - FStream->Size() <= 2) FStream->SetSize(end);
}
