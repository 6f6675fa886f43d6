/*
 * Turns calls on chunk objects into operations on the chunk stream. Methods reach their chunk
 * through Chunk(), and searches hand their result to a Make function, which turns a missing chunk
 * into a null object. Typed values take one path: macros generate the methods for each value
 * family, a codec converts between value and bytes, TryReadItem does the reads, and writes end in
 * WriteItem, which resizes the chunk before it writes. The Try methods report a miss as false, and
 * the plain finds and reads build on the same searches but throw.
 */
#include "core/iff/iff_objects.h"

#include "core/iff/iff_exceptions.h"
#include "core/iff/iff_value_codecs.h"

#include <limits>

namespace {

// Reads a value of one family from an attribute's chunk: exactly the family's size from offset
// 0, or the whole data for texts; a missing, short or empty chunk gives false.
template <class Codec>
bool TryReadItem(IIFFStream* iff, PChunkItem item, typename Codec::Type& value) {
  // A search that found nothing arrives here as null, so callers can pass its result on unchecked.
  if (!item) return false;
  // A fixed family asks for its own size, not the chunk's: Int32 reads 4 bytes, so an 8-byte chunk
  // yields its first four. Texts take the size stored for the chunk.
  const uint32_t size = Codec::kWhole ? iff->GetChunkSize(item) : Codec::Size({});
  // Whole-data reads are sized by the file, so a forged size cannot demand gigabytes.
  if (Codec::kWhole && item->nPosition + 8 + int64_t{size} > iff->Stream()->Size())
    throw EReadError(QStringLiteral("Stream read error"));
  // The check above runs before this allocation and adds in 64 bits, so a size near 4 GB cannot
  // wrap: a text chunk at position 100 with size 50 needs a stream of at least 158 bytes. The
  // buffer can stay uninitialized because it is decoded only after a successful read.
  QByteArray raw(size, Qt::Uninitialized);
  // An empty text chunk ends here with false, so callers treat it like a missing one. value is
  // assigned only on success and keeps its old content otherwise.
  if (!iff->ReadChunkData(item, raw.data(), size, 0)) return false;
  value = Codec::Decode(raw);
  return true;
}

// size becomes the chunk's whole size, whatever the offset. With size 10 and offset 4 the chunk
// has 10 bytes, which leaves room for 6 after the offset.
bool WriteItem(IIFFStream* iff, PChunkItem item, const void* buffer, uint32_t size, uint32_t offset) {
  iff->SetChunkSize(item, size);
  return iff->WriteChunkData(item, buffer, size, offset);
}

}  // namespace

// Keeps a reference that is resolved anew at each use, not the bare index pointer.
TIFFChunk::TIFFChunk(IIFFStream* AIFF, PChunkItem AChunk) : TOwnInterfacedObject(nullptr), FIFF(AIFF), FChunk(AChunk) {}

// Answers for its own interface and passes other IDs to the base class. TIFFNode and TIFFAttribute
// do the same on top of this, so both can also be queried as IIFFChunk.
bool TIFFChunk::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIFFChunk::IID) return Provide<IIFFChunk>(this, obj);
  return TOwnInterfacedObject::GetOwnInterface(iid, obj);
}

ComPtr<IIFFChunk> TIFFChunk::CreateChunkObject(IIFFStream* AIFF, PChunkItem AChunk) {
  if (!AChunk) return nullptr;
  // An empty type ID marks a data chunk. The temporary from Make lives until the full expression
  // ends, so the raw pointer stays valid while the returned ComPtr is built from it.
  if (AChunk->sTypeID.IsEmpty()) return ComPtr<IIFFChunk>(TIFFAttribute::Make(AIFF, AChunk).get());
  return ComPtr<IIFFChunk>(TIFFNode::Make(AIFF, AChunk).get());
}

TFourChars TIFFChunk::GetID() { return Chunk()->sID; }

void TIFFChunk::SetID(const TFourChars& AID) { FIFF->ChangeChunkID(Chunk(), AID); }

uint32_t TIFFChunk::GetSize() { return FIFF->GetChunkSize(Chunk()); }

// Returns null after the last chunk, which ends a loop over Next().
ComPtr<IIFFChunk> TIFFChunk::Next() { return CreateChunkObject(FIFF.get(), Chunk()->pLower); }

ComPtr<IIFFAttribute> TIFFChunk::NextAttribute(TFourCharsList AIDs) {
  return TIFFAttribute::Make(FIFF.get(), FIFF->FindChunkBelow(Chunk(), AIDs, 1));
}

ComPtr<IIFFNode> TIFFChunk::NextNode(TFourCharsList AIDs) {
  return TIFFNode::Make(FIFF.get(), FIFF->FindStdChunkBelow(Chunk(), AIDs, 1));
}

// Only the chunk goes; this object lives on as long as it is referenced, but FChunk then refers to
// a removed chunk, so let the object go after this call.
void TIFFChunk::Remove() {
  PChunkItem item = Chunk();
  FIFF->RemoveChunk(item);
}

// Nodes

ComPtr<IIFFNode> TIFFNode::Make(IIFFStream* AIFF, PChunkItem AChunk) {
  if (!AChunk) return nullptr;
  return ComPtr<IIFFNode>(NewObject<TIFFNode>(AIFF, AChunk));
}

bool TIFFNode::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIFFNode::IID) return Provide<IIFFNode>(this, obj);
  return TIFFChunk::GetOwnInterface(iid, obj);
}

TFourChars TIFFNode::GetTypeID() { return Chunk()->sTypeID; }

// An existing object keeps its class. Whether a chunk is seen as node or attribute is decided when
// CreateChunkObject makes an object for it.
void TIFFNode::SetTypeID(const TFourChars& ATypeID) { FIFF->ChangeChunkTypeID(Chunk(), ATypeID); }

ComPtr<IIFFChunk> TIFFNode::GetChild(int32_t nIndex) {
  return ComPtr<IIFFChunk>(Make(FIFF.get(), FIFF->GetChunk(Chunk(), nIndex)).get());
}

int32_t TIFFNode::GetChildCount() { return FIFF->GetChildCount(Chunk(), 1); }

// Adds without looking for a chunk with the same ID. Use FindOrAddAttribute where a second one is
// not wanted.
ComPtr<IIFFAttribute> TIFFNode::AddAttribute(const TFourChars& AID) {
  return TIFFAttribute::Make(FIFF.get(), FIFF->AddChunkIn(Chunk(), AID, 0));
}

ComPtr<IIFFNode> TIFFNode::AddNode(const TFourChars& AID, const TFourChars& ATypeID) {
  return Make(FIFF.get(), FIFF->AddStdChunkIn(Chunk(), AID, ATypeID));
}

bool TIFFNode::RemoveChunk(int32_t nIndex) {
  PChunkItem item = FIFF->GetChunk(Chunk(), nIndex);
  if (!item) return false;
  FIFF->RemoveChunk(item);
  return true;
}

// Removes the one chunk the search returns. Where an ID occurs twice, one chunk is left and a
// second call is needed.
bool TIFFNode::RemoveAttribute(const TFourChars& AID) {
  PChunkItem item = FIFF->FindChunkIn(Chunk(), {AID}, 1);
  if (!item) return false;
  FIFF->RemoveChunk(item);
  return true;
}

bool TIFFNode::RemoveNode(const TFourChars& AID, const TFourChars& ATypeID) {
  // The list holds a (group ID, type ID) pair, so both have to match.
  PChunkItem item = FIFF->FindStdChunkIn(Chunk(), {AID, ATypeID}, 1);
  if (!item) return false;
  FIFF->RemoveChunk(item);
  return true;
}

bool TIFFNode::TryFindAttribute(TFourCharsList AIDs, ComPtr<IIFFAttribute>& AAttribute) {
  // The output is replaced on a miss too: the caller's former object is released and null takes
  // its place.
  AAttribute = TIFFAttribute::Make(FIFF.get(), FIFF->FindChunkIn(Chunk(), AIDs, 1));
  return AAttribute != nullptr;
}

bool TIFFNode::TryFindNode(TFourCharsList AIDs, ComPtr<IIFFNode>& ANode) {
  ANode = Make(FIFF.get(), FIFF->FindStdChunkIn(Chunk(), AIDs, 1));
  return ANode != nullptr;
}

ComPtr<IIFFAttribute> TIFFNode::FindAttribute(TFourCharsList AIDs) {
  ComPtr<IIFFAttribute> found;
  if (!TryFindAttribute(AIDs, found)) throw EIFFChunkNotFound();
  return found;
}

ComPtr<IIFFNode> TIFFNode::FindNode(TFourCharsList AIDs) {
  ComPtr<IIFFNode> found;
  if (!TryFindNode(AIDs, found)) throw EIFFChunkNotFound();
  return found;
}

ComPtr<IIFFAttribute> TIFFNode::FindOrAddAttribute(const TFourChars& AID) {
  ComPtr<IIFFAttribute> found;
  // The search in the condition fills found before either branch is evaluated.
  return TryFindAttribute({AID}, found) ? found : AddAttribute(AID);
}

ComPtr<IIFFNode> TIFFNode::FindOrAddNode(const TFourChars& AID, const TFourChars& ATypeID) {
  ComPtr<IIFFNode> found;
  return TryFindNode({AID, ATypeID}, found) ? found : AddNode(AID, ATypeID);
}

bool TIFFNode::ReadAttribute(const TFourChars& AID, void* Buffer, uint32_t dwSize, uint32_t dwOffset) {
  return FIFF->ReadChunkData(FIFF->FindChunkIn(Chunk(), {AID}, 1), Buffer, dwSize, dwOffset);
}

// Creates the attribute if it is missing, and Write then gives it the size dwSize, so this does
// not patch part of a larger value.
bool TIFFNode::WriteAttribute(const TFourChars& AID, const void* Buffer, uint32_t dwSize, uint32_t dwOffset) {
  return FindOrAddAttribute(AID)->Write(Buffer, dwSize, dwOffset);
}

// The template can be defined in this source file because only the generated methods below use it.
template <class Codec>
bool TIFFNode::TryReadTyped(const TFourChars& AID, typename Codec::Type& AValue) {
  return TryReadItem<Codec>(FIFF.get(), FIFF->FindChunkIn(Chunk(), {AID}, 1), AValue);
}

template <class Codec>
void TIFFNode::WriteTyped(const TFourChars& AID, const typename Codec::Type& AValue) {
  // The encoded length becomes the chunk size. A Bool32 true is stored as the four bytes FF FF FF
  // FF.
  const QByteArray raw = Codec::Encode(AValue);
  WriteAttribute(AID, raw.constData(), static_cast<uint32_t>(raw.size()), 0);
}

// The reads differ only in how they treat a missing, short or empty chunk: throw, false or the
// default. A text size that runs past the stream end throws EReadError from all three. Reader and
// writer must agree on the default: writing 5 with default 5 removes the attribute, and a later
// read gives 5 with default 5 but 7 with default 7.
#define IFF_NODE_TYPED(Name, Type)                                                                            \
  Type TIFFNode::ReadAttribute##Name(const TFourChars& AID) {                                                 \
    Type value{};                                                                                             \
    if (!TryReadTyped<iffcodec::Name>(AID, value)) throw EIFFAttributeNotFound(AID);                          \
    return value;                                                                                             \
  }                                                                                                           \
  bool TIFFNode::TryReadAttribute##Name(const TFourChars& AID, Type& AValue) {                                \
    return TryReadTyped<iffcodec::Name>(AID, AValue);                                                         \
  }                                                                                                           \
  Type TIFFNode::ReadAttribute##Name##Def(const TFourChars& AID, const Type& ADefault) {                      \
    Type value{};                                                                                             \
    return TryReadTyped<iffcodec::Name>(AID, value) ? value : ADefault;                                       \
  }                                                                                                           \
  void TIFFNode::WriteAttribute##Name(const TFourChars& AID, const Type& AValue) {                            \
    WriteTyped<iffcodec::Name>(AID, AValue);                                                                  \
  }                                                                                                           \
  void TIFFNode::WriteAttribute##Name##Def(const TFourChars& AID, const Type& AValue, const Type& ADefault) { \
    if (iffcodec::Name::Equal(AValue, ADefault))                                                              \
      RemoveAttribute(AID);                                                                                   \
    else                                                                                                      \
      WriteTyped<iffcodec::Name>(AID, AValue);                                                                \
  }
// Expands to five methods for each of the 15 families. The family name also selects the codec, so
// a new family needs a codec of the same name in iffcodec.
IFF_VALUE_FAMILIES(IFF_NODE_TYPED)
#undef IFF_NODE_TYPED

// Attributes

ComPtr<IIFFAttribute> TIFFAttribute::Make(IIFFStream* AIFF, PChunkItem AChunk) {
  if (!AChunk) return nullptr;
  return ComPtr<IIFFAttribute>(NewObject<TIFFAttribute>(AIFF, AChunk));
}

bool TIFFAttribute::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIFFAttribute::IID) return Provide<IIFFAttribute>(this, obj);
  return TIFFChunk::GetOwnInterface(iid, obj);
}

void TIFFAttribute::SetSize(uint32_t Value) { FIFF->SetChunkSize(Chunk(), Value); }

bool TIFFAttribute::Read(void* Buffer, uint32_t dwSize, uint32_t dwOffset) {
  return FIFF->ReadChunkData(Chunk(), Buffer, dwSize, dwOffset);
}

bool TIFFAttribute::Write(const void* Buffer, uint32_t dwSize, uint32_t dwOffset) {
  return WriteItem(FIFF.get(), Chunk(), Buffer, dwSize, dwOffset);
}

bool TIFFAttribute::ReadStream(TStream& AStream) {
  PChunkItem item = Chunk();
  const uint32_t size = FIFF->GetChunkSize(item);
  // An empty chunk returns false and leaves AStream untouched.
  if (size == 0) return false;
  // The copy starts at the chunk stream's current position, so it has to be set to the start of
  // the data first.
  FIFF->SetStreamPosition(item, 0);
  AStream.CopyFrom(*FIFF->Stream(), size);
  return true;
}

bool TIFFAttribute::WriteStream(TStream& AStream) {
  const int64_t size = AStream.Size();
  // Tested before the chunk is resized, so a refused stream leaves the chunk as it was. The
  // largest size accepted is 4294967294 bytes.
  if (size >= std::numeric_limits<uint32_t>::max()) return false;
  PChunkItem item = Chunk();
  FIFF->SetChunkSize(item, static_cast<uint32_t>(size));
  // The source is rewound so that all of it is copied, wherever the caller left its position. Both
  // positions are set after the resize, directly before the copy that depends on them.
  AStream.Seek(0);
  FIFF->SetStreamPosition(item, 0);
  FIFF->Stream()->CopyFrom(AStream, size);
  return true;
}

// Unlike the node's reads, a failed read here throws EIFFReadError, since the attribute itself is
// known. Writing starts at offset 0 and resizes the chunk to the encoded length.
#define IFF_ATTRIBUTE_TYPED(Name, Type)                                                                                \
  Type TIFFAttribute::Read##Name() {                                                                                   \
    Type value{};                                                                                                      \
    if (!TryRead##Name(value)) throw EIFFReadError();                                                                  \
    return value;                                                                                                      \
  }                                                                                                                    \
  bool TIFFAttribute::TryRead##Name(Type& AValue) { return TryReadItem<iffcodec::Name>(FIFF.get(), Chunk(), AValue); } \
  void TIFFAttribute::Write##Name(const Type& AValue) {                                                                \
    const QByteArray raw = iffcodec::Name::Encode(AValue);                                                             \
    Write(raw.constData(), static_cast<uint32_t>(raw.size()), 0);                                                      \
  }
IFF_VALUE_FAMILIES(IFF_ATTRIBUTE_TYPED)
#undef IFF_ATTRIBUTE_TYPED
