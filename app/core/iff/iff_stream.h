#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The chunk file reader and editor: an in-memory index of the chunks of a seekable byte stream,
// edited in place so that enclosing sizes and indexed positions stay correct and free "JUNK"
// space absorbs growth and shrinkage.
//
// libkorvex-core has a chunk reader and writer as well, for programs that use its C interface;
// the application keeps this one because its files need what that one does not do: FORM and CAT
// containers beside RIFF and LIST, any of the application's streams (files, memory blocks,
// deciphered contents) rather than a path or a buffer, searches by ID lists and paths, appends
// whose data is streamed in once, and sizes read no further than the stream holds.

#include "core/iff/chunk_item.h"
#include "core/objects/interfaced_object.h"
#include "core/routines/stream_types.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

class TIFFStream;
using TIFFStreamNotify = std::function<void(TIFFStream* sender)>;

class IIFFStream : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{27EB435A-93C7-421B-BBF8-372C29E40538}");
  virtual PChunkItem Root() const = 0;
  virtual TStream* Stream() const = 0;
  virtual void Clear() = 0;
  virtual PChunkItem FindChunkAtPos(PChunkItem AChunkItem, int64_t nPos) const = 0;
  virtual PChunkItem FindChunkIn(PChunkItem AChunkItem, TFourCharsList IDs, int32_t nMaxDepth = 1) const = 0;
  virtual PChunkItem FindChunkBelow(PChunkItem AChunkItem, TFourCharsList IDs, int32_t nMaxDepth = 1) const = 0;
  virtual PChunkItem FindStdChunkIn(PChunkItem AChunkItem, TFourCharsList IDs, int32_t nMaxDepth = 1) const = 0;
  virtual PChunkItem FindStdChunkBelow(PChunkItem AChunkItem, TFourCharsList IDs, int32_t nMaxDepth = 1) const = 0;
  virtual int32_t GetChildCount(PChunkItem AChunkItem, int32_t nMaxDepth = 1) const = 0;
  virtual PChunkItem GetChunk(PChunkItem AChunkItem, int32_t nSubIndex) const = 0;
  virtual uint32_t GetChunkSize(PChunkItem AChunkItem) = 0;
  virtual int64_t GetChunkSizeLarge(PChunkItem AChunkItem) = 0;
  virtual void SetChunkSize(PChunkItem AChunkItem, uint32_t dwSize) = 0;
  virtual PChunkItem AddChunkIn(PChunkItem AChunkItem, const TFourChars& sNewID, uint32_t dwSize) = 0;
  virtual PChunkItem AddStdChunkIn(PChunkItem AChunkItem, const TFourChars& sGroupID, const TFourChars& sTypeID) = 0;
  // Interface of this area; no caller in the program yet.
  virtual PChunkItem AddStdChunkBelow(PChunkItem AChunkItem, const TFourChars& sGroupID, const TFourChars& sTypeID) = 0;
  virtual PChunkItem WriteChunkIn(PChunkItem AChunkItem, const TFourChars& sID, const void* Buffer, uint32_t dwSize,
                                  bool bReplace) = 0;
  virtual PChunkItem WriteChunkBelow(PChunkItem AChunkItem, const TFourChars& sID, const void* Buffer,
                                     uint32_t dwSize) = 0;
  virtual bool WriteChunkData(PChunkItem AChunkItem, const void* Buffer, uint32_t dwSize, uint32_t dwOffset = 0) = 0;
  virtual bool ReadChunkData(PChunkItem AChunkItem, void* Buffer, uint32_t dwSize, uint32_t dwOffset = 0) = 0;
  virtual bool ReadChunkFrom(PChunkItem AChunkItem, const TFourChars& sID, void* Buffer, uint32_t dwSize) = 0;
  virtual PChunkItem AddChunkBelow(PChunkItem AChunkItem, const TFourChars& sNewID, uint32_t dwSize) = 0;
  virtual void RemoveChunk(PChunkItem& AChunkItem) = 0;
  // Interface of this area; no caller in the program yet.
  virtual void ReplaceChunk(PChunkItem AChunkItem, const TFourChars& sNewID, uint32_t dwSize) = 0;
  virtual void ChangeChunkID(PChunkItem AChunkItem, const TFourChars& sNewID) = 0;
  virtual void ChangeChunkTypeID(PChunkItem AChunkItem, const TFourChars& sNewID) = 0;
  virtual void Extract(PChunkItem AChunkItem, TStream& AStream) = 0;
  virtual int64_t GetChunkPosition(PChunkItem AChunkItem) const = 0;
  virtual void SetStreamPosition(PChunkItem AChunkItem, int64_t nOffset) = 0;

  // The node behind a remembered reference; raises EIFFError when its chunk has left the index.
  virtual PChunkItem Resolve(const TChunkRef& ref) const = 0;

 protected:
  ~IIFFStream() = default;
};

class TIFFStream : public TOwnInterfacedObject, public virtual IIFFStream {
 public:
  // Reads the chunk tree from the stream's current position. Raises EFCreateError
  // "This is not a valid IFF stream." when the first chunk is not a standard chunk or its data
  // does not fit. Create with NewObject and hold with ComPtr.
  TIFFStream(TStream* AStream, bool bOwnsStream, bool bFinalizingAllowed);
  TIFFStream(TStream* AStream, TIFFStreamNotify ANewRootHandler, TIFFStreamNotify ARootOpenedHandler, bool bOwnsStream,
             bool bFinalizingAllowed);

  PChunkItem Root() const override { return FRoot; }
  TStream* Stream() const override { return FStream; }
  // Interface of this area; no caller in the program yet.
  bool FinalizingAllowed() const { return FFinalizingAllowed; }
  void SetFinalizingAllowed(bool value) { FFinalizingAllowed = value; }
  bool ClearJunkBeforeClosing() const { return FClearJunkBeforeClosing; }
  void SetClearJunkBeforeClosing(bool value) { FClearJunkBeforeClosing = value; }
  TIFFStreamNotify OnNewRoot;
  TIFFStreamNotify OnRootOpened;

  void Clear() override;
  virtual void ClearJunk(bool bRootJunkOnly);

  PChunkItem FindChunkAtPos(PChunkItem AChunkItem, int64_t nPos) const override;
  PChunkItem FindChunkIn(PChunkItem AChunkItem, TFourCharsList IDs, int32_t nMaxDepth = 1) const override;
  PChunkItem FindChunkBelow(PChunkItem AChunkItem, TFourCharsList IDs, int32_t nMaxDepth = 1) const override;
  PChunkItem FindStdChunkIn(PChunkItem AChunkItem, TFourCharsList IDs, int32_t nMaxDepth = 1) const override;
  PChunkItem FindStdChunkBelow(PChunkItem AChunkItem, TFourCharsList IDs, int32_t nMaxDepth = 1) const override;
  int32_t GetChildCount(PChunkItem AChunkItem, int32_t nMaxDepth = 1) const override;
  PChunkItem GetChunk(PChunkItem AChunkItem, int32_t nSubIndex) const override;
  int64_t GetChunkPosition(PChunkItem AChunkItem) const override {
    CheckNotNil(AChunkItem);
    return AChunkItem->nPosition;
  }
  QString GetPath(PChunkItem AChunkItem) const;
  PChunkItem ChunkFromPath(const QString& sPath) const;

  uint32_t GetChunkSize(PChunkItem AChunkItem) override;
  // The data size as far as the enclosing chunks and the stream hold it: what a reader may size
  // a buffer by, whatever a forged header states.
  uint32_t GetHeldChunkSize(PChunkItem AChunkItem);
  // The chunk's data as far as it is held: a forged size reads no further than the file goes.
  QByteArray ReadHeldChunkData(PChunkItem AChunkItem);
  int64_t GetChunkSizeLarge(PChunkItem AChunkItem) override;
  void SetChunkSize(PChunkItem AChunkItem, uint32_t dwSize) override;
  void SetStreamPosition(PChunkItem AChunkItem, int64_t nOffset) override;

  PChunkItem AddChunkIn(PChunkItem AChunkItem, const TFourChars& sNewID, uint32_t dwSize) override;
  PChunkItem AddChunkBelow(PChunkItem AChunkItem, const TFourChars& sNewID, uint32_t dwSize) override;
  PChunkItem AddStdChunkIn(PChunkItem AChunkItem, const TFourChars& sGroupID, const TFourChars& sTypeID) override;
  PChunkItem AddStdChunkBelow(PChunkItem AChunkItem, const TFourChars& sGroupID, const TFourChars& sTypeID) override;
  PChunkItem WriteChunkIn(PChunkItem AChunkItem, const TFourChars& sID, const void* Buffer, uint32_t dwSize,
                          bool bReplace) override;
  PChunkItem WriteChunkBelow(PChunkItem AChunkItem, const TFourChars& sID, const void* Buffer,
                             uint32_t dwSize) override;
  // Appends a chunk of dwSize data bytes as the last child of AParent, which must end the
  // stream, letting writer put the data straight into the stream (positioned at the data), so
  // large data is written once. The enclosing sizes rise only after the writer wrote exactly
  // dwSize bytes; until then the stream holds the chunk's bytes beyond what any size counts.
  // Raises EIFFError when something follows AParent, a size would pass 4294967295 bytes or the
  // writer wrote another count; exceptions of the writer pass out.
  PChunkItem AppendChunkFromWriter(PChunkItem AParent, const TFourChars& sID, uint32_t dwSize,
                                   const std::function<void(TStream& stream)>& writer);
  bool WriteChunkData(PChunkItem AChunkItem, const void* Buffer, uint32_t dwSize, uint32_t dwOffset = 0) override;

  bool ReadChunkData(PChunkItem AChunkItem, void* Buffer, uint32_t dwSize, uint32_t dwOffset = 0) override;
  uint32_t ReadChunkDataN(PChunkItem AChunkItem, void* Buffer, uint32_t dwSize, uint32_t dwOffset = 0);
  bool ReadChunkDataWS(PChunkItem AChunkItem, QString& WS);
  bool ReadChunkFrom(PChunkItem AChunkItem, const TFourChars& sID, void* Buffer, uint32_t dwSize) override;
  // Interface of this area; no caller in the program yet.
  uint32_t ReadChunkFromN(PChunkItem AChunkItem, const TFourChars& sID, void* Buffer, uint32_t dwSize);
  void Extract(PChunkItem AChunkItem, TStream& AStream) override;

  void ReplaceChunk(PChunkItem AChunkItem, const TFourChars& sNewID, uint32_t dwSize) override;
  void ChangeChunkID(PChunkItem AChunkItem, const TFourChars& sNewID) override;
  void ChangeChunkTypeID(PChunkItem AChunkItem, const TFourChars& sNewID) override;
  void RemoveChunk(PChunkItem& AChunkItem) override;
  void RecycleChunk(PChunkItem& AChunkItem);
  void RemoveChunkFrom(PChunkItem AChunkItem, const TFourChars& sID);
  // Interface of this area; no caller in the program yet.
  void RecycleChunkFrom(PChunkItem AChunkItem, const TFourChars& sID);

  PChunkItem Resolve(const TChunkRef& ref) const override;
  bool IsLive(const TChunkRef& ref) const;

 protected:
  ~TIFFStream() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  virtual void DoNewRoot();
  virtual void DoRootOpened();

 private:
  void ReadTree();
  PChunkItem NewItem(int64_t position, const TFourChars& id, PChunkItem parent);
  void FreeChildren(PChunkItem item);
  void FreeItem(PChunkItem item);
  void Unlink(PChunkItem item);
  PChunkItem PreviousSibling(PChunkItem item) const;
  PChunkItem LastChild(PChunkItem item) const;

  void ReadAt(int64_t position, void* buffer, int64_t count);
  void WriteAt(int64_t position, const void* buffer, int64_t count);
  void ZeroFill(int64_t position, int64_t count);
  void CheckWritable(int64_t position) const;
  // A nil chunk where one is needed raises EIFFError instead of being dereferenced.
  static void CheckNotNil(PChunkItem AChunkItem);
  uint32_t ReadSizeAt(int64_t headerPosition);
  void WriteSizeAt(int64_t headerPosition, uint32_t size);
  void AddToSize(PChunkItem item, int64_t delta);

  void ResizeChunkData(PChunkItem X, int64_t D);
  PChunkItem AddFirstChunkIn(PChunkItem P, const TFourChars& sID, uint32_t dwSize);
  void WriteNewHeader(PChunkItem item, uint32_t dwSize);
  void WriteNewHeaderKeepingData(PChunkItem item, uint32_t dwSize);
  void UpdateGroupType(PChunkItem newChild);
  void CloseFixUps();

  TStream* FStream;
  int64_t FStartPos;
  bool FOwnsStream;
  bool FFinalizingAllowed;
  bool FClearJunkBeforeClosing = false;
  PChunkItem FRoot = nullptr;
  uint64_t FNextSerial = 1;
  QHash<const TChunkItem*, uint64_t> FLiveItems;
};
