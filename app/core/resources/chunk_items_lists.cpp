// SPDX-License-Identifier: GPL-3.0-or-later
// The chunk-backed plain list "DW  " and the read-only pair table "DWDW".

#include "core/iff/iff_exceptions.h"
#include "core/resources/chunk_items.h"
#include "core/resources/chunk_items_io.h"
#include "core/routines/stream_helpers.h"

using namespace chunkitems;

namespace {
const TFourChars kDWordsID("DW  ");
}

TIFFDWORDItems::TIFFDWORDItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem)
    : TKXDWORDItems(AContainer), FIFF(AIFF), FChunk(AChunkItem) {}

bool TIFFDWORDItems::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IItemsWrite::IID) return Provide<IItemsWrite>(this, obj);
  return TKXDWORDItems::GetOwnInterface(iid, obj);
}

// The chunk has no count; its length gives the number of values. Ten bytes load as two values and
// the last two bytes are ignored. Without a data chunk the list is empty.
void TIFFDWORDItems::LoadItems() {
  PChunkItem data = FIFF->FindChunkIn(FIFF->Resolve(FChunk), {kDWordsID}, 1);
  if (!data) return;
  const QByteArray bytes = ReadChunkBytes(FIFF.get(), data);
  for (int64_t offset = 0; offset + 4 <= bytes.size(); offset += 4) FList.append(U32At(bytes, offset));
}

void TIFFDWORDItems::GetItem(int32_t index, QVariant& value) {
  FIFF->Resolve(FChunk);
  TKXDWORDItems::GetItem(index, value);
}

void TIFFDWORDItems::AddValue(const QVariant& value, int32_t& index) {
  PChunkItem chunk = FIFF->Resolve(FChunk);
  // Taken before the base step, which changes Count().
  const bool first = Count() == 0;
  TKXDWORDItems::AddValue(value, index);
  if (index < 0) return;
  PChunkItem data = FIFF->FindChunkIn(chunk, {kDWordsID}, 1);
  const uint32_t oldSize = data ? FIFF->GetChunkSize(data) : 0;
  try {
    // Only the first value may create the chunk. With earlier values in memory, a new chunk would
    // not hold them.
    if (!data && !first) throw EIFFError(QStringLiteral("IFF item list has lost its data chunk."));
    if (!data) data = FIFF->AddChunkIn(chunk, kDWordsID, 4);
    // The fourth value makes the chunk 16 bytes long and is written at offset 12.
    FIFF->SetChunkSize(data, 4 * static_cast<uint32_t>(Count()));
    WriteU32(FIFF.get(), data, 4 * static_cast<uint32_t>(index), FList[index]);
  } catch (...) {
    // Memory drops the value and the chunk gets its old size back. One created in this call
    // shrinks to zero bytes, which loads as an empty list.
    FList.removeLast();
    index = kItemNotAdded;
    try {
      if (data) FIFF->SetChunkSize(data, oldSize);
    } catch (...) {
    }
  }
}

void TIFFDWORDItems::ReplaceValue(const QVariant& value, int32_t& index) {
  PChunkItem data = FIFF->FindChunkIn(FIFF->Resolve(FChunk), {kDWordsID}, 1);
  if (!data) {
    index = kItemNotAdded;
    return;
  }
  TKXDWORDItems::ReplaceValue(value, index);
  if (index >= 0) WriteU32(FIFF.get(), data, 4 * static_cast<uint32_t>(index), FList[index]);
}

void TIFFDWORDItems::Remove(int32_t index) {
  PChunkItem chunk = FIFF->Resolve(FChunk);
  TKXDWORDItems::Remove(index);
  PChunkItem data = FIFF->FindChunkIn(chunk, {kDWordsID}, 1);
  if (!data) return;
  const int64_t size = FIFF->GetChunkSize(data);
  // Removing index 1 of three values: end is 8 and size 12, so the 4 bytes at offset 8 move to 4
  // and the chunk shrinks to 8. The move comes first, as shrinking would cut off the tail.
  const int64_t end = 4 * int64_t{index} + 4;
  if (end > size) return;
  MoveStreamRange(*FIFF->Stream(), data->nPosition + 8 + end, size - end, -4);
  FIFF->SetChunkSize(data, static_cast<uint32_t>(size - 4));
}

void TIFFDWORDItems::ClearItems() {
  PChunkItem chunk = FIFF->Resolve(FChunk);
  TKXDWORDItems::ClearItems();
  // With the chunk gone and the list empty, the next AddValue creates a new one.
  FIFF->RemoveChunkFrom(chunk, kDWordsID);
}

TIFFIDDWORDItems::TIFFIDDWORDItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem)
    : TIFFIDItems(AContainer, AIFF, AChunkItem) {
  FItemType = TFourChars("DWDW");
}

void TIFFIDDWORDItems::LoadItems() {
  PChunkItem data = DataChunk();
  if (!data) return;
  const QByteArray bytes = ReadChunkBytes(FIFF.get(), data);
  // An incomplete pair at the end is ignored: 20 bytes give two pairs.
  for (int64_t offset = 0; offset + 8 <= bytes.size(); offset += 8) {
    FList.append(U32At(bytes, offset));
    FItems.append(U32At(bytes, offset + 4));
  }
}

void TIFFIDDWORDItems::GetItem(int32_t index, QVariant& value) {
  // Called only to raise when the collection's chunk is gone.
  Chunk();
  CheckIndex(index);
  // The value is handed out as signed: 0xFFFFFFFF reads as -1.
  value = QVariant(static_cast<int32_t>(FItems[index]));
}

// Clearing does change the file, although Remove does nothing here and AddItem refuses.
void TIFFIDDWORDItems::ClearItems() {
  TKXIDItems::ClearItems();
  FItems.clear();
  RemoveDataChunk();
}
