#pragma once
// Data kept once per user-interface language (a picture per language, for example). In a chunk
// file: one child per language in the given container, its ID the language as a little-endian
// 32-bit number and its data the bytes.

#include "core/iff/chunk_item.h"

#include <QByteArray>
#include <QList>

class TIFFStream;

class TMultiLanguageStreamIFF {
 public:
  int Count() const { return int(FStreams.size()); }
  const QByteArray& Data(int i) const { return FStreams[i].Data; }
  uint32_t LanguageID(int i) const { return FStreams[i].LanguageID; }
  void Append(const QByteArray& data, uint32_t languageID) { FStreams.append({data, languageID}); }
  // The data of the language, else the first data; empty without any.
  QByteArray DataFor(uint32_t languageID) const;

  // Appends every child of the container; a child that cannot be read is empty.
  void LoadFromIFFStream(TIFFStream* iff, PChunkItem chunk);
  // Writes every language into the container, replacing children of the same language.
  void SaveToIFFStream(TIFFStream* iff, PChunkItem chunk) const;

 private:
  struct TStream {
    QByteArray Data;
    uint32_t LanguageID;
  };
  QList<TStream> FStreams;
};
