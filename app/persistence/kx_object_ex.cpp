/*
 * Extends the persistent object with an owned list of interface items, following it through
 * loading, saving, hiding and destruction. Each override calls the inherited step and adds the
 * list's or the published properties' part. Item changes are held from before a load until after
 * it.
 */
#include "persistence/kx_object_ex.h"

#include "persistence/stored_properties.h"

TKxObjectEx::TKxObjectEx(IInterface* controller)
    : TKxPersistent(controller), FInterfaceItems(NewObject<TKxInterfaceItemListObjectForward>(OwnUnknown())) {}

TKxObjectEx::~TKxObjectEx() { FInterfaceItems->Free(); }

bool TKxObjectEx::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKxInterfaceItemList::IID) return Provide<IKxInterfaceItemList>(this, obj);
  return TKxPersistent::GetOwnInterface(iid, obj);
}

void TKxObjectEx::BeforeDestruction() {
  TOwnInterfacedObject::BeforeDestruction();  // Destroying: the hide notification must not free us
  FInterfaceItems->Clear();
  TKxPersistent::BeforeDestruction();
}

void TKxObjectEx::HideNotify() {
  // The reference keeps this object alive until the list is told, even if a hide sink releases the
  // last other one.
  ComPtr<IInterface> self(OwnUnknown());
  TKxPersistent::HideNotify();
  FInterfaceItems->HideNotify();
}

void TKxObjectEx::BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {
  TKxPersistent::BeforeLoadFromIFFStream(AIFF, AChunk, dwOptions);
  FInterfaceItems->HoldChanges();
}

void TKxObjectEx::AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) {
  // Also reached when reading fails, since the base runs this step then too; otherwise the changes
  // would stay held.
  FInterfaceItems->ReleaseChanges();
  TKxPersistent::AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, Result);
}

uint32_t TKxObjectEx::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TKxPersistent::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  LoadPublishedProperties(AIFF, AChunk, this);
  return result;
}

uint32_t TKxObjectEx::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TKxPersistent::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  SavePublishedProperties(AIFF, AChunk, this);
  return result;
}
