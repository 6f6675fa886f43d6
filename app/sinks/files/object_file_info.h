#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The file and chunk an object was last loaded from or saved to, hung onto the object so that
// reload and save commands can reuse the place without asking.

#include "core/objects/shared_records.h"
#include "coregui/uibase/object_attachment.h"
#include "signals/events/multicast_event.h"

#include <cstdint>

class TObjectFileInfo : public TCustomObjectAttachment {
 public:
  explicit TObjectFileInfo(IInterface* ASubject) : TCustomObjectAttachment(ASubject) {}

  const QString& FileName() const { return FInfo.wsFileName; }
  const QString& Description() const { return FInfo.wsDescription; }
  uint32_t SaveOptions() const { return FInfo.dwSaveOptions; }
  uint32_t ChunkPos() const { return FChunkPos; }
  bool CanSave() const { return FCanSave; }
  bool CanLoad() const { return !FInfo.wsFileName.isEmpty(); }
  // Fired with the attachment when the remembered file or chunk changes.
  TMultiCastEvent<TObjectFileInfo*>& ChangedEvent() { return FChangedEvent; }

  // Description and options always; file, chunk and can-save only when file or chunk differ.
  void SetFileInfo(const QString& wsFileName, const QString& wsDescription, uint32_t dwSaveOptions, uint32_t dwChunkPos,
                   bool bCanSaveHere);

 private:
  TKXFileInfo FInfo;
  uint32_t FChunkPos = 0;
  bool FCanSave = false;
  TMultiCastEvent<TObjectFileInfo*> FChangedEvent;
};
