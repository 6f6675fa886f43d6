#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Item collections kept inside a chunk file and edited in place: every Add, Replace, Remove
// and Clear changes the memory lists and the chunks together. A group is a "RIFF"/"GRP "
// chunk whose items are further such chunks, each naming its collection kind in a "GINF" chunk;
// a table keeps its entries in one data chunk named after its type code.
//
// Every collection counts a reference on its chunk stream, and raises EIFFError once its own
// chunk has been removed from the file through another path.

#include "core/iff/iff_stream.h"
#include "core/resources/item_collections.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>

// "GINF": version (16 bits, 0), reserved (16 bits), item ID, kind, second kind.
inline constexpr TFourChars kGroupInfoID{"GINF"};
inline constexpr TFourChars kGroupTypeID{"GRP "};

class TIFFGroupItems : public TGroupItems {
 public:
  TIFFGroupItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem);

  void Remove(int32_t index) override;
  void ClearItems() override;
  void AddGroupItem(uint32_t id, const TFourChars& typeCode, int32_t& index) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void LoadItems() override;
  void GetItem(int32_t index, QVariant& value) override;
  ComPtr<IInterface> CreateChild(int32_t index) override;

 private:
  ComPtr<TIFFStream> FIFF;
  TChunkRef FChunk;
  QList<TChunkRef> FChunkList;  // per item its chunk
};

class TIFFDWORDItems : public TKXDWORDItems {
 public:
  TIFFDWORDItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem);

  void Remove(int32_t index) override;
  void ClearItems() override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void LoadItems() override;
  void GetItem(int32_t index, QVariant& value) override;
  void AddValue(const QVariant& value, int32_t& index) override;
  void ReplaceValue(const QVariant& value, int32_t& index) override;

 private:
  ComPtr<TIFFStream> FIFF;
  TChunkRef FChunk;
};

// The base of the chunk-backed ID tables; never instantiated.
class TIFFIDItems : public TKXIDItems {
 public:
  TIFFIDItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem);

 protected:
  PChunkItem Chunk() const { return FIFF->Resolve(FChunk); }
  PChunkItem DataChunk() const { return FIFF->FindChunkIn(Chunk(), {FItemType}, 1); }
  void RemoveDataChunk() { FIFF->RemoveChunkFrom(Chunk(), FItemType); }

  ComPtr<TIFFStream> FIFF;
  TChunkRef FChunk;
};

// "DWDW": (ID, value) pairs; read-only.
class TIFFIDDWORDItems : public TIFFIDItems {
 public:
  TIFFIDDWORDItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem);
  void Remove(int32_t index) override {}
  void ClearItems() override;

 protected:
  void LoadItems() override;
  void GetItem(int32_t index, QVariant& value) override;
  void AddItem(uint32_t id, const QVariant& value, int32_t& index) override { index = kItemNotAdded; }

 private:
  QList<uint32_t> FItems;
};

// Tables whose data chunk holds a count and then (ID, content) entries; the content's own
// length fields tell where the next entry begins. Entries are checked against the chunk, so a
// damaged count or length never reads or moves bytes outside it.
class TIFFCountedItems : public TIFFIDItems {
 public:
  using TIFFIDItems::TIFFIDItems;

 protected:
  // Reads 4 bytes at a data offset; false beyond the data.
  using TFieldReader = std::function<bool(int64_t offset, uint32_t& value)>;
  // The size of the content that begins at offset (after the entry's ID); -1 when it does not
  // fit in size bytes of data.
  virtual int64_t ContentSize(const TFieldReader& read, int64_t offset, int64_t size) const = 0;
  // Takes one loaded entry into the memory lists.
  virtual void LoadEntry(uint32_t id, const QByteArray& content) = 0;

  void LoadItems() override;
  // The table's Add step and the file: index -1 (memory and file unchanged) when the ID is
  // present or the file cannot be written.
  void AppendEntry(uint32_t id, const QByteArray& content, int32_t& index);
  // False when the file holds no entry at index (nothing changed).
  bool ReplaceEntry(int32_t index, const QByteArray& content);
  void RemoveEntry(int32_t index);

 private:
  int64_t EntryOffset(const TFieldReader& read, int32_t index, int64_t size) const;
};

// "DMDW": per ID a list of 32-bit values.
class TIFFIDMultipleDWORDItems : public TIFFCountedItems {
 public:
  TIFFIDMultipleDWORDItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem);
  void Remove(int32_t index) override;
  void ClearItems() override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  int64_t ContentSize(const TFieldReader& read, int64_t offset, int64_t size) const override;
  void LoadEntry(uint32_t id, const QByteArray& content) override;
  void GetItem(int32_t index, QVariant& value) override;
  void AddItem(uint32_t id, const QVariant& value, int32_t& index) override;
  void ReplaceItem(uint32_t id, const QVariant& value, int32_t& index) override;

 private:
  QList<QList<uint32_t>> FItems;
};

// "DWST" (8-bit texts, Latin-1) and "DWUS" (UTF-16 texts): per ID one text.
class TIFFIDTextItems : public TIFFCountedItems {
 public:
  void Remove(int32_t index) override;
  void ClearItems() override;

 protected:
  TIFFIDTextItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem, const TFourChars& type);
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  int64_t ContentSize(const TFieldReader& read, int64_t offset, int64_t size) const override;
  void LoadEntry(uint32_t id, const QByteArray& content) override;
  void AddItem(uint32_t id, const QVariant& value, int32_t& index) override;
  void ReplaceItem(uint32_t id, const QVariant& value, int32_t& index) override;
  virtual QByteArray EncodeText(const QString& text) const = 0;
  virtual QString DecodeText(const QByteArray& bytes) const = 0;

  TOwnWideStrings FItems;
};

class TIFFIDStringItems : public TIFFIDTextItems {
 public:
  TIFFIDStringItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem);

 protected:
  void GetItem(int32_t index, QVariant& value) override;
  QByteArray EncodeText(const QString& text) const override;
  QString DecodeText(const QByteArray& bytes) const override;
};

class TIFFIDWideStringItems : public TIFFIDTextItems {
 public:
  TIFFIDWideStringItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem);

 protected:
  void GetItem(int32_t index, QVariant& value) override;
  QByteArray EncodeText(const QString& text) const override;
  QString DecodeText(const QByteArray& bytes) const override;
};

// "DMST": per ID one or more 8-bit texts; the first is the item's value.
class TIFFIDMultipleStringItems : public TIFFCountedItems {
 public:
  TIFFIDMultipleStringItems(IObjectContainer* AContainer, TIFFStream* AIFF, PChunkItem AChunkItem);
  void Remove(int32_t index) override;
  void ClearItems() override;
  // The texts after the first of the item at index.
  QStringList FurtherTexts(int32_t index) const { return FMore.value(index); }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  int64_t ContentSize(const TFieldReader& read, int64_t offset, int64_t size) const override;
  void LoadEntry(uint32_t id, const QByteArray& content) override;
  void GetItem(int32_t index, QVariant& value) override;
  void AddItem(uint32_t id, const QVariant& value, int32_t& index) override;

 private:
  TOwnWideStrings FItems;
  QList<QStringList> FMore;
};
