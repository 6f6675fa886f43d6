#include "services/multi_language_stream.h"

#include "core/iff/iff_stream.h"

#include <QtEndian>

QByteArray TMultiLanguageStreamIFF::DataFor(uint32_t languageID) const {
  for (const TStream& stream : FStreams)
    if (stream.LanguageID == languageID) return stream.Data;
  return FStreams.isEmpty() ? QByteArray() : FStreams.first().Data;
}

void TMultiLanguageStreamIFF::LoadFromIFFStream(TIFFStream* iff, PChunkItem chunk) {
  if (!iff || !chunk) return;
  for (PChunkItem child = chunk->pDeeper; child; child = child->pLower) {
    const uint32_t size = iff->GetChunkSize(child);
    QByteArray data(qsizetype(size), '\0');
    if (size > 0 && !iff->ReadChunkData(child, data.data(), size)) data.clear();
    FStreams.append({data, qFromLittleEndian<uint32_t>(child->sID.c)});
  }
}

void TMultiLanguageStreamIFF::SaveToIFFStream(TIFFStream* iff, PChunkItem chunk) const {
  if (!iff || !chunk) return;
  for (const TStream& stream : FStreams) {
    char id[4];
    qToLittleEndian(stream.LanguageID, id);
    iff->WriteChunkIn(chunk, TFourChars::FromBytes(id), stream.Data.constData(), uint32_t(stream.Data.size()), true);
  }
}
