// SPDX-License-Identifier: GPL-3.0-or-later
// The counted ID tables: "DMDW", "DWST", "DWUS" and "DMST".

#include "core/iff/iff_exceptions.h"
#include "core/resources/chunk_items.h"
#include "core/resources/chunk_items_io.h"
#include "core/routines/stream_helpers.h"
#include "core/routines/variant_array.h"

using namespace chunkitems;

// FItemType is set in the constructors of the derived classes, and DataChunk searches by it, so
// nothing may load before those have run.
TIFFIDItems::TIFFIDItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem)
    : TKXIDItems(AContainer), FIFF(AIFF), FChunk(AChunkItem) {}

// ---- counted tables ----

int64_t TIFFCountedItems::EntryOffset(const TFieldReader& read, int32_t index, int64_t size) const {
  // Entries differ in length, so the way to one leads through those before it, starting behind the
  // 4-byte count. In a "DMDW" table whose entry 0 holds two values, that entry takes 4 + 4 + 8 =
  // 16 bytes and entry 1 begins at 20.
  int64_t offset = 4;
  for (int32_t k = 0; k < index; ++k) {
    const int64_t content = offset + 4 <= size ? ContentSize(read, offset + 4, size) : -1;
    if (content < 0) return -1;
    offset += 4 + content;
  }
  return offset + 4 <= size ? offset : -1;
}

void TIFFCountedItems::LoadItems() {
  PChunkItem data = DataChunk();
  if (!data) return;
  const QByteArray bytes = ReadChunkBytes(FIFF.get(), data);
  const int64_t size = bytes.size();
  if (size < 4) return;
  const TFieldReader read = [&](int64_t offset, uint32_t& value) {
    if (offset < 0 || offset + 4 > size) return false;
    value = U32At(bytes, offset);
    return true;
  };
  // The count promises entries; the chunk's end decides how many are there.
  const uint32_t count = U32At(bytes, 0);
  int64_t offset = 4;
  for (uint32_t k = 0; k < count && offset + 4 <= size; ++k) {
    const int64_t content = ContentSize(read, offset + 4, size);
    // Without a valid length the start of the next entry is unknown, so loading ends here and
    // keeps the entries before it.
    if (content < 0) break;
    FList.append(U32At(bytes, offset));
    // LoadEntry has to append exactly one element to the subclass's lists, or their indexes no
    // longer match FList.
    LoadEntry(FList.last(), bytes.mid(offset + 4, content));
    offset += 4 + content;
  }
}

// Puts the ID into FList and the entry into the file. The content lists belong to the subclass,
// which extends them only after seeing an index of 0 or more.
void TIFFCountedItems::AppendEntry(uint32_t id, const QByteArray& content, int32_t& index) {
  index = kItemNotAdded;
  if (IndexOfID(id) >= 0) return;
  // Read before the base step adds the ID; it tells an empty table, which may lack a data chunk,
  // from one that has lost it.
  const bool first = Count() == 0;
  TKXIDItems::AddItem(id, QVariant(), index);
  PChunkItem data = nullptr;
  PChunkItem created = nullptr;
  uint32_t oldSize = 0;
  bool grown = false;
  try {
    const QByteArray entry = Le32(id) + content;
    data = DataChunk();
    if (!data) {
      if (!first) throw EIFFError(QStringLiteral("IFF item table has lost its data chunk."));
      // A new chunk is written whole: a count of 1, the ID and the content. For a "DMDW" entry
      // with one value that is 4 + 4 + 8 = 16 bytes.
      const QByteArray bytes = Le32(1) + entry;
      created = FIFF->AddChunkIn(Chunk(), FItemType, static_cast<uint32_t>(bytes.size()));
      FIFF->WriteChunkData(created, bytes.constData(), static_cast<uint32_t>(bytes.size()), 0);
      return;
    }
    oldSize = FIFF->GetChunkSize(data);
    // A chunk too short for a count is taken as having no entries, and the new entry goes to
    // offset 4 so that the count has room.
    const uint32_t count = oldSize >= 4 ? ReadU32(FIFF.get(), data, 0) : 0;
    const uint32_t end = std::max<uint32_t>(oldSize, 4);
    FIFF->SetChunkSize(data, end + static_cast<uint32_t>(entry.size()));
    grown = true;
    FIFF->WriteChunkData(data, entry.constData(), static_cast<uint32_t>(entry.size()), end);
    // The count is raised last: if writing the entry fails, the old count still fits the old
    // entries and restoring the size is enough.
    WriteU32(FIFF.get(), data, 0, count + 1);
  } catch (...) {
    // Neither memory nor file keeps a half-added item.
    FList.removeLast();
    index = kItemNotAdded;
    // Either the chunk made in this call is removed or the enlarged one is cut back; an error in
    // doing so is swallowed and the caller gets kItemNotAdded.
    try {
      if (created) FIFF->RemoveChunk(created);
      if (grown) FIFF->SetChunkSize(data, oldSize);
    } catch (...) {
    }
  }
}

bool TIFFCountedItems::ReplaceEntry(int32_t index, const QByteArray& content) {
  PChunkItem data = DataChunk();
  if (!data) return false;
  const int64_t size = FIFF->GetChunkSize(data);
  if (size < 4 || index >= static_cast<int64_t>(ReadU32(FIFF.get(), data, 0))) return false;
  // Reads single fields from the stream instead of loading the chunk, and refuses offsets outside
  // the data just as the reader in LoadItems does.
  const TFieldReader read = [&](int64_t offset, uint32_t& value) {
    if (offset < 0 || offset + 4 > size) return false;
    value = ReadU32(FIFF.get(), data, static_cast<uint32_t>(offset));
    return true;
  };
  const int64_t offset = EntryOffset(read, index, size);
  const int64_t old = offset < 0 ? -1 : ContentSize(read, offset + 4, size);
  // Both ReplaceItem methods that call this catch the exception and report kItemNotAdded.
  if (old < 0) throw EIFFError(QStringLiteral("IFF item table is damaged."));
  // Take two "DMDW" entries of one value each, 28 bytes in all, and give entry 0 three values. Its
  // content grows from 8 to 16 bytes, so delta is 8 and tail is 16; the 12 bytes of entry 1 move
  // up by 8 and the chunk becomes 36 bytes long.
  const int64_t delta = content.size() - old;
  const int64_t tail = offset + 4 + old;
  const int64_t dataStart = data->nPosition + 8;
  // When growing, the chunk is enlarged first so that the tail has room to move into; when
  // shrinking, the tail moves first, or the new size would cut it off.
  if (delta > 0) {
    FIFF->SetChunkSize(data, static_cast<uint32_t>(size + delta));
    MoveStreamRange(*FIFF->Stream(), dataStart + tail, size - tail, delta);
  } else if (delta < 0) {
    MoveStreamRange(*FIFF->Stream(), dataStart + tail, size - tail, delta);
    FIFF->SetChunkSize(data, static_cast<uint32_t>(size + delta));
  }
  FIFF->WriteChunkData(data, content.constData(), static_cast<uint32_t>(content.size()),
                       static_cast<uint32_t>(offset + 4));
  return true;
}

// Takes the entry out of the file only; the callers have already removed it from memory. An index
// the file does not hold changes nothing.
void TIFFCountedItems::RemoveEntry(int32_t index) {
  PChunkItem data = DataChunk();
  if (!data) return;
  const int64_t size = FIFF->GetChunkSize(data);
  if (size < 4) return;
  const uint32_t count = ReadU32(FIFF.get(), data, 0);
  if (index >= static_cast<int64_t>(count)) return;
  const TFieldReader read = [&](int64_t offset, uint32_t& value) {
    if (offset < 0 || offset + 4 > size) return false;
    value = ReadU32(FIFF.get(), data, static_cast<uint32_t>(offset));
    return true;
  };
  const int64_t offset = EntryOffset(read, index, size);
  const int64_t content = offset < 0 ? -1 : ContentSize(read, offset + 4, size);
  if (content < 0) return;  // a damaged table is left as it is
  const int64_t entry = 4 + content;
  WriteU32(FIFF.get(), data, 0, count - 1);
  // For entry 0 of two 12-byte entries, the 12 bytes at offset 16 move down to 4, and the chunk
  // shrinks from 28 to 16 bytes.
  MoveStreamRange(*FIFF->Stream(), data->nPosition + 8 + offset + entry, size - offset - entry, -entry);
  FIFF->SetChunkSize(data, static_cast<uint32_t>(size - entry));
}

// ---- "DMDW" ----

namespace {
// A value list from an ordinal (one value) or a one-dimensional array of 32-bit unsigned
// elements; false for anything else and for an empty array.
bool ValuesFromVariant(const QVariant& value, QList<uint32_t>& values, bool& emptyArray) {
  // Lets ReplaceItem tell an empty array, which leaves the item as it is, from a value of the
  // wrong kind, which is refused.
  emptyArray = false;
  if (VarIsOrdinal(value)) {
    // Keeps the low 32 bits: -1 is stored as 4294967295.
    values = {static_cast<uint32_t>(VarToInt64(value))};
    return true;
  }
  if (!VarIsArray(value)) return false;
  const TVarArray& array = VarArrayRef(value);
  // The element type must match exactly; an array of signed 32-bit elements is refused.
  if (array.DimCount() != 1 || array.ElementType() != QMetaType::fromType<uint32_t>()) return false;
  values.clear();
  for (int32_t i = array.LowBound(1); i <= array.HighBound(1); ++i)
    values.append(static_cast<uint32_t>(VarToInt64(array.Get({i}))));
  emptyArray = values.isEmpty();
  return !emptyArray;
}

// The values 7 and 9 become 12 bytes: the number 2, then 7 and 9.
QByteArray EncodeValues(const QList<uint32_t>& values) {
  QByteArray bytes = Le32(static_cast<uint32_t>(values.size()));
  for (uint32_t v : values) bytes += Le32(v);
  return bytes;
}
}  // namespace

TIFFIDMultipleDWORDItems::TIFFIDMultipleDWORDItems(IObjectContainer* AContainer, TIFFStream* AIFF,
                                                   PChunkItem AChunkItem)
    : TIFFCountedItems(AContainer, AIFF, AChunkItem) {
  FItemType = TFourChars("DMDW");
}

bool TIFFIDMultipleDWORDItems::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IFromID::IID) return Provide<IFromID>(this, obj);
  if (iid == IIDItemsWrite::IID) return Provide<IIDItemsWrite>(this, obj);
  return TIFFCountedItems::GetOwnInterface(iid, obj);
}

int64_t TIFFIDMultipleDWORDItems::ContentSize(const TFieldReader& read, int64_t offset, int64_t size) const {
  uint32_t n = 0;
  if (!read(offset, n)) return -1;
  // Calculated in 64 bits: a count of 0x40000000 would wrap to zero bytes of values in 32 bits and
  // pass the check below.
  const int64_t content = 4 + 4 * int64_t{n};
  return offset + content <= size ? content : -1;
}

void TIFFIDMultipleDWORDItems::LoadEntry(uint32_t, const QByteArray& content) {
  QList<uint32_t> values;
  // Starts behind the number of values; ContentSize has already matched that number to the
  // content's length.
  for (int64_t offset = 4; offset + 4 <= content.size(); offset += 4) values.append(U32At(content, offset));
  FItems.append(values);
}

void TIFFIDMultipleDWORDItems::GetItem(int32_t index, QVariant& value) {
  Chunk();
  // An index outside the list leaves value untouched and raises nothing.
  if (index < 0 || index >= Count()) return;
  QVariantList elements;
  for (uint32_t v : FItems[index]) elements.append(QVariant(v));
  // The result is an array even when the item has a single value.
  value = VarArrayOfType(elements, QMetaType::fromType<uint32_t>());
}

void TIFFIDMultipleDWORDItems::AddItem(uint32_t id, const QVariant& value, int32_t& index) {
  index = kItemNotAdded;
  QList<uint32_t> values;
  bool emptyArray = false;
  try {
    if (!ValuesFromVariant(value, values, emptyArray)) return;
  } catch (...) {
    return;
  }
  AppendEntry(id, EncodeValues(values), index);
  // Appended only after success, so FItems stays as long as FList.
  if (index >= 0) FItems.append(values);
}

void TIFFIDMultipleDWORDItems::ReplaceItem(uint32_t id, const QVariant& value, int32_t& index) {
  index = IndexOfID(id);
  if (index < 0) return;
  try {
    // An empty variant asks for deletion, which is reported as kItemRemoved and not as an index.
    if (VarIsEmpty(value)) {
      Remove(index);
      index = kItemRemoved;
      return;
    }
    QList<uint32_t> values;
    bool emptyArray = false;
    if (!ValuesFromVariant(value, values, emptyArray)) {
      if (!emptyArray) index = kItemNotAdded;
      return;
    }
    if (ReplaceEntry(index, EncodeValues(values))) FItems[index] = values;
  } catch (...) {
    index = kItemNotAdded;
  }
}

void TIFFIDMultipleDWORDItems::Remove(int32_t index) {
  if (index < 0) return;
  // Checks the chunk before anything is dropped, so that a collection removed from the file raises
  // with its lists still whole.
  Chunk();
  TKXIDItems::Remove(index);
  FItems.removeAt(index);
  RemoveEntry(index);
}

void TIFFIDMultipleDWORDItems::ClearItems() {
  TKXIDItems::ClearItems();
  FItems.clear();
  // Takes the count along with the entries; the next AppendEntry then creates the chunk anew.
  RemoveDataChunk();
}

// ---- "DWST" and "DWUS" ----

TIFFIDTextItems::TIFFIDTextItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem,
                                 const TFourChars& type)
    : TIFFCountedItems(AContainer, AIFF, AChunkItem) {
  FItemType = type;
}

bool TIFFIDTextItems::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IFromID::IID) return Provide<IFromID>(this, obj);
  if (iid == IIDItemsWrite::IID) return Provide<IIDItemsWrite>(this, obj);
  return TIFFCountedItems::GetOwnInterface(iid, obj);
}

int64_t TIFFIDTextItems::ContentSize(const TFieldReader& read, int64_t offset, int64_t size) const {
  uint32_t length = 0;
  if (!read(offset, length)) return -1;
  // The length field counts bytes, not characters: a text of three ASCII letters takes 4 + 3 bytes
  // in "DWST" and 4 + 6 in "DWUS".
  const int64_t content = 4 + int64_t{length};
  return offset + content <= size ? content : -1;
}

// Texts of any length load; the file's length field alone says where the next entry begins.
void TIFFIDTextItems::LoadEntry(uint32_t, const QByteArray& content) { FItems.Add(DecodeText(content.mid(4))); }

void TIFFIDTextItems::AddItem(uint32_t id, const QVariant& value, int32_t& index) {
  index = kItemNotAdded;
  QString text;
  try {
    text = VarToText(value);
  } catch (...) {
    return;
  }
  // Empty texts are not added, in keeping with ReplaceItem, where an empty text deletes the item.
  if (text.isEmpty()) return;
  const QByteArray bytes = EncodeText(text);
  // The length comes from the encoded bytes, since that is what ContentSize steps over.
  AppendEntry(id, Le32(static_cast<uint32_t>(bytes.size())) + bytes, index);
  if (index >= 0) FItems.Add(text);
}

void TIFFIDTextItems::ReplaceItem(uint32_t id, const QVariant& value, int32_t& index) {
  index = IndexOfID(id);
  if (index < 0) return;
  // Covers the conversion, the removal and the file change alike: an exception from any of them
  // ends as kItemNotAdded.
  try {
    const QString text = VarToText(value);
    if (text.isEmpty()) {
      Remove(index);
      index = kItemRemoved;
      return;
    }
    const QByteArray bytes = EncodeText(text);
    if (ReplaceEntry(index, Le32(static_cast<uint32_t>(bytes.size())) + bytes)) FItems.Put(index, text);
  } catch (...) {
    index = kItemNotAdded;
  }
}

void TIFFIDTextItems::Remove(int32_t index) {
  if (index < 0) return;
  Chunk();
  TKXIDItems::Remove(index);
  // FItems and FList must lose the same index, or later texts would answer to the wrong IDs.
  FItems.Delete(index);
  RemoveEntry(index);
}

void TIFFIDTextItems::ClearItems() {
  TKXIDItems::ClearItems();
  FItems.Clear();
  RemoveDataChunk();
}

TIFFIDStringItems::TIFFIDStringItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem)
    : TIFFIDTextItems(AContainer, AIFF, AChunkItem, TFourChars("DWST")) {}

void TIFFIDStringItems::GetItem(int32_t index, QVariant& value) {
  Chunk();
  // Outside the list this table relies on CheckIndex, whereas the wide variant returns an empty
  // text.
  CheckIndex(index);
  value = QVariant(FItems.Get(index));
}

// One byte per character, so here the length field equals the number of characters.
QByteArray TIFFIDStringItems::EncodeText(const QString& text) const { return text.toLatin1(); }
QString TIFFIDStringItems::DecodeText(const QByteArray& bytes) const { return QString::fromLatin1(bytes); }

TIFFIDWideStringItems::TIFFIDWideStringItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem)
    : TIFFIDTextItems(AContainer, AIFF, AChunkItem, TFourChars("DWUS")) {}

void TIFFIDWideStringItems::GetItem(int32_t index, QVariant& value) {
  Chunk();
  value = QVariant(FItems.Get(index));  // empty text outside the list
}

// Writes little-endian code units whatever the host's byte order; a character outside the basic
// plane takes two units, 4 bytes.
QByteArray TIFFIDWideStringItems::EncodeText(const QString& text) const {
  QByteArray bytes(text.size() * 2, Qt::Uninitialized);
  qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
  return bytes;
}

QString TIFFIDWideStringItems::DecodeText(const QByteArray& bytes) const {
  // The division drops an odd last byte: 7 bytes decode to three code units.
  QString text(bytes.size() / 2, Qt::Uninitialized);
  qFromLittleEndian<char16_t>(bytes.constData(), bytes.size() / 2, text.data());
  return text;
}

// ---- "DMST" ----

TIFFIDMultipleStringItems::TIFFIDMultipleStringItems(IObjectContainer* AContainer, TIFFStream* AIFF,
                                                     PChunkItem AChunkItem)
    : TIFFCountedItems(AContainer, AIFF, AChunkItem) {
  FItemType = TFourChars("DMST");
}

// Only the write interface is added here; a request for IFromID goes on to the base, unlike in the
// other counted tables.
bool TIFFIDMultipleStringItems::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIDItemsWrite::IID) return Provide<IIDItemsWrite>(this, obj);
  return TIFFCountedItems::GetOwnInterface(iid, obj);
}

int64_t TIFFIDMultipleStringItems::ContentSize(const TFieldReader& read, int64_t offset, int64_t size) const {
  uint32_t n = 0;
  if (!read(offset, n)) return -1;
  // Each text needs at least its length field, so a forged N ends at the chunk's end.
  int64_t end = offset + 4;
  // The texts "ab" and "c" take 4 + (4 + 2) + (4 + 1) = 15 bytes. The end is tested after each
  // text, so a large number of texts cannot keep the loop running past the data.
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t length = 0;
    if (!read(end, length)) return -1;
    end += 4 + int64_t{length};
    if (end > size) return -1;
  }
  return end - offset;
}

// U32At does not check bounds, so content must have passed ContentSize, which walked the same
// length fields.
void TIFFIDMultipleStringItems::LoadEntry(uint32_t, const QByteArray& content) {
  const uint32_t n = U32At(content, 0);
  QStringList texts;
  for (int64_t offset = 4; texts.size() < static_cast<qsizetype>(n);) {
    const uint32_t length = U32At(content, offset);
    texts.append(QString::fromLatin1(content.mid(offset + 4, length)));
    offset += 4 + int64_t{length};
  }
  // value(0) gives an empty text when the entry holds none, so FItems still gets its one element.
  FItems.Add(texts.value(0));
  FMore.append(texts.mid(1));
}

void TIFFIDMultipleStringItems::GetItem(int32_t index, QVariant& value) {
  Chunk();
  CheckIndex(index);
  value = QVariant(FItems.Get(index));
}

void TIFFIDMultipleStringItems::AddItem(uint32_t id, const QVariant& value, int32_t& index) {
  index = kItemNotAdded;
  QStringList texts;
  try {
    // A one-dimensional array gives several texts; anything else is converted as a single text,
    // and a failure there adds nothing.
    if (VarIsArray(value) && VarArrayRef(value).DimCount() == 1) {
      const TVarArray& array = VarArrayRef(value);
      try {  // an element that is no text ends the list; the texts before it are kept
        for (int32_t i = array.LowBound(1); i <= array.HighBound(1); ++i) texts.append(VarToText(array.Get({i})));
      } catch (...) {
      }
    } else {
      texts.append(VarToText(value));
    }
  } catch (...) {
    return;
  }
  // Same layout as LoadEntry reads: the number of texts, then for each its byte length and its
  // Latin-1 bytes.
  QByteArray content = Le32(static_cast<uint32_t>(texts.size()));
  for (const QString& text : texts) {
    const QByteArray bytes = text.toLatin1();
    content += Le32(static_cast<uint32_t>(bytes.size())) + bytes;
  }
  AppendEntry(id, content, index);
  if (index < 0) return;
  // Splits the texts as LoadEntry does, so an added item reads the same as a loaded one.
  FItems.Add(texts.value(0));
  FMore.append(texts.mid(1));
}

void TIFFIDMultipleStringItems::Remove(int32_t index) {
  if (index < 0) return;
  Chunk();
  TKXIDItems::Remove(index);
  FItems.Delete(index);
  // Three lists share the index here: FList, FItems and FMore.
  FMore.removeAt(index);
  RemoveEntry(index);
}

void TIFFIDMultipleStringItems::ClearItems() {
  TKXIDItems::ClearItems();
  FItems.Clear();
  // FurtherTexts reads FMore without looking at the other lists, so texts left here would still be
  // returned.
  FMore.clear();
  RemoveDataChunk();
}
