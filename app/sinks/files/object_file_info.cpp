/*
 * Remembers where an object was loaded from or saved to; the event fires last, so handlers already
 * see the new file, chunk and can-save state.
 */
#include "sinks/files/object_file_info.h"

void TObjectFileInfo::SetFileInfo(const QString& wsFileName, const QString& wsDescription, uint32_t dwSaveOptions,
                                  uint32_t dwChunkPos, bool bCanSaveHere) {
  FInfo.wsDescription = wsDescription;
  FInfo.dwSaveOptions = dwSaveOptions;
  if (wsFileName == FInfo.wsFileName && dwChunkPos == FChunkPos) return;
  FInfo.wsFileName = wsFileName;
  FChunkPos = dwChunkPos;
  FCanSave = bCanSaveHere;
  FChangedEvent.Fire(this);
}
