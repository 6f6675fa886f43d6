#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What an object offers that stores itself in a chunk file.

#include "core/iff/chunk_item.h"
#include "core/objects/interfaces.h"

#include <cstdint>

class TIFFStream;

class IIFFLoadSave : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{6F2C288E-9C24-46B6-ABCB-1C10867375FB}");
  virtual uint32_t LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunkItem, uint32_t dwOptions) = 0;
  virtual uint32_t SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunkItem, bool& bParentChunk,
                                   uint32_t dwOptions) = 0;

 protected:
  ~IIFFLoadSave() = default;
};

class IIFFLoadSaveExt : public virtual IIFFLoadSave {
 public:
  static constexpr QUuid IID = KxGuid("{02B24AE4-C68D-4FEE-ABFB-B44270169C36}");
  // The type ID of the object's own "RIFF" chunk.
  virtual TFourChars GetChunkTypeID() = 0;

 protected:
  ~IIFFLoadSaveExt() = default;
};
