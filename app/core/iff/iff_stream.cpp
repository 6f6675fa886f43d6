/*
 * Builds a tree of linked items from the chunk headers of a byte stream and answers searches,
 * reads and in-place writes from it. The constructor indexes the stream once; in an item pDeeper
 * leads to the first child, pLower to the next sibling and pParent back up. Sizes are read again
 * from the stream's headers on request, so index and stream must change together. All access
 * shares the stream's one position, so the reading and writing methods seek first. A table of live
 * items with serial numbers lets remembered references be checked after chunks are removed.
 */
#include "core/iff/iff_stream.h"

#include "core/iff/iff_exceptions.h"
#include "core/iff/iff_root_handlers.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

bool TFourCharsList::Contains(const TFourChars& id) const {
  return std::find(FIDs.begin(), FIDs.end(), id) != FIDs.end();
}

bool IsStdChunkID(const TFourChars& id) {
  return id == iffid::FORM || id == iffid::RIFF || id == iffid::LIST || id == iffid::CAT;
}

bool MatchesStdChunkIDs(const TFourChars& id, const TFourChars& typeId, TFourCharsList ids) {
  // The list is flat: ID, type ID, ID, type ID. Testing i + 1 keeps an empty list from wrapping
  // below zero and leaves a lone last entry unused.
  for (std::size_t i = 0; i + 1 < ids.size(); i += 2)
    if (ids[i] == id && ids[i + 1] == typeId) return true;
  return false;
}

namespace {
struct Header {
  TFourChars id;
  uint32_t size = 0;
};

using Matcher = bool (*)(PChunkItem, TFourCharsList);
bool MatchesID(PChunkItem c, TFourCharsList ids) { return ids.Contains(c->sID); }
bool MatchesPair(PChunkItem c, TFourCharsList ids) { return MatchesStdChunkIDs(c->sID, c->sTypeID, ids); }

PChunkItem ScanSiblings(PChunkItem first, TFourCharsList ids, Matcher matches) {
  for (PChunkItem c = first; c; c = c->pLower)
    if (matches(c, ids)) return c;
  return nullptr;
}

// Negative depths mean no limit and must stay negative; 0 stays 0, so a limited search cannot turn
// into an unlimited one.
int32_t ReducedDepth(int32_t depth) { return depth > 0 ? depth - 1 : depth; }

// Each level is compared in full before any subtree is entered; then the candidates' subtrees
// are searched in order, shallower matches of one subtree winning over deeper ones. Written as a
// walk over parent links, so deeply nested files cannot exhaust the call stack.
PChunkItem SearchSubtrees(PChunkItem firstCandidate, TFourCharsList ids, int32_t depth, Matcher matches) {
  if (depth == 0) return nullptr;
  PChunkItem node = firstCandidate;
  int32_t level = 1;  // a node of this level is searched with depth - level + 1
  while (node) {
    if (PChunkItem m = ScanSiblings(node->pDeeper, ids, matches)) return m;
    // With depth 2, level 1 gives 1 and the walk goes down; level 2 gives 0, so that level's
    // children are compared but not entered.
    const int32_t childDepth = depth < 0 ? -1 : ReducedDepth(depth - level + 1);
    if (childDepth != 0 && node->pDeeper) {
      node = node->pDeeper;
      ++level;
      continue;
    }
    // A node without a next sibling hands over to its parent's. Stopping at level 1 keeps the walk
    // from climbing out of the candidate list into the rest of the tree.
    while (!node->pLower) {
      if (level == 1) return nullptr;
      node = node->pParent;
      --level;
    }
    node = node->pLower;
  }
  return nullptr;
}

// The direct children are compared whatever the depth, so 0 acts like 1. Depth 2 passes 1 on,
// which adds the grandchildren.
PChunkItem FindIn(PChunkItem item, TFourCharsList ids, int32_t depth, Matcher matches) {
  if (!item) return nullptr;
  if (PChunkItem m = ScanSiblings(item->pDeeper, ids, matches)) return m;
  return SearchSubtrees(item->pDeeper, ids, ReducedDepth(depth), matches);
}

// Starts at the sibling after item, so neither item nor its own subtree is searched. Passing the
// last match back in therefore finds the next one.
PChunkItem FindBelow(PChunkItem item, TFourCharsList ids, int32_t depth, Matcher matches) {
  if (!item) return nullptr;
  if (PChunkItem m = ScanSiblings(item->pLower, ids, matches)) return m;
  return SearchSubtrees(item->pLower, ids, ReducedDepth(depth), matches);
}
// A static inside the function is built on first use, so the handler exists even if another file's
// static initialisation asks for it.
TIFFStreamNotify& DefaultNewRootHandler() {
  static TIFFStreamNotify handler;
  return handler;
}
TIFFStreamNotify& DefaultRootOpenedHandler() {
  static TIFFStreamNotify handler;
  return handler;
}
}  // namespace

// Streams copy the handlers when they are constructed, so a change here reaches later streams and
// leaves existing ones as they are.
void SetDefaultIFFRootHandlers(TIFFStreamNotify newRoot, TIFFStreamNotify rootOpened) {
  DefaultNewRootHandler() = std::move(newRoot);
  DefaultRootOpenedHandler() = std::move(rootOpened);
}

TIFFStream::TIFFStream(TStream* AStream, bool bOwnsStream, bool bFinalizingAllowed)
    : TIFFStream(AStream, nullptr, nullptr, bOwnsStream, bFinalizingAllowed) {}

TIFFStream::TIFFStream(TStream* AStream, TIFFStreamNotify ANewRootHandler, TIFFStreamNotify ARootOpenedHandler,
                       bool bOwnsStream, bool bFinalizingAllowed)
    : TOwnInterfacedObject(nullptr),
      OnNewRoot(ANewRootHandler ? std::move(ANewRootHandler) : DefaultNewRootHandler()),
      OnRootOpened(ARootOpenedHandler ? std::move(ARootOpenedHandler) : DefaultRootOpenedHandler()),
      FStream(AStream),
      FStartPos(AStream->Position()),
      FOwnsStream(bOwnsStream),
      FFinalizingAllowed(bFinalizingAllowed) {
  // The virtual root has no bytes of its own. Placed 12 bytes early, the room for its header and
  // type ID ends exactly where the first real chunk starts.
  FRoot = NewItem(FStartPos - 12, iffid::RIFF, nullptr);
  FRoot->sTypeID = iffid::ROOT;
  // A constructor that throws gets no destructor call, so the items made so far have to be freed
  // here.
  try {
    ReadTree();
  } catch (...) {
    // The half-read index goes; the stream stays with whoever gave it unless we own it.
    FreeChildren(FRoot);
    FreeItem(FRoot);
    FRoot = nullptr;
    if (FOwnsStream) delete FStream;
    FOwnsStream = false;
    FFinalizingAllowed = false;
    throw;
  }
  // A stream too short to hold a chunk leaves the root childless and gives no notification. Called
  // from a constructor, the virtual method runs this class's version, not a derived one.
  if (FRoot->pDeeper) DoRootOpened();
}

TIFFStream::~TIFFStream() {
  // This has to come before the index is freed and the stream deleted, and no exception may leave
  // a destructor.
  if (FRoot && FFinalizingAllowed) {
    try {
      CloseFixUps();
    } catch (...) {
      // A file that cannot be written (opened read-only, disk full) closes quietly.
    }
  }
  if (FRoot) {
    FreeChildren(FRoot);
    FreeItem(FRoot);
  }
  if (FOwnsStream) delete FStream;
}

bool TIFFStream::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIFFStream::IID) return Provide<IIFFStream>(this, obj);
  return TOwnInterfacedObject::GetOwnInterface(iid, obj);
}

void TIFFStream::DoNewRoot() {
  if (OnNewRoot) OnNewRoot(this);
}

void TIFFStream::DoRootOpened() {
  if (OnRootOpened) OnRootOpened(this);
}

// If 3 of 8 requested bytes are left in the stream, the other 5 are set to zero and no error is
// raised.
void TIFFStream::ReadAt(int64_t position, void* buffer, int64_t count) {
  FStream->Seek(position);
  // Bytes beyond the end of the stream read as zero; callers bound what they index.
  const int64_t n = FStream->Read(buffer, count);
  if (n < count) std::fill(static_cast<char*>(buffer) + n, static_cast<char*>(buffer) + count, 0);
}

// In a stream of 100 bytes, position 102 passes and 103 raises.
void TIFFStream::CheckWritable(int64_t position) const {
  // Chunks never start past the end by more than a missing data and pad byte; a write further
  // out follows a forged size and would blow the file up to gigabytes.
  if (position > FStream->Size() + 2)
    throw EIFFError(QStringLiteral("IFF chunk extends beyond the end of the stream."));
}

void TIFFStream::WriteAt(int64_t position, const void* buffer, int64_t count) {
  CheckWritable(position);
  FStream->Seek(position);
  FStream->WriteBuffer(buffer, count);
}

// Beyond the stream's end the stream grows with zeros: a new chunk at the end, whose data its
// writer writes next, is not written twice.
void TIFFStream::ZeroFill(int64_t position, int64_t count) {
  if (count <= 0) return;
  CheckWritable(position);
  const int64_t end = position + count;
  // Splits the range into bytes the stream already has and bytes it must grow by. With 100 bytes
  // in the stream, position 90 and count 30, 10 zeros are written and the size is then set to 120.
  const int64_t held = std::clamp<int64_t>(FStream->Size() - position, 0, count);
  const std::vector<char> zeros(static_cast<size_t>(std::min<int64_t>(held, 65536)), 0);
  FStream->Seek(position);
  // Writes in blocks of at most 65536 bytes: 100000 take one full block and one of 34464. When
  // held is 0 the buffer is empty, but the loop is not entered.
  for (int64_t left = held; left > 0; left -= static_cast<int64_t>(zeros.size()))
    FStream->WriteBuffer(zeros.data(), std::min<int64_t>(left, zeros.size()));
  if (held < count) {
    FStream->SetSize(end);
    // Leaves the position behind the filled range, as writing all of it would have done.
    FStream->Seek(end);
  }
}

// The size follows the four ID bytes and is little-endian whatever the ID, FORM and CAT included.
uint32_t TIFFStream::ReadSizeAt(int64_t headerPosition) {
  uint32_t le = 0;
  ReadAt(headerPosition + 4, &le, 4);
  return qFromLittleEndian(le);
}

void TIFFStream::WriteSizeAt(int64_t headerPosition, uint32_t size) {
  const uint32_t le = qToLittleEndian(size);
  WriteAt(headerPosition + 4, &le, 4);
}

// delta may be negative: 100 with -24 becomes 76. The sum is cut to 32 bits without a check, so
// callers must keep it in range.
void TIFFStream::AddToSize(PChunkItem item, int64_t delta) {
  WriteSizeAt(item->nPosition, static_cast<uint32_t>(ReadSizeAt(item->nPosition) + delta));
}

PChunkItem TIFFStream::NewItem(int64_t position, const TFourChars& id, PChunkItem parent) {
  auto* item = new TChunkItem;
  item->nPosition = position;
  item->sID = id;
  item->pParent = parent;
  // Serials are not reused, while the allocator may give a new item the address of a deleted one;
  // address and serial together tell the two apart.
  item->nSerial = FNextSerial++;
  FLiveItems.insert(item, item->nSerial);
  return item;
}

void TIFFStream::FreeItem(PChunkItem item) {
  FLiveItems.remove(item);
  delete item;
}

// Frees everything below item but keeps item itself. Each node's children are spliced in before
// its next sibling: A, D with B and C under A becomes A, B, C, D; A is freed and the walk goes on
// at B.
void TIFFStream::FreeChildren(PChunkItem item) {
  PChunkItem c = item->pDeeper;
  item->pDeeper = nullptr;
  while (c) {
    if (c->pDeeper) {  // detach the first child so the walk frees leaves first without a stack
      PChunkItem child = c->pDeeper;
      c->pDeeper = nullptr;
      child->pParent = c;
      PChunkItem last = child;
      while (last->pLower) last = last->pLower;
      last->pLower = c->pLower;
      c->pLower = child;
    }
    PChunkItem next = c->pLower;
    FreeItem(c);
    c = next;
  }
}

// Takes the item out of its sibling list without freeing it or its subtree. The root must not be
// passed, as it has no parent.
void TIFFStream::Unlink(PChunkItem item) {
  PChunkItem parent = item->pParent;
  if (parent->pDeeper == item) {
    parent->pDeeper = item->pLower;
  } else {
    // The first child was handled above, so a previous sibling exists here. Siblings are linked
    // one way, which makes this a walk from the start.
    PreviousSibling(item)->pLower = item->pLower;
  }
  item->pLower = nullptr;
}

PChunkItem TIFFStream::PreviousSibling(PChunkItem item) const {
  if (!item->pParent) return nullptr;
  PChunkItem prev = nullptr;
  for (PChunkItem c = item->pParent->pDeeper; c && c != item; c = c->pLower) prev = c;
  return prev;
}

PChunkItem TIFFStream::LastChild(PChunkItem item) const {
  PChunkItem c = item->pDeeper;
  while (c && c->pLower) c = c->pLower;
  return c;
}

PChunkItem TIFFStream::Resolve(const TChunkRef& ref) const {
  if (!IsLive(ref)) throw EIFFError(QStringLiteral("IFF chunk has been removed from the stream."));
  return ref.pItem;
}

// The remembered pointer serves as a lookup key and is not dereferenced, so a reference to a
// deleted item can be tested. A new item at the same address fails on the serial.
bool TIFFStream::IsLive(const TChunkRef& ref) const {
  const auto it = FLiveItems.constFind(ref.pItem);
  return ref.pItem && it != FLiveItems.cend() && it.value() == ref.nSerial;
}

void TIFFStream::ReadTree() {
  const int64_t streamSize = FStream->Size();
  // Fewer than 12 bytes cannot hold a header and a type ID. Such a stream counts as empty and
  // raises nothing.
  if (streamSize - FStartPos < 12) return;
  auto readHeader = [&](int64_t position) {
    char raw[8];
    ReadAt(position, raw, 8);
    return Header{TFourChars::FromBytes(raw), qFromLittleEndian<uint32_t>(raw + 4)};
  };
  // A first chunk of size 100 takes 108 bytes with its header; 107 from the start position are
  // enough to be accepted.
  const Header first = readHeader(FStartPos);
  // The first chunk is accepted with its last data byte missing, not with two.
  if (!IsStdChunkID(first.id) || FStartPos + int64_t{first.size} + 7 > streamSize)
    throw EFCreateError(QStringLiteral("This is not a valid IFF stream."));

  // Reads the chunk at position (and its subtree) as the next child of parent; returns where
  // the next chunk of parent's level begins. Children are read while a whole header fits
  // before the end of the data; the data's end is also bounded by the parent's (the stream's
  // at the top), so a size that claims more than the stream holds indexes no invented chunks,
  // and one that claims more than its parent holds does not index the bytes behind the parent
  // again below it: nested claims of that kind made millions of items of a few kilobytes.
  struct Open {
    PChunkItem item;
    // Already cut to the parent's end, so the limit can only shrink on the way down.
    int64_t dataEnd;
    int64_t next;
    PChunkItem lastChild;
  };
  std::vector<Open> open;
  auto startChunk = [&](int64_t position, PChunkItem parent, PChunkItem previous, int64_t parentEnd) -> int64_t {
    const Header h = readHeader(position);
    PChunkItem item = NewItem(position, h.id, parent);
    if (previous)
      previous->pLower = item;
    else
      parent->pDeeper = item;
    const int64_t dataEnd = position + kChunkHeaderSize + h.size;
    if (IsStdChunkID(h.id)) {
      char type[4];
      ReadAt(position + kChunkHeaderSize, type, 4);
      item->sTypeID = TFourChars::FromBytes(type);
      // Only container chunks are opened for children, and the first child starts behind the 8
      // header bytes and the 4 type bytes.
      open.push_back({item, std::min(dataEnd, parentEnd), position + 12, nullptr});
    }
    // Padding counts from the chunk's own start, not the stream's. The end is the claimed one, not
    // the cut one, so a child that claims too much leaves no room for siblings after it.
    return PaddedSize(dataEnd - position) + position;
  };
  auto readChunk = [&](int64_t position, PChunkItem parent, PChunkItem previous) -> int64_t {
    const int64_t end = startChunk(position, parent, previous, streamSize);
    while (!open.empty()) {
      Open& top = open.back();
      if (top.next + kChunkHeaderSize > top.dataEnd) {
        open.pop_back();
        continue;
      }
      const int64_t at = top.next;
      PChunkItem parentItem = top.item;
      PChunkItem prev = top.lastChild;
      // startChunk may push onto open and move its elements, which would leave top dangling. What
      // is needed later is copied first, and the entry is reached by index after the call.
      const size_t index = open.size() - 1;
      const int64_t childEnd = startChunk(at, parentItem, prev, top.dataEnd);
      open[index].next = childEnd;
      // The chunk just read was linked behind prev or, without one, as the parent's first child.
      open[index].lastChild = prev ? prev->pLower : parentItem->pDeeper;
    }
    return end;
  };

  int64_t position = readChunk(FStartPos, FRoot, nullptr);
  PChunkItem last = FRoot->pDeeper;
  // Further top-level chunks must be containers or JUNK and fit completely, without the first
  // chunk's one-byte allowance. Anything else ends the index quietly, and the bytes behind it stay
  // unindexed.
  while (streamSize - position >= 12) {
    const Header h = readHeader(position);
    if ((!IsStdChunkID(h.id) && !(h.id == iffid::JUNK)) || position + kChunkHeaderSize + int64_t{h.size} > streamSize)
      break;
    position = readChunk(position, FRoot, last);
    last = last->pLower;
  }
}

// The root item survives, and bytes before the start position are kept. References to the freed
// items no longer resolve.
void TIFFStream::Clear() {
  FreeChildren(FRoot);
  FStream->SetSize(FStartPos);
}

PChunkItem TIFFStream::FindChunkAtPos(PChunkItem AChunkItem, int64_t nPos) const {
  for (PChunkItem c = AChunkItem; c;) {
    if (c != FRoot && c->nPosition == nPos) return c;
    // Relies on siblings being in file order. With siblings at 0 and 100 and nPos 60, the second
    // starts too late, so the search enters the first. A position that is not the start of a
    // header ends in null.
    c = c->pLower && c->pLower->nPosition <= nPos ? c->pLower : c->pDeeper;
  }
  return nullptr;
}

PChunkItem TIFFStream::FindChunkIn(PChunkItem AChunkItem, TFourCharsList IDs, int32_t nMaxDepth) const {
  return FindIn(AChunkItem, IDs, nMaxDepth, MatchesID);
}

PChunkItem TIFFStream::FindChunkBelow(PChunkItem AChunkItem, TFourCharsList IDs, int32_t nMaxDepth) const {
  return FindBelow(AChunkItem, IDs, nMaxDepth, MatchesID);
}

// IDs holds pairs of container ID and type ID here, not single IDs.
PChunkItem TIFFStream::FindStdChunkIn(PChunkItem AChunkItem, TFourCharsList IDs, int32_t nMaxDepth) const {
  return FindIn(AChunkItem, IDs, nMaxDepth, MatchesPair);
}

PChunkItem TIFFStream::FindStdChunkBelow(PChunkItem AChunkItem, TFourCharsList IDs, int32_t nMaxDepth) const {
  return FindBelow(AChunkItem, IDs, nMaxDepth, MatchesPair);
}

void TIFFStream::CheckNotNil(PChunkItem AChunkItem) {
  if (!AChunkItem) throw EIFFError(QStringLiteral("IFF chunk is nil."));
}

int32_t TIFFStream::GetChildCount(PChunkItem AChunkItem, int32_t nMaxDepth) const {
  if (!AChunkItem) return 0;
  // A negative depth counts the whole subtree, and 0 counts like 1. For children A and B with two
  // chunks under A, depth 1 gives 2 and depth 2 gives 4.
  const int32_t maxLevel = nMaxDepth < 0 ? -1 : std::max(nMaxDepth, 1);
  int32_t count = 0;
  int32_t level = 1;
  PChunkItem c = AChunkItem->pDeeper;
  while (c) {
    ++count;
    if (c->pDeeper && (maxLevel < 0 || level < maxLevel)) {
      c = c->pDeeper;
      ++level;
      continue;
    }
    // Climbs to the nearest ancestor with a next sibling. Reaching AChunkItem ends the count, so
    // its own siblings are not included.
    while (c && c != AChunkItem && !c->pLower) {
      c = c->pParent;
      --level;
    }
    c = c && c != AChunkItem ? c->pLower : nullptr;
  }
  return count;
}

// An index past the last child gives null; a negative one gives the first child.
PChunkItem TIFFStream::GetChunk(PChunkItem AChunkItem, int32_t nSubIndex) const {
  if (!AChunkItem) return nullptr;
  PChunkItem c = AChunkItem->pDeeper;
  for (int32_t i = 0; c && i < nSubIndex; ++i) c = c->pLower;
  return c;
}

// Each level is the ID, a dot and type ID for containers, and the number of earlier siblings with
// the same pair. The second LIST of type INFO in a first RIFF of type WAVE is
// RIFF.WAVE0\LIST.INFO1. The root gives an empty string.
QString TIFFStream::GetPath(PChunkItem AChunkItem) const {
  QStringList levels;
  for (PChunkItem c = AChunkItem; c && c != FRoot && c->pParent; c = c->pParent) {
    int n = 0;
    for (PChunkItem s = c->pParent->pDeeper; s && s != c; s = s->pLower)
      if (s->sID == c->sID && s->sTypeID == c->sTypeID) ++n;
    QString level = QString::fromLatin1(c->sID.c, 4);
    if (!c->sTypeID.IsEmpty()) level += u'.' + QString::fromLatin1(c->sTypeID.c, 4);
    levels.prepend(level + QString::number(n));
  }
  return levels.join(u'\\');
}

PChunkItem TIFFStream::ChunkFromPath(const QString& sPath) const {
  // The shortest level is a four-character ID and one digit; anything shorter, the root's empty
  // path included, means the root.
  if (sPath.size() < 5) return FRoot;
  PChunkItem current = FRoot;
  for (const QString& level : sPath.split(u'\\')) {
    if (!current) break;
    const qsizetype dot = level.indexOf(u'.');
    const bool typed = dot == 4;
    if (dot >= 0 && !typed) return nullptr;
    bool ok = false;
    // In RIFF.WAVE0 the number starts at 9, behind ID, dot and type ID; in an untyped level it
    // starts at 4.
    const int n = level.mid(typed ? 9 : 4).toInt(&ok);
    if (!ok) return nullptr;
    const TFourChars id = TFourChars::FromText(level.left(4).toLatin1());
    if (typed) {
      const TFourChars pair[2] = {id, TFourChars::FromText(level.mid(5, 4).toLatin1())};
      current = FindStdChunkIn(current, pair, 1);
      // The first match is number 0, so n more steps along the siblings reach number n. Running
      // out of matches leaves current null, which is then the result.
      for (int i = 0; current && i < n; ++i) current = FindStdChunkBelow(current, pair, 1);
    } else {
      current = FindChunkIn(current, {id}, 1);
      for (int i = 0; current && i < n; ++i) current = FindChunkBelow(current, {id}, 1);
    }
  }
  return current;
}

uint32_t TIFFStream::GetChunkSize(PChunkItem AChunkItem) {
  CheckNotNil(AChunkItem);
  if (AChunkItem == FRoot)
    throw EIFFError(QStringLiteral(
        "Size of the virtual root node cannot be gotten with GetChunkSize. Use GetChunkSizeLarge instead."));
  return ReadSizeAt(AChunkItem->nPosition);
}

// Takes the smallest of the stated size, what the stream has left and what each ancestor has left.
// A chunk at 20 stating 1000 has its data at 28; in a parent whose data ends at 100 it gets 72.
// Raises for a nil chunk and for the root.
uint32_t TIFFStream::GetHeldChunkSize(PChunkItem AChunkItem) {
  int64_t size = GetChunkSize(AChunkItem);
  const int64_t data = AChunkItem->nPosition + kChunkHeaderSize;
  size = std::min(size, std::max<int64_t>(FStream->Size() - data, 0));
  for (PChunkItem p = AChunkItem->pParent; p && p != FRoot; p = p->pParent)
    size = std::min(size, std::max<int64_t>(p->nPosition + kChunkHeaderSize + GetChunkSize(p) - data, 0));
  return uint32_t(size);
}

QByteArray TIFFStream::ReadHeldChunkData(PChunkItem AChunkItem) {
  QByteArray bytes(qsizetype(GetHeldChunkSize(AChunkItem)), Qt::Uninitialized);
  if (bytes.isEmpty()) return bytes;
  SetStreamPosition(AChunkItem, 0);
  // The read may deliver less than asked, and the array is shortened to match so that no
  // uninitialized bytes are returned.
  bytes.resize(qsizetype(std::max<int64_t>(FStream->Read(bytes.data(), bytes.size()), 0)));
  return bytes;
}

// The root has no size field, so its top-level chunks are added up with their headers but without
// pad bytes: sizes 101 and 20 give 137. The 64-bit total can pass what one chunk's size field
// holds.
int64_t TIFFStream::GetChunkSizeLarge(PChunkItem AChunkItem) {
  if (AChunkItem != FRoot) return GetChunkSize(AChunkItem);
  int64_t total = 0;
  for (PChunkItem c = FRoot->pDeeper; c; c = c->pLower) total += int64_t{GetChunkSize(c)} + kChunkHeaderSize;
  return total;
}

// Offset 0 is the first byte behind the header, which in a container is its type ID. The offset is
// not checked against the chunk's size.
void TIFFStream::SetStreamPosition(PChunkItem AChunkItem, int64_t nOffset) {
  CheckNotNil(AChunkItem);
  FStream->Seek(AChunkItem->nPosition + kChunkHeaderSize + nOffset);
}

// Never resizes the chunk: with size 10, offset 8 and 4 bytes given, 2 are written and false is
// returned. An offset at or past the end writes nothing, so the subtraction cannot wrap.
bool TIFFStream::WriteChunkData(PChunkItem AChunkItem, const void* Buffer, uint32_t dwSize, uint32_t dwOffset) {
  if (!AChunkItem) return false;
  const uint32_t size = GetChunkSize(AChunkItem);
  if (dwOffset >= size) return false;
  const uint32_t n = std::min(dwSize, size - dwOffset);
  WriteAt(AChunkItem->nPosition + kChunkHeaderSize + dwOffset, Buffer, n);
  return n == dwSize;
}

// A false result can still mean that the part inside the chunk was read into Buffer, when dwSize
// reaches past the chunk's end.
bool TIFFStream::ReadChunkData(PChunkItem AChunkItem, void* Buffer, uint32_t dwSize, uint32_t dwOffset) {
  if (!AChunkItem) return false;
  const uint32_t size = GetChunkSize(AChunkItem);
  if (dwOffset >= size) return false;
  const uint32_t n = std::min(dwSize, size - dwOffset);
  FStream->Seek(AChunkItem->nPosition + kChunkHeaderSize + dwOffset);
  FStream->ReadBuffer(Buffer, n);
  return n == dwSize;
}

// Cuts the request like ReadChunkData but returns the number of bytes read, for callers that
// accept less than they asked for.
uint32_t TIFFStream::ReadChunkDataN(PChunkItem AChunkItem, void* Buffer, uint32_t dwSize, uint32_t dwOffset) {
  if (!AChunkItem) return 0;
  const uint32_t size = GetChunkSize(AChunkItem);
  if (dwOffset >= size) return 0;
  const uint32_t n = std::min(dwSize, size - dwOffset);
  FStream->Seek(AChunkItem->nPosition + kChunkHeaderSize + dwOffset);
  FStream->ReadBuffer(Buffer, n);
  return n;
}

bool TIFFStream::ReadChunkDataWS(PChunkItem AChunkItem, QString& WS) {
  WS.clear();
  if (!AChunkItem) return false;
  // An odd last byte is dropped: size 7 gives 3 characters. An empty chunk gives an empty string
  // and true, whereas a nil chunk gives false.
  const uint32_t units = GetChunkSize(AChunkItem) / 2;
  // Sized by what the stream holds, so a forged size cannot make us allocate gigabytes.
  if (AChunkItem->nPosition + kChunkHeaderSize + int64_t{units} * 2 > FStream->Size())
    throw EReadError(QStringLiteral("Stream read error"));
  QByteArray raw(qsizetype{units} * 2, Qt::Uninitialized);
  FStream->Seek(AChunkItem->nPosition + kChunkHeaderSize);
  FStream->ReadBuffer(raw.data(), raw.size());
  WS.resize(units);
  qFromLittleEndian<char16_t>(raw.constData(), units, WS.data());
  return true;
}

// Looks at direct children only. A missing one arrives in ReadChunkData as null and comes back as
// false.
bool TIFFStream::ReadChunkFrom(PChunkItem AChunkItem, const TFourChars& sID, void* Buffer, uint32_t dwSize) {
  return ReadChunkData(FindChunkIn(AChunkItem, {sID}, 1), Buffer, dwSize, 0);
}

uint32_t TIFFStream::ReadChunkFromN(PChunkItem AChunkItem, const TFourChars& sID, void* Buffer, uint32_t dwSize) {
  return ReadChunkDataN(FindChunkIn(AChunkItem, {sID}, 1), Buffer, dwSize, 0);
}

// Copies header and data but no pad byte, so a chunk of size 101 yields 109 bytes. The root is
// refused by GetChunkSize.
void TIFFStream::Extract(PChunkItem AChunkItem, TStream& AStream) {
  const int64_t count = int64_t{GetChunkSize(AChunkItem)} + kChunkHeaderSize;
  FStream->Seek(AChunkItem->nPosition);
  AStream.CopyFrom(*FStream, count);
}
