#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A persistent object whose content is an ordered list of persistent members, each saved as a
// container of one type inside the list's own chunk and rebuilt from it on loading.

#include "persistence/kx_persistent.h"

#include <memory>

class TObjectReferences;

class TKxPersistentObjects : public TKxPersistent {
 public:
  TKxPersistentObjects();
  ~TKxPersistentObjects() override;

  int32_t Count() const;
  // The member at an index (0 to Count - 1), counted.
  ComPtr<IInterface> Item(int32_t index) const;
  // A new member, already in the list.
  virtual ComPtr<IInterface> AddNew();

 protected:
  // The type ID of the members' containers; members must save under the same type.
  virtual TFourChars GetItemChunkTypeID() = 0;
  // A new member that is not yet in the list.
  virtual ComPtr<IInterface> CreateItem() = 0;

  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

  // Holds a count on each member; a member leaves when it hides.
  TObjectReferences& ObjectReferences() const { return *FObjectReferences; }

 private:
  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FObjectReferences;
};
