/*
 * Keeps the members in a reference list and stores them as containers inside the list's chunk.
 * Saving walks the members in order, and loading creates one through AddNew for each container
 * found, so the order survives. Derived classes supply CreateItem and the container type.
 */
#include "instrumentmanager/actions/kx_persistent_objects.h"

#include "core/iff/iff_stream.h"
#include "core/objects/object_references.h"

TKxPersistentObjects::TKxPersistentObjects()
    : TKxPersistent(nullptr), FObjectReferences(new TObjectReferences(true), FreeReferences) {}

TKxPersistentObjects::~TKxPersistentObjects() = default;

int32_t TKxPersistentObjects::Count() const { return FObjectReferences->Count(); }

ComPtr<IInterface> TKxPersistentObjects::Item(int32_t index) const { return FObjectReferences->Sources(index); }

ComPtr<IInterface> TKxPersistentObjects::AddNew() {
  ComPtr<IInterface> item = CreateItem();
  FObjectReferences->Add(item.get());
  return item;
}

uint32_t TKxPersistentObjects::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TKxPersistent::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  for (int32_t i = 0; i < Count(); ++i) {
    const ComPtr<IIFFLoadSave> member = QueryAs<IIFFLoadSave>(Item(i).get());
    if (!member) continue;
    // Set afresh for each member, so that each starts from the list's own chunk and not from where
    // the one before ended.
    PChunkItem chunk = AChunk;
    bool parent = true;
    member->SaveToIFFStream(AIFF, chunk, parent, dwOptions);
  }
  return result;
}

uint32_t TKxPersistentObjects::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TKxPersistent::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  const TFourChars ids[] = {iffid::RIFF, GetItemChunkTypeID()};
  // Loading appends and does not clear the list first. AddNew is virtual, so a derived list can
  // prepare a member before its content is read.
  for (PChunkItem chunk = AIFF->FindStdChunkIn(AChunk, ids, 1); chunk; chunk = AIFF->FindStdChunkBelow(chunk, ids, 1))
    if (const ComPtr<IIFFLoadSave> member = QueryAs<IIFFLoadSave>(AddNew().get()))
      member->LoadFromIFFStream(AIFF, chunk, dwOptions);
  return result;
}
