/*
 * Frames loading and saving with steps that descendants override: a before step, the actual
 * transfer and an after step. The after step also runs when the transfer throws, and the exception
 * then continues to the caller.
 */
#include "persistence/kx_persistent.h"

#include "core/iff/iff_stream.h"

TKxPersistent::TKxPersistent(IInterface* controller) : TKXObject(controller) {}

bool TKxPersistent::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IIFFLoadSave::IID) return Provide<IIFFLoadSave>(this, obj);
  if (iid == IIFFLoadSaveExt::IID) return Provide<IIFFLoadSaveExt>(this, obj);
  return TKXObject::GetOwnInterface(iid, obj);
}

uint32_t TKxPersistent::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  FIsLoading = true;
  uint32_t result = 0;
  try {
    // Outside the inner try: if this step itself throws, no after step follows, but FIsLoading is
    // still reset.
    BeforeLoadFromIFFStream(AIFF, AChunk, dwOptions);
    try {
      result = LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
    } catch (...) {
      AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, result);
      throw;
    }
    AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, result);
  } catch (...) {
    FIsLoading = false;
    throw;
  }
  FIsLoading = false;
  return result;
}

uint32_t TKxPersistent::SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions) {
  if (!AChunk) return 0;
  // Chunk and flag are references, so the caller gets the new chunk and a later save with them
  // adds no second one.
  if (bParentChunk) {
    AChunk = AIFF->AddStdChunkIn(AChunk, iffid::RIFF, GetChunkTypeID());
    bParentChunk = false;
  }
  BeforeSaveToIFFStream(AIFF, AChunk, dwOptions);
  uint32_t result = 0;
  try {
    result = SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  } catch (...) {
    AfterSaveToIFFStream(AIFF, AChunk, dwOptions, result);
    throw;
  }
  AfterSaveToIFFStream(AIFF, AChunk, dwOptions, result);
  return result;
}
