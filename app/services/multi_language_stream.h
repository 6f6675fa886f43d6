#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Multi-language data kept in a chunk file: a "RIFF" container of the kind's type with one child
// per language, its ID the LCID as a little-endian 32-bit number. The stream kind keeps raw bytes
// per language (a picture per language, for example).

#include "core/iff/chunk_item.h"
#include "services/multi_language_data.h"

#include <QByteArray>

class TIFFStream;

template <typename TObject>
class TCustomMultiLanguageDataIFF : public TMultiLanguageData<TObject> {
 public:
  // Reads the languages of the container; none is current afterwards. Returns 0.
  uint32_t LoadFromIFFStream(TIFFStream* iff, PChunkItem chunk, uint32_t /*options*/ = 0) {
    FIFF = iff;
    FChunk = chunk;
    this->SetCurrentLCID(0);
    LoadItems();
    return 0;
  }
  // With parentChunk, adds a container of the kind's type in chunk first and makes chunk refer
  // to it. Returns 0.
  uint32_t SaveToIFFStream(TIFFStream* iff, PChunkItem& chunk, bool& parentChunk, uint32_t /*options*/ = 0);
  // Rewrites the languages into the container last loaded from.
  virtual void Save() {
    if (FIFF && FChunk) SaveItems(FIFF, FChunk);
  }

 protected:
  virtual TFourChars GetTypeID() const = 0;
  virtual void LoadItems() = 0;
  virtual void SaveItems(TIFFStream* iff, PChunkItem chunk) const = 0;

  TIFFStream* FIFF = nullptr;  // not owned
  PChunkItem FChunk = nullptr;
};

class TMultiLanguageStreamIFF : public TCustomMultiLanguageDataIFF<QByteArray> {
 public:
  explicit TMultiLanguageStreamIFF(const TFourChars& typeID = TFourChars("PNG ")) : FChunkID(typeID) {}

 protected:
  TFourChars GetTypeID() const override { return FChunkID; }
  // A child's language is the low half of its ID; empty children, LCID 0 and repeats are dropped.
  void LoadItems() override;
  // Children of languages no longer present become junk; each language replaces its child.
  void SaveItems(TIFFStream* iff, PChunkItem chunk) const override;

 private:
  TFourChars FChunkID;
};

// Adds the kind's container in chunk; defined beside the stream kind, for which it is made.
PChunkItem AddMultiLanguageContainer(TIFFStream* iff, PChunkItem chunk, const TFourChars& typeID);

template <typename TObject>
uint32_t TCustomMultiLanguageDataIFF<TObject>::SaveToIFFStream(TIFFStream* iff, PChunkItem& chunk, bool& parentChunk,
                                                               uint32_t /*options*/) {
  if (parentChunk) {
    chunk = AddMultiLanguageContainer(iff, chunk, GetTypeID());
    parentChunk = false;
  }
  SaveItems(iff, chunk);
  return 0;
}
