#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A named object that saves itself into, and loads itself from, its own chunk of a chunk file,
// with hooks before and after each direction. What dwOptions and the results mean is the
// callers' convention; this class passes them through.

#include "core/iff/iff_load_save.h"
#include "core/objects/kx_object.h"

class TKxPersistent : public TKXObject, public virtual IIFFLoadSaveExt {
 public:
  explicit TKxPersistent(IInterface* controller);

  // The type ID of the object's own container chunk; every concrete class answers its own.
  TFourChars GetChunkTypeID() override = 0;

  uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  // With bParentChunk set, a container of the object's own type is appended inside AChunk first;
  // AChunk then names it and bParentChunk is cleared, so a second object saved with the same
  // variables goes into that container.
  uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions) override;

  // Lets setters tell a load from a user's change.
  bool IsLoading() const { return FIsLoading; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

  virtual void BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {}
  // Runs also when loading raised; the exception then continues.
  virtual void AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) {}
  virtual uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) { return 0; }
  virtual void BeforeSaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {}
  // Runs also when saving raised; the exception then continues.
  virtual void AfterSaveToIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) {}
  virtual uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) { return 0; }

 private:
  bool FIsLoading = false;
};
