/*
 * Keeps one byte array per language as a child chunk of a container. LoadItems empties the list
 * and takes the children in file order; SaveItems first junks children whose language is gone,
 * then writes each entry over its child. Both sides rely on the LCID standing in the chunk ID in
 * little-endian order.
 */
#include "services/multi_language_stream.h"

#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"

#include <QtEndian>

namespace {
// LCID 0x0409, for example, becomes the bytes 09 04 00 00.
TFourChars LanguageChunkID(uint16_t lcid) {
  char id[4];
  qToLittleEndian(uint32_t(lcid), id);
  return TFourChars::FromBytes(id);
}
}  // namespace

PChunkItem AddMultiLanguageContainer(TIFFStream* iff, PChunkItem chunk, const TFourChars& typeID) {
  return iff->AddStdChunkIn(chunk, TFourChars("RIFF"), typeID);
}

void TMultiLanguageStreamIFF::LoadItems() {
  Clear();
  if (!FIFF || !FChunk) return;
  for (PChunkItem child = FChunk->pDeeper; child; child = child->pLower) {
    if (child->sID == iffid::JUNK) continue;  // recycled space of a removed language
    const uint32_t size = FIFF->GetChunkSize(child);
    if (size == 0) continue;
    // Sized by what the stream holds, so a forged size cannot make us allocate gigabytes.
    if (child->nPosition + kChunkHeaderSize + int64_t{size} > FIFF->Stream()->Size())
      throw EReadError(QStringLiteral("Stream read error"));
    QByteArray data(qsizetype(size), '\0');
    if (!FIFF->ReadChunkData(child, data.data(), size)) continue;
    // Add refuses a language already present, so the first child of a language wins.
    Add(uint16_t(qFromLittleEndian<uint32_t>(child->sID.c) & 0xFFFF), std::move(data));
  }
}

void TMultiLanguageStreamIFF::SaveItems(TIFFStream* iff, PChunkItem chunk) const {
  if (!iff || !chunk) return;
  // Recycling merges neighbouring junk, so the search starts over after each one.
  const auto stale = [this](PChunkItem child) {
    // LanguageChunkID never writes an ID above 0xFFFF, so such a child is stale even if its low
    // half names a present language.
    const uint32_t id = qFromLittleEndian<uint32_t>(child->sID.c);
    return !(child->sID == iffid::JUNK) && (id > 0xFFFF || !Item(uint16_t(id)));
  };
  for (PChunkItem child = chunk->pDeeper; child;) {
    if (!stale(child)) {
      child = child->pLower;
      continue;
    }
    iff->RecycleChunk(child);
    child = chunk->pDeeper;
  }
  for (int32_t i = 0; i < Count(); ++i) {
    const QByteArray& data = *Object(i);
    iff->WriteChunkIn(chunk, LanguageChunkID(LCID(i)), data.constData(), uint32_t(data.size()), true);
  }
}
