#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The chunk tree seen as reference-counted objects: every chunk is a node (a standard chunk,
// with children) or an attribute (a data chunk holding one value), with typed reads and writes.

#include "core/iff/chunk_item.h"
#include "core/objects/interfaces.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class TStream;
class IIFFNode;
class IIFFAttribute;

// The value families of typed attributes: name, value type. Booleans are stored with all bits
// set for true (1, 2 or 4 bytes); integers and floats little-endian; texts as their whole data.
#define IFF_VALUE_FAMILIES(X) \
  X(Bool8, bool)              \
  X(Bool16, bool)             \
  X(Bool32, bool)             \
  X(Int8, int8_t)             \
  X(Int16, int16_t)           \
  X(Int32, int32_t)           \
  X(Int64, int64_t)           \
  X(UInt8, uint8_t)           \
  X(UInt16, uint16_t)         \
  X(UInt32, uint32_t)         \
  X(UInt64, uint64_t)         \
  X(Float32, float)           \
  X(Float64, double)          \
  X(AnsiString, QByteArray)   \
  X(WideString, QString)

class IIFFChunk : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{E7BD92C9-DD76-4964-B212-52F3932F95E2}");
  virtual TFourChars GetID() = 0;
  virtual void SetID(const TFourChars& AID) = 0;
  virtual uint32_t GetSize() = 0;
  virtual ComPtr<IIFFChunk> Next() = 0;
  virtual ComPtr<IIFFAttribute> NextAttribute(TFourCharsList AIDs) = 0;
  // Interface of this area; no caller in the program yet.
  virtual ComPtr<IIFFNode> NextNode(TFourCharsList AIDs) = 0;
  virtual void Remove() = 0;

 protected:
  ~IIFFChunk() = default;
};

class IIFFNode : public virtual IIFFChunk {
 public:
  static constexpr QUuid IID = KxGuid("{C216D8DD-27C5-45C3-B10D-A34965FD6A33}");
  virtual TFourChars GetTypeID() = 0;
  virtual void SetTypeID(const TFourChars& ATypeID) = 0;
  virtual ComPtr<IIFFChunk> GetChild(int32_t nIndex) = 0;
  virtual int32_t GetChildCount() = 0;
  virtual ComPtr<IIFFAttribute> AddAttribute(const TFourChars& AID) = 0;
  virtual ComPtr<IIFFNode> AddNode(const TFourChars& AID, const TFourChars& ATypeID) = 0;
  virtual bool RemoveChunk(int32_t nIndex) = 0;
  virtual bool RemoveAttribute(const TFourChars& AID) = 0;
  // Interface of this area; no caller in the program yet.
  virtual bool RemoveNode(const TFourChars& AID, const TFourChars& ATypeID) = 0;
  // Raise EIFFChunkNotFound when nothing matches.
  virtual ComPtr<IIFFAttribute> FindAttribute(TFourCharsList AIDs) = 0;
  // Interface of this area; no caller in the program yet.
  virtual ComPtr<IIFFNode> FindNode(TFourCharsList AIDs) = 0;
  virtual bool TryFindAttribute(TFourCharsList AIDs, ComPtr<IIFFAttribute>& AAttribute) = 0;
  virtual bool TryFindNode(TFourCharsList AIDs, ComPtr<IIFFNode>& ANode) = 0;
  virtual ComPtr<IIFFAttribute> FindOrAddAttribute(const TFourChars& AID) = 0;
  // Interface of this area; no caller in the program yet.
  virtual ComPtr<IIFFNode> FindOrAddNode(const TFourChars& AID, const TFourChars& ATypeID) = 0;
  virtual bool ReadAttribute(const TFourChars& AID, void* Buffer, uint32_t dwSize, uint32_t dwOffset) = 0;
  virtual bool WriteAttribute(const TFourChars& AID, const void* Buffer, uint32_t dwSize, uint32_t dwOffset) = 0;

  // ReadAttribute<T> raises EIFFAttributeNotFound; WriteAttribute<T>Def removes the attribute
  // when the value equals the default.
#define IFF_NODE_TYPED(Name, Type)                                                        \
  virtual Type ReadAttribute##Name(const TFourChars& AID) = 0;                            \
  virtual bool TryReadAttribute##Name(const TFourChars& AID, Type& AValue) = 0;           \
  virtual Type ReadAttribute##Name##Def(const TFourChars& AID, const Type& ADefault) = 0; \
  virtual void WriteAttribute##Name(const TFourChars& AID, const Type& AValue) = 0;       \
  virtual void WriteAttribute##Name##Def(const TFourChars& AID, const Type& AValue, const Type& ADefault) = 0;
  IFF_VALUE_FAMILIES(IFF_NODE_TYPED)
#undef IFF_NODE_TYPED

 protected:
  ~IIFFNode() = default;
};

class IIFFAttribute : public virtual IIFFChunk {
 public:
  static constexpr QUuid IID = KxGuid("{B6C01FF4-47C3-4468-8276-20F629400A62}");
  virtual void SetSize(uint32_t Value) = 0;
  virtual bool Read(void* Buffer, uint32_t dwSize, uint32_t dwOffset) = 0;
  // Sets the size to dwSize first; with dwOffset above 0 only the bytes that fit are written.
  virtual bool Write(const void* Buffer, uint32_t dwSize, uint32_t dwOffset) = 0;
  // Interface of this area; no caller in the program yet.
  virtual bool ReadStream(TStream& AStream) = 0;
  // Interface of this area; no caller in the program yet.
  virtual bool WriteStream(TStream& AStream) = 0;

  // Read<T> raises EIFFReadError when the attribute is empty or too short.
#define IFF_ATTRIBUTE_TYPED(Name, Type)         \
  virtual Type Read##Name() = 0;                \
  virtual bool TryRead##Name(Type& AValue) = 0; \
  virtual void Write##Name(const Type& AValue) = 0;
  IFF_VALUE_FAMILIES(IFF_ATTRIBUTE_TYPED)
#undef IFF_ATTRIBUTE_TYPED

 protected:
  ~IIFFAttribute() = default;
};
