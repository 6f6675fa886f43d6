#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The persistent object with interface items: its published properties and actions as the user
// interface sees them, and every stored property (with its stored attributes) saved into the
// object's own chunk after the object's own chunks, or before them when a descendant saves
// its own chunks after calling the inherited step.

#include "objectmodel/items/item_list_object.h"
#include "persistence/kx_persistent.h"

class TKxObjectEx : public TKxPersistent, public TPublishedObject, public virtual IKxInterfaceItemList {
 public:
  explicit TKxObjectEx(IInterface* controller);

  int32_t GetCount() override { return FInterfaceItems->GetCount(); }
  ComPtr<IKxInterfaceItem> GetInterfaceItem(int32_t index) override { return FInterfaceItems->GetInterfaceItem(index); }
  // Registration, change reports and forwarding.
  TKxInterfaceItemListObjectForward* InterfaceItems() const { return FInterfaceItems; }

  // Tells the object's own hide sinks, then the item list's.
  void HideNotify() override;

 protected:
  ~TKxObjectEx() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // The items go away before the hide sinks are told.
  void BeforeDestruction() override;

  // A load announces each changed item once, after every property was read.
  void BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) override;
  void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  TKxInterfaceItemListObjectForward* FInterfaceItems;  // owned; counts through this object
};
