// SPDX-License-Identifier: GPL-3.0-or-later
// The chunk-backed group: a container chunk whose "RIFF"/"GRP " children are its items.

#include "core/iff/iff_exceptions.h"
#include "core/resources/chunk_items.h"
#include "core/resources/chunk_items_io.h"

using namespace chunkitems;

namespace {

// For a table, kind is its type code; for a nested group, kind is "RIFF" and kind2 is "GRP ".
struct GroupInfo {
  uint32_t id = 0;
  TFourChars kind, kind2;
};

// The "GINF" of a chunk when it is present, whole and of version 0.
bool ReadGroupInfo(TIFFStream* iff, PChunkItem chunk, GroupInfo& info) {
  char raw[16];
  if (!iff->ReadChunkFrom(chunk, kGroupInfoID, raw, 16)) return false;
  if (qFromLittleEndian<uint16_t>(raw) != 0) return false;
  info.id = qFromLittleEndian<uint32_t>(raw + 4);
  info.kind = TFourChars::FromBytes(raw + 8);
  info.kind2 = TFourChars::FromBytes(raw + 12);
  return true;
}

// Returns the child through its base interface, so CreateChild can hand back different collection
// classes alike.
template <class T>
ComPtr<IInterface> MakeChild(IObjectContainer* group, TIFFStream* iff, PChunkItem chunk) {
  T* child = NewObject<T>(group, iff, chunk);
  return ComPtr<IInterface>(child->OwnUnknown());
}

}  // namespace

TIFFGroupItems::TIFFGroupItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem)
    : TGroupItems(AContainer), FIFF(AIFF), FChunk(AChunkItem) {}

bool TIFFGroupItems::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIDItemsWrite::IID) return Provide<IIDItemsWrite>(this, obj);
  return TGroupItems::GetOwnInterface(iid, obj);
}

// Fills three lists in step: index i means the same item in FList, FWeakRefs and FChunkList. A
// group whose own "GINF" is absent or names another kind loads as empty.
void TIFFGroupItems::LoadItems() {
  PChunkItem chunk = FIFF->Resolve(FChunk);
  PChunkItem info = FIFF->FindChunkIn(chunk, {kGroupInfoID}, 1);
  GroupInfo own;
  if (!info || !ReadGroupInfo(FIFF.get(), chunk, own) || !(own.kind == iffid::RIFF) || !(own.kind2 == kGroupTypeID))
    return;
  for (PChunkItem item = FIFF->FindChunkBelow(info, {iffid::RIFF}, 1); item;
       item = FIFF->FindChunkBelow(item, {iffid::RIFF}, 1)) {
    GroupInfo itemInfo;
    // Other "RIFF" children and those without a valid "GINF" are passed over, so an index is not a
    // position in the file: with children group, foreign, group, the second group has index 1.
    if (!(item->sTypeID == kGroupTypeID) || !ReadGroupInfo(FIFF.get(), item, itemInfo)) continue;
    FList.append(itemInfo.id);
    FWeakRefs.append(nullptr);
    FChunkList.append(item);
  }
}

void TIFFGroupItems::GetItem(int32_t index, QVariant& value) {
  // Called for its check alone: it raises when the group's chunk is gone, before memory can answer
  // for it.
  FIFF->Resolve(FChunk);
  TGroupItems::GetItem(index, value);
}

ComPtr<IInterface> TIFFGroupItems::CreateChild(int32_t index) {
  PChunkItem item = FIFF->Resolve(FChunkList[index]);
  GroupInfo info;
  if (!ReadGroupInfo(FIFF.get(), item, info)) return nullptr;
  IObjectContainer* self = this;
  // Among the standard chunk IDs only the pair "RIFF" and "GRP " makes a collection; the rest give
  // null, as do unknown type codes.
  if (IsStdChunkID(info.kind)) {
    if (info.kind == iffid::RIFF && info.kind2 == kGroupTypeID)
      return MakeChild<TIFFGroupItems>(self, FIFF.get(), item);
    return nullptr;
  }
  const TFourChars& kind = info.kind;
  if (kind == TFourChars("DWDW")) return MakeChild<TIFFIDDWORDItems>(self, FIFF.get(), item);
  if (kind == TFourChars("DMDW")) return MakeChild<TIFFIDMultipleDWORDItems>(self, FIFF.get(), item);
  if (kind == TFourChars("DWST")) return MakeChild<TIFFIDStringItems>(self, FIFF.get(), item);
  if (kind == TFourChars("DWUS")) return MakeChild<TIFFIDWideStringItems>(self, FIFF.get(), item);
  if (kind == TFourChars("DMST")) return MakeChild<TIFFIDMultipleStringItems>(self, FIFF.get(), item);
  if (kind == TFourChars("DW  ")) return MakeChild<TIFFDWORDItems>(self, FIFF.get(), item);
  return nullptr;
}

void TIFFGroupItems::AddGroupItem(uint32_t id, const TFourChars& typeCode, int32_t& index) {
  PChunkItem chunk = FIFF->Resolve(FChunk);
  // Memory goes first because the base step decides whether the item is accepted; a negative index
  // leaves the file untouched.
  TGroupItems::AddGroupItem(id, typeCode, index);
  if (index < 0) return;
  PChunkItem item = nullptr;
  try {
    item = FIFF->AddStdChunkIn(chunk, iffid::RIFF, kGroupTypeID);
    const bool group = typeCode == kGroupTypeID;
    // Four zero bytes are the version and the reserved field. A "DMDW" item with ID 5 then gets 5,
    // "DMDW" and blanks, 16 bytes in all.
    QByteArray info(4, '\0');
    info += Le32(id);
    info += QByteArray(group ? iffid::RIFF.c : typeCode.c, 4);
    info += QByteArray(group ? kGroupTypeID.c : iffid::Blanks.c, 4);
    FIFF->WriteChunkIn(item, kGroupInfoID, info.constData(), 16, false);
    FChunkList.append(item);
  } catch (...) {
    // FChunkList is appended last in the try block, so a failure leaves nothing to take back
    // there.
    FList.removeLast();
    FWeakRefs.removeLast();
    index = kItemNotAdded;
    // A failure while undoing is swallowed as well; the caller learns of it through kItemNotAdded,
    // not through an exception.
    try {
      if (item) FIFF->RemoveChunk(item);
    } catch (...) {
    }
  }
}

void TIFFGroupItems::Remove(int32_t index) {
  FIFF->Resolve(FChunk);
  // Has to precede the direct access to FChunkList below.
  CheckIndex(index);
  // An item chunk already gone from the file leaves only the memory entry to drop.
  if (FIFF->IsLive(FChunkList[index])) {
    PChunkItem item = FChunkList[index].pItem;
    FIFF->RemoveChunk(item);
  }
  FChunkList.removeAt(index);
  TGroupItems::Remove(index);
}

// FChunkList outlives the memory lists here, because it is what leads to the chunks still to be
// removed.
void TIFFGroupItems::ClearItems() {
  FIFF->Resolve(FChunk);
  TGroupItems::ClearItems();
  for (const TChunkRef& ref : FChunkList) {
    if (!FIFF->IsLive(ref)) continue;
    PChunkItem item = ref.pItem;
    FIFF->RemoveChunk(item);
  }
  FChunkList.clear();
}
