/*
 * Implements the chunk interfaces in three classes: TIFFChunk holds the shared state, a chunk
 * stream and a reference to one chunk, and TIFFNode and TIFFAttribute add the work on children and
 * on data. A method resolves the reference with Chunk() and then lets the stream do the work, so
 * two objects for the same chunk see each other's changes. Objects are made through the static
 * Make and CreateChunkObject functions, which return null for a null chunk.
 */
#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The classes behind the chunk tree interfaces. Each object is a thin, uncached view of one
// chunk and keeps its chunk stream alive; an object whose chunk was removed through another
// path raises EIFFError when used instead of touching a freed index node.

#include "core/iff/iff_interfaces.h"
#include "core/iff/iff_stream.h"

// IIFFChunk is a virtual base here and in the node and attribute interfaces, so a derived object
// has just one, and the overrides in this class serve it there too.
class TIFFChunk : public TOwnInterfacedObject, public virtual IIFFChunk {
 public:
  TIFFChunk(IIFFStream* AIFF, PChunkItem AChunk);

  TFourChars GetID() override;
  void SetID(const TFourChars& AID) override;
  uint32_t GetSize() override;
  ComPtr<IIFFChunk> Next() override;
  ComPtr<IIFFAttribute> NextAttribute(TFourCharsList AIDs) override;
  ComPtr<IIFFNode> NextNode(TFourCharsList AIDs) override;
  void Remove() override;

  // A node object for chunks with a type ID, an attribute object for the others.
  static ComPtr<IIFFChunk> CreateChunkObject(IIFFStream* AIFF, PChunkItem AChunk);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // Call this for each operation and do not keep the pointer: a removal in between frees the index
  // node behind it.
  PChunkItem Chunk() const { return FIFF->Resolve(FChunk); }

  // Counted reference, so the stream outlives each object that views one of its chunks.
  ComPtr<IIFFStream> FIFF;
  TChunkRef FChunk;
};

class TIFFNode : public TIFFChunk, public virtual IIFFNode {
 public:
  using TIFFChunk::TIFFChunk;
  // Does not check the type ID. Where the kind of chunk is not known, CreateChunkObject makes the
  // choice.
  static ComPtr<IIFFNode> Make(IIFFStream* AIFF, PChunkItem AChunk);

  TFourChars GetTypeID() override;
  void SetTypeID(const TFourChars& ATypeID) override;
  ComPtr<IIFFChunk> GetChild(int32_t nIndex) override;
  int32_t GetChildCount() override;
  ComPtr<IIFFAttribute> AddAttribute(const TFourChars& AID) override;
  ComPtr<IIFFNode> AddNode(const TFourChars& AID, const TFourChars& ATypeID) override;
  bool RemoveChunk(int32_t nIndex) override;
  bool RemoveAttribute(const TFourChars& AID) override;
  bool RemoveNode(const TFourChars& AID, const TFourChars& ATypeID) override;
  ComPtr<IIFFAttribute> FindAttribute(TFourCharsList AIDs) override;
  ComPtr<IIFFNode> FindNode(TFourCharsList AIDs) override;
  bool TryFindAttribute(TFourCharsList AIDs, ComPtr<IIFFAttribute>& AAttribute) override;
  bool TryFindNode(TFourCharsList AIDs, ComPtr<IIFFNode>& ANode) override;
  ComPtr<IIFFAttribute> FindOrAddAttribute(const TFourChars& AID) override;
  ComPtr<IIFFNode> FindOrAddNode(const TFourChars& AID, const TFourChars& ATypeID) override;
  bool ReadAttribute(const TFourChars& AID, void* Buffer, uint32_t dwSize, uint32_t dwOffset) override;
  bool WriteAttribute(const TFourChars& AID, const void* Buffer, uint32_t dwSize, uint32_t dwOffset) override;

// The macro name is the one the interface header used for the pure declarations. It is undefined
// after each use because a second definition with other text would be an error.
#define IFF_NODE_TYPED(Name, Type)                                                     \
  Type ReadAttribute##Name(const TFourChars& AID) override;                            \
  bool TryReadAttribute##Name(const TFourChars& AID, Type& AValue) override;           \
  Type ReadAttribute##Name##Def(const TFourChars& AID, const Type& ADefault) override; \
  void WriteAttribute##Name(const TFourChars& AID, const Type& AValue) override;       \
  void WriteAttribute##Name##Def(const TFourChars& AID, const Type& AValue, const Type& ADefault) override;
  IFF_VALUE_FAMILIES(IFF_NODE_TYPED)
#undef IFF_NODE_TYPED

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  // Declared here but defined in the source file, so these two templates can be used only there.
  template <class Codec>
  bool TryReadTyped(const TFourChars& AID, typename Codec::Type& AValue);
  template <class Codec>
  void WriteTyped(const TFourChars& AID, const typename Codec::Type& AValue);
};

// Views a data chunk. The typed methods work on the whole value from offset 0; Read and Write take
// raw bytes and an offset.
class TIFFAttribute : public TIFFChunk, public virtual IIFFAttribute {
 public:
  using TIFFChunk::TIFFChunk;
  static ComPtr<IIFFAttribute> Make(IIFFStream* AIFF, PChunkItem AChunk);

  void SetSize(uint32_t Value) override;
  bool Read(void* Buffer, uint32_t dwSize, uint32_t dwOffset) override;
  bool Write(const void* Buffer, uint32_t dwSize, uint32_t dwOffset) override;
  bool ReadStream(TStream& AStream) override;
  bool WriteStream(TStream& AStream) override;

#define IFF_ATTRIBUTE_TYPED(Name, Type)      \
  Type Read##Name() override;                \
  bool TryRead##Name(Type& AValue) override; \
  void Write##Name(const Type& AValue) override;
  IFF_VALUE_FAMILIES(IFF_ATTRIBUTE_TYPED)
#undef IFF_ATTRIBUTE_TYPED

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
};
